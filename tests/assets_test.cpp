// Every asset the game names exists, at every variant, with the size the manifest gives.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "support_files.h"

namespace {

namespace fs = std::filesystem;
// Set before main runs. sourceDir() keeps its path in a local static, made at the first call, so
// the order in which source files are initialised does not matter here.
const fs::path kAssets = support::assetDir();

// The names the game uses, with the sizes the layouts and the frame grids need.
struct Named {
  // Relative to kAssets and spelled as in manifest.json, where it is the key the tests look up.
  const char* file;
  int width, height;
  // A frames count of 0 marks a plain image, and its manifest entry must then have no "frames" at
  // all. A sheet gives all three: the player is ten frames of 44 by 63.
  int frameWidth = 0, frameHeight = 0, frames = 0;
};

const std::vector<Named> kImages = {
    {"images/bg1.jpg", 720, 400},
    {"images/bg3.jpg", 720, 400},
    {"images/groundYellow.png", 720, 70},
    {"images/yellow2.png", 72, 36},
    {"images/yellow25.png", 72, 180},
    {"images/yellow3.png", 108, 36},
    {"images/yellow32.png", 108, 72},
    {"images/yellow35.png", 108, 180},
    {"images/yellow4.png", 144, 36},
    {"images/yellow6.png", 216, 36},
    {"images/yellow62.png", 216, 72},
    {"images/yellow7.png", 252, 36},
    {"images/yellow72.png", 252, 72},
    {"images/yellow8.png", 288, 36},
    {"images/yellowLong.png", 468, 36},
    {"images/block.png", 36, 36},
    {"images/blockTile1.png", 18, 18},
    {"images/blockTile2.png", 18, 18},
    {"images/blockTile3.png", 18, 18},
    {"images/blockTile4.png", 18, 18},
    {"images/blockYellow6.jpg", 36, 216},
    {"images/icecream1.png", 26, 34},
    {"images/cake.png", 34, 30},
    {"images/juice.png", 26, 36},
    {"images/spike.png", 30, 34},
    {"images/monsterJumping.png", 252, 50, 42, 50, 6},
    {"images/snake.png", 120, 41, 40, 41, 3},
    {"images/player.png", 440, 63, 44, 63, 10},
    {"images/effectPink.png", 1050, 104, 150, 104, 7},
    {"images/effectYellow.png", 1050, 104, 150, 104, 7},
    {"images/exitYellow.png", 60, 60},
    {"images/tree1.png", 96, 124},
    {"images/tree2.png", 96, 124},
    {"images/palm1.png", 100, 124},
    {"images/palm2.png", 100, 124},
    {"images/palm3.png", 96, 114},
    {"images/palm4.png", 90, 110},
    {"images/sand1.png", 130, 20},
    {"images/sand2.png", 100, 24},
    {"images/sand3.png", 110, 20},
    {"images/up.png", 44, 50},
    {"images/right.png", 44, 50},
    {"images/barrel1.png", 32, 36},
    {"images/collect.png", 240, 40},
    {"images/goToExit.png", 240, 40},
    {"images/cakeHelp.png", 220, 50},
    {"images/icecreamHelp.png", 240, 40},
    {"images/smallArrow.png", 32, 32},
    {"images/dontTouch.png", 220, 50},
    {"images/clock.png", 28, 28},
    {"images/buttonLeft.png", 72, 72},
    {"images/buttonRight.png", 72, 72},
    {"images/button.png", 72, 72},
    {"images/buttonSettings.png", 40, 40},
    {"images/pauseBg.png", 220, 250},
    {"images/buttonResume.png", 120, 44},
    {"images/buttonExit.png", 120, 44},
    {"images/buttonMusicOn.png", 44, 32},
    {"images/buttonMusicOff.png", 44, 32},
    {"images/buttonSoundOn.png", 44, 32},
    {"images/buttonSoundOff.png", 44, 32},
    {"images/title.png", 300, 90},
    {"images/nextLevelButton.png", 56, 56},
    {"images/homeButton.png", 56, 56},
    {"images/playAgainButton.png", 56, 56},
    {"images/wellDone.png", 300, 200},
    {"images/gameOver.png", 300, 200},
    {"images/congrats.png", 300, 200},
    {"images/rate.png", 200, 60},
    {"images/selectLevel.png", 240, 44},
    {"images/levelThumb.png", 50, 50},
    // The window's icon; its @4x variant is the 256-pixel menu icon the install puts in place.
    {"images/icon.png", 64, 64},
};

const std::vector<std::string> kSounds = {
    "audio/touchSound.mp3", "audio/jump.mp3",        "audio/jumpOnGround.mp3", "audio/breakBlock.mp3",
    "audio/eat.mp3",        "audio/jumpMonster.mp3", "audio/failSound.mp3",    "audio/fallSound.mp3",
    "audio/hurt.mp3",       "audio/winSound.mp3",    "audio/music1.mp3",
};

// The font names the game draws text in, mapped to files by fonts/fonts.json.
const std::vector<std::string> kFontNames = {"AGRevueCyr Roman Medium", "bold"};

// A file that cannot be opened is reported first with its path; the parse then throws on the empty
// input, which ends the test as a failure.
nlohmann::json readJson(const fs::path& path) {
  std::ifstream in(path);
  EXPECT_TRUE(in.good()) << "cannot open " << path;
  return nlohmann::json::parse(in);
}

std::string variantName(const std::string& file, int scale) {
  if (scale == 1) return file;
  auto dot = file.rfind('.');
  return file.substr(0, dot) + "@" + std::to_string(scale) + "x" + file.substr(dot);
}

// A missing file gives 0 just as an empty one does, so a single "greater than 0" check covers
// both.
std::uintmax_t fileSize(const fs::path& path) {
  std::error_code ec;
  auto n = fs::file_size(path, ec);
  return ec ? 0 : n;
}

class AssetsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    manifest_ = readJson(kAssets / "manifest.json");
    // A fatal failure here keeps the test body from running, so no test works on a manifest of the
    // wrong shape.
    ASSERT_TRUE(manifest_.is_array());
    // Entries are copied under their file name. Were a name listed twice, the later entry would
    // replace the earlier one here, while loops over manifest_ would still see both.
    for (const auto& entry : manifest_) byFile_[entry.at("file").get<std::string>()] = entry;
  }
  nlohmann::json manifest_;
  std::map<std::string, nlohmann::json> byFile_;
};

