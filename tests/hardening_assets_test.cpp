// The real program started on an asset folder that lacks one image or sound: it names the file in one console
// line and exits non-zero, wherever the file is first needed.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "program_run.h"
#include "support_files.h"

namespace {

namespace fs = std::filesystem;

int linesWith(const std::string& text, const std::string& part) {
  std::istringstream lines(text);
  int n = 0;
  for (std::string line; std::getline(lines, line);) n += line.find(part) != std::string::npos ? 1 : 0;
  return n;
}

class HardeningAssets : public ::testing::Test {
 protected:
  void SetUp() override {
    // Start on the title screen, tap play, then level 1 in level select, then jump.
    std::ofstream(dir_ / "enter-level1.txt") << "60 touch 1 285 180 began\n"
                                                "63 touch 1 285 180 ended\n"
                                                "150 touch 1 165 107.5 began\n"
                                                "153 touch 1 165 107.5 ended\n"
                                                "300 key up down\n"
                                                "303 key up up\n";
  }

  /// A fresh asset folder of links to the game's own files, less every size variant of `missing`
  /// ("images/title.png" also drops "images/title@2x.png").
  fs::path assetsWithout(const std::string& missing) {
    const fs::path from = support::assetDir();
    const fs::path to = dir_ / "assets";
    fs::remove_all(to);
    const fs::path gone(missing);
    const std::string stem = (gone.parent_path() / gone.stem()).string();
    for (const auto& entry : fs::recursive_directory_iterator(from)) {
      const fs::path relative = fs::relative(entry.path(), from);
      if (*relative.begin() == "src") continue;
      if (entry.is_directory()) {
        fs::create_directories(to / relative);
        continue;
      }
      const fs::path r(relative);
      const std::string name = (r.parent_path() / r.stem()).string();
      if (r.extension() == gone.extension() && (name == stem || name.starts_with(stem + "@"))) continue;
      fs::create_directories((to / relative).parent_path());
      fs::create_symlink(entry.path(), to / relative);
    }
    return to;
  }

  std::string args(const fs::path& assets) const {
    fs::remove_all(dir_ / "data");
    return "--headless --frames 400 --data-dir " + (dir_ / "data").string() + " --assets " + assets.string() +
           " --input " + (dir_ / "enter-level1.txt").string();
  }

  support::TempDir temp_{"tumbra-assets"};
  const fs::path dir_ = temp_.path();
};

TEST_F(HardeningAssets, AMissingImageOrSoundIsNamedInOneLineAndTheExitIsNonZero) {
  // The script reaches level 1 and its jump with every file there.
  const ProgramRun whole =
      runProgram(args(assetsWithout("")) + " --dump 399:" + (dir_ / "dump.json").string());
  ASSERT_EQ(whole.exitCode, 0) << whole.output;
  std::ifstream dump(dir_ / "dump.json");
  ASSERT_EQ(nlohmann::json::parse(dump)["scene"], "level1");

  const std::vector<const char*> missing = {
      "audio/music1.mp3",      // start-up
      "audio/touchSound.mp3",  // the first frame
      "images/title.png",      // the title screen
      "images/player.png",     // the level
      "audio/jump.mp3",        // the jump
  };
  for (const char* file : missing) {
    SCOPED_TRACE(file);
    const ProgramRun run = runProgram(args(assetsWithout(file)));
    EXPECT_GT(run.exitCode, 0) << "an exit with a code, not a crash: " << run.output;
    EXPECT_EQ(linesWith(run.output, file), 1) << run.output;
  }
}

}  // namespace
