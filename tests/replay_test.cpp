// The replays in replays/: every level is won by its replay on the default device and, where one exists, on
// the other device classes; the whole game runs from a first start to the final screen; each defeat ends on
// the game-over screen, whose play again builds the level afresh. A failure names the level, the frame and
// what happened.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "common/config.h"
#include "replay_harness.h"
#include "support_files.h"
#include "testing.h"

namespace {

namespace fs = std::filesystem;
using replay::End;

const fs::path kReplays = support::replaysDir();

/// A screen shape by the folder of its replays ("class1", "class4wide"...); "class4" for the default device.
std::string shapeName(const replay::DeviceProfile& profile) {
  return *profile.folder ? profile.folder : "class" + std::to_string(profile.classId);
}

/// Levels that no replay wins on a screen shape, with the reason; docs/replays.md gives the same list.
struct Unwon {
  const char* shape;
  int level;
  const char* reason;
};
const char* const kStartsInBricks =
    "the player starts at vw - 110 = 370, inside the brick at x 378, and is pushed left to 356.7, where it "
    "stays wedged under the seam of the bricks at x 342 and 378, its feet on the ground at y 275";
const char* const kMonsterOnStart =
    "the monster at vw - 90 = 390 stands where the player starts: "
    "the level is lost on its first frame";
const char* const kMonstersOnTheBridge =
    "the cake lies between the two monsters, and walking half as fast the player can neither jump over one "
    "nor pass under one as it jumps (TabletLevelFour measures it)";
const std::vector<Unwon> kUnwon = {
    {"class1", 4, kMonstersOnTheBridge}, {"class1", 15, kStartsInBricks}, {"class3", 15, kStartsInBricks},
    {"class1", 16, kMonsterOnStart},     {"class3", 16, kMonsterOnStart},
};

/// Replays that jump in mid-air, with how many times: the grounded count left raised by a contact whose end
/// did not count lets the player jump with its feet on no support (the watch's test: not within 2 units of
/// the top of a ground, platform, block or wall under its body). docs/replays.md gives the same list; every
/// other replay jumps only from a support. The whole-game replay plays the default device's level replays,
/// and jumps in mid-air as they do.
struct MidAir {
  const char* shape;
  int level;
  int jumps;
};
const std::vector<MidAir> kMidAirJumps = {
    {"class4", 15, 8}, {"class4wide", 15, 10}, {"class2", 15, 8},  {"class4wide", 10, 3},
    {"class1", 1, 3},  {"class1", 3, 7},       {"class1", 10, 11}, {"class1", 17, 9},
};

int listedMidAirJumps(const std::string& shape, int level) {
  auto it = std::find_if(kMidAirJumps.begin(), kMidAirJumps.end(),
                         [&](const MidAir& m) { return m.shape == shape && m.level == level; });
  return it == kMidAirJumps.end() ? 0 : it->jumps;
}

/// The wrap puts the player's x back within -22 .. content width + 22 before each physics step; the step can
/// push a player wrapped into a brick out past them, for that frame. The most any replay shows is 9.9 units
/// (replays/level10.txt at frame 321: 601.92 against 592).
constexpr float kWrapBound = 22;
constexpr float kWrapOvershoot = 10;

/// Where the player's x went in `play`, against the wrap bounds and the push past them.
void expectWithinTheWrap(const replay::LevelReport& play, float cw, const fs::path& path) {
  EXPECT_GE(play.minX, -kWrapBound - kWrapOvershoot) << path << ": " << play.describe();
  EXPECT_LE(play.maxX, cw + kWrapBound + kWrapOvershoot) << path << ": " << play.describe();
}

/// Frames a replay may take after its last input: the glide, the win sound and the move.
std::int64_t limitFor(const replay::ReplayFile& file, int fps) {
  const auto events = engine::parseInputScript(file.script);
  return (events.empty() ? 0 : events.back().frame) + 20LL * fps;
}

struct LevelCase {
  const replay::DeviceProfile* profile;
  int level;
  friend void PrintTo(const LevelCase& c, std::ostream* os) {
    *os << "level " << c.level << " on " << replay::optionsLine(*c.profile);
  }
};

/// Every level on the profile of class `classId` (and of that screen, where the class has more than one).
std::vector<LevelCase> casesOf(int classId, int width = 0, int height = 0) {
  std::vector<LevelCase> cases;
  for (int n = 1; n <= game::kLevelCount; ++n)
    cases.push_back({replay::deviceProfile(classId, width, height), n});
  return cases;
}

std::string caseName(const ::testing::TestParamInfo<LevelCase>& info) {
  return shapeName(*info.param.profile) + "_level" + (info.param.level < 10 ? "0" : "") +
         std::to_string(info.param.level);
}

class LevelReplay : public ::testing::TestWithParam<LevelCase> {};

// From a player who has unlocked every level: the title screen's play button, the level's button in level
// select, then the arrow keys until the level-complete screen (or the final screen after level 20).
TEST_P(LevelReplay, WinsTheLevelFromTheTitleScreen) {
  const auto [profilePtr, n] = GetParam();
  const replay::DeviceProfile& profile = *profilePtr;
  const std::string shape = shapeName(profile);
  const fs::path path = support::levelReplayPath(n, kReplays / profile.folder);
  if (!fs::exists(path)) {
    for (const Unwon& u : kUnwon)
      if (u.shape == shape && u.level == n) GTEST_SKIP() << "no replay wins level " << n << ": " << u.reason;
    FAIL() << "no replay " << path << ", and the level is not listed as one no replay wins";
  }
  const replay::ReplayFile file = replay::readReplay(path.string());
  ASSERT_TRUE(file.settings) << path << ": starts from a settings file";
  EXPECT_EQ(nlohmann::json::parse(*file.settings).value("unlockedLevels", 0), game::kLevelCount) << path;
  std::string options;
  for (const std::string& w : file.options) options += (options.empty() ? "" : " ") + w;
  EXPECT_EQ(options, replay::optionsLine(profile)) << path << ": runs on the screen of its folder";

  std::unique_ptr<replay::Session> s = replay::Session::forReplay(file);
  EXPECT_EQ(game::deviceClass().id, profile.classId) << path << ": " << replay::optionsLine(profile);
  const replay::RunResult r =
      replay::runReplay(*s, file, replay::resultScreen, limitFor(file, s->rt().metrics().fps));

  const std::string want = n == game::kLevelCount ? "TheEnd" : "nextlevel";
  const std::string level = "level" + std::to_string(n);
  const std::vector<std::string> path4 = {"menu", "levelselect", level, want};
  ASSERT_FALSE(r.levels.empty()) << path << ": never entered a level; " << r.path();
  const replay::LevelReport& play = r.levels.back();
  EXPECT_TRUE(r.scene == want && play.level == n && play.end == End::Won && r.currentLevel == n + 1)
      << path << ": " << play.describe() << "; ended on \"" << r.scene << "\" with currentLevel "
      << r.currentLevel << " (" << r.path() << ")";
  EXPECT_EQ(r.scenes, path4) << path << ": entered the level as a player would";
  EXPECT_EQ(r.levels.size(), 1u) << path;
  EXPECT_EQ(play.midAirJumps, listedMidAirJumps(shape, n))
      << path << ": the jumps in mid-air listed, and those made: " << play.describe();
  expectWithinTheWrap(play, s->rt().metrics().cw, path);
}

INSTANTIATE_TEST_SUITE_P(DefaultDevice, LevelReplay, ::testing::ValuesIn(casesOf(4)), caseName);
INSTANTIATE_TEST_SUITE_P(IPad, LevelReplay, ::testing::ValuesIn(casesOf(1)), caseName);
INSTANTIATE_TEST_SUITE_P(SmallPhone, LevelReplay, ::testing::ValuesIn(casesOf(3)), caseName);
INSTANTIATE_TEST_SUITE_P(NarrowScreen, LevelReplay, ::testing::ValuesIn(casesOf(5)), caseName);
INSTANTIATE_TEST_SUITE_P(TallPhone, LevelReplay, ::testing::ValuesIn(casesOf(2)), caseName);
INSTANTIATE_TEST_SUITE_P(WideScreen, LevelReplay, ::testing::ValuesIn(casesOf(4, 2160, 1080)), caseName);

// From a first start with no settings file: every level in turn, the level-complete screen's next button
// between them, to the final screen.
TEST(WholeGameReplay, PlaysEveryLevelFromAFirstStartToTheFinalScreen) {
  const fs::path path = kReplays / "whole_game.txt";
  ASSERT_TRUE(fs::exists(path)) << path;
  const replay::ReplayFile file = replay::readReplay(path.string());
  EXPECT_FALSE(file.settings) << path << ": starts with no settings file";
  std::unique_ptr<replay::Session> s = replay::Session::forReplay(file);
  // A small audio history, which lets its older half go many times: the watch follows the plays all the same.
  engine::testing::record(s->rt().audio()).setHistoryLimit(8);
  const replay::RunResult r = replay::runReplay(
      *s, file, [](const std::string& scene) { return scene == "TheEnd" || scene == "gameover"; },
      limitFor(file, s->rt().metrics().fps));

  ASSERT_EQ(r.levels.size(), std::size_t{game::kLevelCount}) << path << ": " << r.path();
  for (int n = 1; n <= game::kLevelCount; ++n) {
    const replay::LevelReport& play = r.levels[n - 1];
    EXPECT_TRUE(play.level == n && play.end == End::Won) << path << ": " << play.describe();
    EXPECT_EQ(play.midAirJumps, listedMidAirJumps("class4", n)) << path << ": " << play.describe();
    expectWithinTheWrap(play, s->rt().metrics().cw, path);
  }
  EXPECT_EQ(r.scene, "TheEnd") << r.path();
  EXPECT_EQ(r.settings.value("currentLevel", 0), 21) << r.settings.dump();
  EXPECT_EQ(r.settings.value("unlockedLevels", 0), game::kLevelCount) << r.settings.dump();
}

// Each defeat in turn; they are kept apart from the winning replays, which every replay check expects to win.
struct DefeatCase {
  const char* file;
  End end;
  int level;
  friend void PrintTo(const DefeatCase& c, std::ostream* os) { *os << c.file; }
};

class DefeatReplay : public ::testing::TestWithParam<DefeatCase> {};

TEST_P(DefeatReplay, EndsOnGameOverAndPlayAgainBuildsTheLevelAfresh) {
  const DefeatCase c = GetParam();
  const fs::path path = kReplays / "defeats" / c.file;
  ASSERT_TRUE(fs::exists(path)) << path;
  const replay::ReplayFile file = replay::readReplay(path.string());
  std::unique_ptr<replay::Session> s = replay::Session::forReplay(file);
  // Time up comes 40 seconds after the level is live, whenever the last input was.
  const replay::RunResult r = replay::runReplay(
      *s, file, replay::resultScreen, limitFor(file, s->rt().metrics().fps) + 45 * s->rt().metrics().fps);
  ASSERT_EQ(r.levels.size(), 1u) << path << ": " << r.path();
  const replay::LevelReport& play = r.levels.back();
  EXPECT_EQ(play.level, c.level) << play.describe();
  EXPECT_EQ(play.end, c.end) << path << ": " << play.describe();
  ASSERT_EQ(r.scene, "gameover") << path << ": " << play.describe() << " (" << r.path() << ")";
  EXPECT_EQ(r.currentLevel, c.level) << "a defeat leaves currentLevel as it was";

  // Play again: the same level, built afresh.
  const int fps = s->rt().metrics().fps;
  s->steps(replay::kLookFrames * fps / 60);
  std::vector<std::string> taps;
  auto [x, y] = replay::buttonOnScreen(s->rt(), "playAgainButton");
  replay::tap(*s, taps, x, y);
  ASSERT_TRUE(replay::stepUntil(
      *s, [&] { return s->levelLive(); }, 5 * fps))
      << s->sceneName();
  EXPECT_EQ(s->sceneName(), "level" + std::to_string(c.level));
  const std::shared_ptr<game::LevelSceneState> again = s->watch().level();
  ASSERT_TRUE(again);
  EXPECT_FALSE(again->ended || again->failed || again->exitCreated || again->playerBig || again->playerSmall);
  EXPECT_EQ(again->timeText->text(), "40");
  ASSERT_EQ(s->watch().reports().size(), 2u);
  const replay::LevelReport& fresh = s->watch().reports().back();
  EXPECT_EQ(fresh.end, End::None);
  EXPECT_EQ(fresh.itemsLeft, play.itemsAtStart);
  EXPECT_EQ(fresh.startX, play.startX);
  EXPECT_EQ(fresh.startY, play.startY);
  EXPECT_EQ(game::settingInt("currentLevel", 0), c.level);
}

INSTANTIATE_TEST_SUITE_P(Defeats, DefeatReplay,
                         ::testing::Values(DefeatCase{"time_up.input", End::TimeUp, 1},
                                           DefeatCase{"fall.input", End::Fell, 2},
                                           DefeatCase{"enemy.input", End::Enemy, 4}),
                         [](const ::testing::TestParamInfo<DefeatCase>& info) {
                           std::string name = info.param.file;
                           return name.substr(0, name.find('.'));
                         });

// A win left during its sound, and the same level chosen again before that sound ends: the old win's end
// raises the unlock and nothing else; the new play of level 1 is level 1's, lost or won.
class KeptWin : public ::testing::TestWithParam<bool> {};

TEST_P(KeptWin, TheEndOfAWinSoundWhosePlayIsOverChangesNothingOfTheNextPlay) {
  const bool winAgain = GetParam();
  replay::ReplayFile file = replay::readReplay((kReplays / "level01.txt").string());
  nlohmann::json settings = nlohmann::json::parse(*file.settings);
  settings["unlockedLevels"] = 1;
  file.settings = settings.dump();
  std::unique_ptr<replay::Session> s = replay::Session::forReplay(file);
  const engine::ContentMetrics& m = s->rt().metrics();
  const std::vector<engine::ScriptEvent> script = engine::parseInputScript(file.script);
  const std::int64_t lastInput = script.back().frame;

  // Runs the replay's own inputs up to `frame`, noting when the first play of level 1 took the keys.
  std::int64_t firstLive = 0;
  auto until = [&](std::int64_t frame) {
    while (s->frame() < frame) {
      s->step();
      if (!firstLive && s->levelLive()) firstLive = s->frame();
    }
  };
  // A touch or a key delivered at `frame`.
  auto touchAt = [&](std::int64_t frame, std::pair<float, float> at, engine::TouchPhase phase) {
    until(frame - 1);
    s->rt().queueTouch(1, at.first, at.second, phase);
  };
  auto tapAt = [&](std::int64_t frame, std::pair<float, float> at) {
    touchAt(frame, at, engine::TouchPhase::Began);
    touchAt(frame + 3, at, engine::TouchPhase::Ended);
  };

  until(lastInput);
  ASSERT_EQ(s->sceneName(), "level1");
  ASSERT_EQ(s->watch().last()->end, End::Won) << s->watch().last()->describe();
  until(394);
  s->rt().queueKey("back", "down");
  until(397);
  s->rt().queueKey("back", "up");
  tapAt(430, replay::playButton(m));
  tapAt(460, replay::levelButton(m, 1));
  until(470);
  ASSERT_EQ(s->sceneName(), "level1");
  ASSERT_EQ(s->watch().reports().size(), 2u) << "level 1 built afresh";
  // The old win sound ends at about frame 514.
  until(540);
  EXPECT_EQ(s->sceneName(), "level1") << "the old win makes no move";
  EXPECT_EQ(game::settingInt("currentLevel", 0), 1) << "level 1 is being played";
  EXPECT_EQ(game::settingInt("unlockedLevels", 0), 2) << "the old win keeps its unlock";

  const int fps = m.fps;
  if (!winAgain) {
    ASSERT_TRUE(replay::stepUntil(
        *s, [&] { return s->sceneName() == "gameover" && !s->moving(); }, 45 * fps));
    EXPECT_EQ(s->watch().last()->end, End::TimeUp);
    std::vector<std::string> taps;
    s->steps(replay::kLookFrames);
    auto [x, y] = replay::buttonOnScreen(s->rt(), "playAgainButton");
    replay::tap(*s, taps, x, y);
    ASSERT_TRUE(replay::stepUntil(
        *s, [&] { return s->levelLive(); }, 5 * fps));
    EXPECT_EQ(s->sceneName(), "level1") << "play again is the level just lost";
    EXPECT_EQ(game::settingInt("currentLevel", 0), 1);
    EXPECT_EQ(game::settingInt("unlockedLevels", 0), 2);
    return;
  }
  // The replay's arrow keys again, as far after this play took the keys as they were after the first.
  ASSERT_TRUE(replay::stepUntil(
      *s, [&] { return s->levelLive(); }, 5 * fps));
  const std::int64_t shift = s->frame() - firstLive;
  for (const engine::ScriptEvent& e : script) {
    if (!e.isKey) continue;
    until(e.frame + shift - 1);
    s->rt().queueKey(e.key.keyName, e.key.phase);
  }
  ASSERT_TRUE(replay::stepUntil(
      *s, [&] { return s->sceneName() == "nextlevel" && !s->moving(); }, 20 * fps))
      << s->watch().last()->describe();
  EXPECT_EQ(game::settingInt("currentLevel", 0), 2);
  EXPECT_EQ(game::settingInt("unlockedLevels", 0), 2) << "level 3 stays locked: level 2 was never won";
  EXPECT_EQ(s->settingsFile().value("currentLevel", 0), 2);
}

INSTANTIATE_TEST_SUITE_P(SameLevelChosenAgain, KeptWin, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "WonAgain" : "Lost");
                         });

}  // namespace