TEST_F(AssetsTest, ManifestListsEveryImageWithTheGamesSizes) {
  // The load test below counts the manifest's images against the same 72. An image added to the
  // manifest alone breaks that count, so the table and both numbers change together.
  EXPECT_EQ(kImages.size(), 72u);
  for (const auto& named : kImages) {
    SCOPED_TRACE(named.file);
    auto it = byFile_.find(named.file);
    // Fatal, because the iterator is dereferenced next.
    ASSERT_NE(it, byFile_.end()) << named.file << " is not in manifest.json";
    const auto& m = it->second;
    EXPECT_EQ(m.at("width").get<int>(), named.width);
    EXPECT_EQ(m.at("height").get<int>(), named.height);
    if (named.frames) {
      EXPECT_EQ(m.at("frameWidth").get<int>(), named.frameWidth);
      EXPECT_EQ(m.at("frameHeight").get<int>(), named.frameHeight);
      EXPECT_EQ(m.at("frames").get<int>(), named.frames);
      // For the player, 44 * 10 = 440, the full width of the sheet.
      EXPECT_EQ(named.frameWidth * named.frames, named.width);  // one row of frames
    } else {
      // Catches an image that the manifest cuts into frames but the table holds to be a single
      // picture.
      EXPECT_FALSE(m.contains("frames"));
    }
  }
}

TEST_F(AssetsTest, EveryManifestImageLoadsAtEveryVariantWithItsSize) {
  int images = 0;
  for (const auto& m : manifest_) {
    auto file = m.at("file").get<std::string>();
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test; sounds and fonts are passed over.
    if (file.rfind("images/", 0) != 0) continue;
    ++images;
    int w = m.at("width").get<int>(), h = m.at("height").get<int>();
    // The manifest gives the size at scale 1 and the variants must be exact multiples: the cake,
    // 34 by 30, has to be 68 by 60 at 2 and 136 by 120 at 4.
    for (int scale : {1, 2, 4}) {
      auto name = variantName(file, scale);
      SCOPED_TRACE(name);
      SDL_Surface* surface = IMG_Load((kAssets / name).string().c_str());
      ASSERT_NE(surface, nullptr) << name << ": " << IMG_GetError();
      EXPECT_EQ(surface->w, w * scale);
      EXPECT_EQ(surface->h, h * scale);
      // IMG_Load hands the surface over to the caller. The two size checks above are not fatal, so
      // this line is reached even when they fail.
      SDL_FreeSurface(surface);
    }
  }
  EXPECT_EQ(images, 72);
}

TEST_F(AssetsTest, EverySoundExistsAsANonEmptyMp3) {
  for (const auto& name : kSounds) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(byFile_.count(name)) << name << " is not in manifest.json";
    auto path = kAssets / name;
    ASSERT_GT(fileSize(path), 0u) << path;
    std::ifstream in(path, std::ios::binary);
    // Zeroed so that a file shorter than three bytes fails both checks below instead of comparing
    // unset memory.
    unsigned char head[3] = {0, 0, 0};
    in.read(reinterpret_cast<char*>(head), 3);
    bool id3 = head[0] == 'I' && head[1] == 'D' && head[2] == '3';
    // An MPEG audio frame opens with eleven set bits: all of the first byte and the top three of
    // the second. 0xFF 0xFB passes, as 0xFB & 0xE0 is 0xE0.
    bool frameSync = head[0] == 0xFF && (head[1] & 0xE0) == 0xE0;
    EXPECT_TRUE(id3 || frameSync) << "not an MP3 stream";
  }
}

TEST_F(AssetsTest, FontsTableMapsTheGamesFontNamesToShippedFiles) {
  auto fonts = readJson(kAssets / "fonts" / "fonts.json");
  for (const auto& name : kFontNames) {
    SCOPED_TRACE(name);
    // Fatal, since the lookup by name below would throw for a missing font.
    ASSERT_TRUE(fonts.contains(name)) << "fonts.json has no \"" << name << "\"";
    auto file = fonts.at(name).get<std::string>();
    EXPECT_GT(fileSize(kAssets / file), 0u) << file;
    EXPECT_TRUE(byFile_.count(file)) << file << " is not in manifest.json";
  }
}

// Reaches entries that none of the tables above name, but only under the name the manifest gives;
// the @2x and @4x images are left to the load test.
TEST_F(AssetsTest, EveryManifestFileExistsAndIsNonEmpty) {
  for (const auto& m : manifest_) {
    auto file = m.at("file").get<std::string>();
    EXPECT_GT(fileSize(kAssets / file), 0u) << file;
  }
}

}  // namespace
