// The program `tumbra` as a player or a script starts it.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "program_run.h"

namespace {

TEST(ShellProgram, HelpListsTheOptionsAndABadOptionIsRefused) {
  ProgramRun help = runProgram("--help");
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_NE(help.output.find("--data-dir"), std::string::npos) << help.output;

  ProgramRun bad = runProgram("--no-such-option");
  EXPECT_NE(bad.exitCode, 0);
  EXPECT_NE(bad.output.find("--no-such-option"), std::string::npos) << bad.output;
}

TEST(ShellProgram, AHeadlessRunStartsUpAndWritesTheSettingsFile) {
  std::string pattern = (std::filesystem::temp_directory_path() / "tumbra-program-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  const std::filesystem::path dir = pattern;

  ProgramRun run = runProgram("--headless --frames 30 --data-dir " + dir.string());
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(run.output.find("settings.json\tfile not found"), std::string::npos) << run.output;
  std::ifstream in(dir / "settings.json");
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(
      text.str(),
      R"({"bestScore":0,"currentLevel":1,"levels":[],"musicOn":true,"soundOn":true,"unlockedLevels":1})");

  // The second start reads the file it left.
  run = runProgram("--headless --frames 5 --data-dir " + dir.string());
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(run.output.find("file not found"), std::string::npos) << run.output;
  std::filesystem::remove_all(dir);
}

}  // namespace