// No replay wins level 4 on the tablet class, and none can: the numbers behind the argument in
// docs/replays.md, measured in the game. The level's three items and its exit lie beyond the two monsters,
// which stand on a deck that spans the whole width the player can walk; touching a monster loses the level.
// Passing one means crossing the band where the player's body and the monster's overlap in x, and the
// player's body must stay above the monster's top (a jump) or below its bottom (while it jumps) for the whole
// crossing. At the tablet's 30 frames a second the walk is too slow for either.
TEST(TabletLevelFour, NeitherMonsterCanBePassed) {
  const replay::DeviceProfile& profile = *replay::deviceProfile(1);
  engine::RuntimeOptions options;
  options.device = profile.device;
  options.screenWidth = profile.width;
  options.screenHeight = profile.height;
  replay::Session s(options, replay::allUnlockedSettings());
  std::vector<std::string> script;
  std::string why;
  ASSERT_TRUE(replay::enterLevelThroughMenus(s, 4, script, &why)) << why;
  const auto level = s.watch().level();
  ASSERT_TRUE(level && level->monsters);
  engine::Sprite& player = *level->player;
  const int fps = s.rt().metrics().fps;
  ASSERT_EQ(fps, 30);

  // The deck: the platforms and bricks the player starts on, edge to edge across every x the player reaches
  // (the wrap bounds, -22 .. content width + 22, and the push past them for a frame), its body 10 more each
  // way.
  const float deckTop = player.contentBounds().yMax;
  std::vector<std::pair<float, float>> deck;
  for (const engine::GroupPtr& group : {level->platforms, level->blocks})
    for (const engine::ObjectPtr& o : group->children()) {
      const engine::Bounds b = o->contentBounds();
      if (std::fabs(b.yMin - deckTop) < 1) deck.push_back({b.xMin, b.xMax});
    }
  ASSERT_FALSE(deck.empty());
  std::sort(deck.begin(), deck.end());
  const float deckFrom = deck.front().first;
  float deckTo = deck.front().second;
  for (const auto& [from, to] : deck) {
    EXPECT_LE(from, deckTo + 0.5f) << "a gap in the deck from " << deckTo << " to " << from;
    deckTo = std::max(deckTo, to);
  }
  const float cw = s.rt().metrics().cw;
  EXPECT_LT(deckFrom, -kWrapBound - kWrapOvershoot - 10);
  EXPECT_GT(deckTo, cw + kWrapBound + kWrapOvershoot + 10);

  std::vector<engine::DisplayObject*> monsters;
  for (const engine::ObjectPtr& m : level->monsters->children()) monsters.push_back(m.get());
  ASSERT_EQ(monsters.size(), 2u);
  const float monsterX[2] = {monsters[0]->x, monsters[1]->x};
  const float monsterWidth = monsters[0]->body()->box().halfWidth * 2;
  const float monsterHeight = monsters[0]->contentBounds().yMax - monsters[0]->contentBounds().yMin;
  const float playerWidth = player.body()->box().halfWidth * 2;
  const float playerHeight = player.body()->box().halfHeight * 2;
  // The start lies left of both monsters; the cake lies between them, so that every way to it passes one
  // (the wrap leads from the start round to the right of the second).
  ASSERT_LT(player.x, monsterX[0]);
  const bool itemBetween =
      std::any_of(level->items->children().begin(), level->items->children().end(),
                  [&](const auto& item) { return item->x > monsterX[0] && item->x < monsterX[1]; });
  EXPECT_TRUE(itemBetween) << "no item lies between the monsters";

  // The walk, in units per frame: a few frames to the left, away from the monsters.
  const float x0 = player.x;
  s.rt().queueKey("left", "down");
  s.steps(10);
  const float walk = (x0 - player.x) / 10;
  s.rt().queueKey("left", "up");
  s.step();
  EXPECT_NEAR(walk * fps, 60, 1) << "half the default device's 120 units a second";

  // A jump from the deck: the frames in which the player's feet are higher than a monster's top.
  s.steps(5);
  s.rt().queueKey("up", "down");
  s.step();
  s.rt().queueKey("up", "up");
  int overFrames = 0, airFrames = 0;
  float highest = 0;
  for (int i = 0; i < 3 * fps; ++i) {
    s.step();
    const float rise = deckTop - player.contentBounds().yMax;
    if (rise < 0.5f && airFrames > 2) break;
    ++airFrames;
    highest = std::max(highest, rise);
    if (rise > monsterHeight) ++overFrames;
  }
  EXPECT_GT(highest, monsterHeight) << "the jump clears a standing monster";

  // A monster's jump (every fourth second): the frames in which its bottom is higher than the player's top.
  int underFrames = 0, monsterAir = 0;
  for (int i = 0; i < 6 * fps; ++i) {
    s.step();
    const float rise = deckTop - monsters[0]->contentBounds().yMax;
    if (rise < 0.5f && monsterAir > 2) break;
    if (rise > 0.5f) ++monsterAir;
    if (rise > playerHeight) ++underFrames;
  }
  EXPECT_GT(underFrames, 0) << "a jumping monster rises higher than the player is tall";
  EXPECT_EQ(monsters[0]->x, monsterX[0]) << "the monsters jump straight up";
  EXPECT_EQ(monsters[1]->x, monsterX[1]);

  const float crossing = (playerWidth + monsterWidth) / walk;
  RecordProperty("crossing_frames", static_cast<int>(crossing));
  std::cout << "walk " << walk << " units a frame; crossing a monster's band of "
            << playerWidth + monsterWidth << " units takes " << crossing
            << " frames; the player's feet are above a monster for " << overFrames << " frames of a "
            << airFrames << "-frame jump (highest " << highest
            << "); a jumping monster is above the player for " << underFrames << " frames of " << monsterAir
            << "\n";
  EXPECT_GT(crossing, overFrames + 1) << "a jump can carry the player over a monster";
  EXPECT_GT(crossing, underFrames + 1) << "the player can walk under a jumping monster";
}
