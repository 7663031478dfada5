// The program `tumbra` as a player or a script starts it.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "program_run.h"
#include "support_files.h"

namespace {

// Runs the built program with different command lines and judges it by its exit code, its output
// and the files it leaves. The tests cover help and an unknown option, a first and a second start
// on the same documents folder, paths and sizes that are refused, and the screen shape chosen for
// fullscreen. Each test that needs files works in a temporary folder of its own, passed through
// --data-dir.
TEST(ShellProgram, HelpListsTheOptionsAndABadOptionIsRefused) {
  ProgramRun help = runProgram("--help");
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_NE(help.output.find("--data-dir"), std::string::npos) << help.output;

  ProgramRun bad = runProgram("--no-such-option");
  EXPECT_NE(bad.exitCode, 0);
  EXPECT_NE(bad.output.find("--no-such-option"), std::string::npos) << bad.output;
}

TEST(ShellProgram, AHeadlessRunStartsUpAndWritesTheSettingsFile) {
  const support::TempDir temp("tumbra-program");
  const std::filesystem::path& dir = temp.path();

  ProgramRun run = runProgram("--headless --frames 30 --data-dir " + dir.string());
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(run.output.find("settings.json\tfile not found"), std::string::npos) << run.output;
  std::ifstream in(dir / "settings.json");
  std::stringstream text;
  text << in.rdbuf();
  // Compared as raw text, so a change in key order, spacing or a default value fails here as well.
  EXPECT_EQ(
      text.str(),
      R"({"bestScore":0,"currentLevel":1,"levels":[],"musicOn":true,"soundOn":true,"unlockedLevels":1})");

  // The second start reads the file it left.
  run = runProgram("--headless --frames 5 --data-dir " + dir.string());
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(run.output.find("file not found"), std::string::npos) << run.output;
}

TEST(ShellProgram, AnOptionNamingAPathThatCannotServeStopsWithOneLineAndStatusTwo) {
  const support::TempDir temp("tumbra-program");
  const std::filesystem::path& dir = temp.path();
  const std::string d = dir.string();
  // The temporary stream closes at the end of this statement, so the file is complete before the
  // program runs. It stands in for a folder in the rows that pass a file to --assets and
  // --data-dir.
  std::ofstream(dir / "file.txt") << "1 key right down\n";
  struct Case {
    std::string args, line;
  };
  const Case cases[] = {
      {"--input " + d, "--input '" + d + "': a folder, where an input script file is expected"},
      {"--input " + d + "/none.txt", "--input '" + d + "/none.txt': no such file"},
      {"--screenshot 5:" + d, "--screenshot '5:" + d + "': a folder, where a PNG file is expected"},
      {"--dump 5:" + d + "/no/x.json", "--dump '5:" + d + "/no/x.json': no folder '" + d + "/no'"},
      {"--assets " + d + "/gone", "--assets '" + d + "/gone': no such assets folder"},
      {"--assets " + d + "/file.txt",
       "--assets '" + d + "/file.txt': a file, where the assets folder is expected"},
      {"--assets " + d, "--assets '" + d + "': not an assets folder (it has no images folder)"},
      {"--data-dir " + d + "/file.txt",
       "--data-dir '" + d + "/file.txt': a file, where the documents folder is expected"},
      {"--screen 30000x20000",
       "--screen '30000x20000': each side must be from 1 to 16384 pixels (try --help)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    // The row's arguments come last, so the --data-dir row gives that option twice and expects the
    // second value to be the one refused.
    const ProgramRun run = runProgram("--headless --frames 5 --data-dir " + d + "/data " + c.args);
    EXPECT_EQ(run.exitCode, 2);
    // The whole output must match, so the refusal has to come before any start-up line, such as
    // the "file not found" a first start prints for its settings.
    EXPECT_EQ(run.output, c.line + "\n") << "one line naming the option and its value";
  }
}

// The dummy video driver's display is 1024 x 768: a 4:3 screen, class 5 (512 units wide, centre 256). The
// default screen, 1136 x 640, gives class 4 (centre 285).
TEST(ShellProgram, FullscreenWithoutAScreenSizeTakesTheDisplaysShape) {
  const support::TempDir temp("tumbra-program");
  const std::filesystem::path& dir = temp.path();
  struct Case {
    std::string args;
    double centre;
  };
  // The second row shows that a given --screen outweighs the display's shape: 1136/640 is 1.775,
  // above the 1.72 limit, so class 4 applies even in fullscreen.
  const Case cases[] = {
      {"--fullscreen", 256},
      {"--fullscreen --screen 1136x640", 285},
      {"", 285},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    const std::filesystem::path dump = dir / "state.json";
    // The rows share one dump path. Without this, a run that wrote no dump would be judged by the
    // state of the row before.
    std::filesystem::remove(dump);
    const ProgramRun run = runProgram("--silent --frames 20 --data-dir " + (dir / "data").string() +
                                      " --dump 10:" + dump.string() + " " + c.args);
    // A failure here ends the whole test, not just this row, as there may be no dump to parse.
    ASSERT_EQ(run.exitCode, 0) << run.output;
    std::ifstream in(dump);
    const nlohmann::json state = nlohmann::json::parse(in);
    // Without this flag a dump that lacks the background would pass, since the position check
    // inside the loop would never run.
    bool seen = false;
    // The default of "" lets objects without an image key be passed over instead of throwing.
    for (const auto& o : state.at("objects"))
      if (o.value("image", "") == "images/bg1.jpg") {
        EXPECT_EQ(o.at("x").get<double>(), c.centre);
        seen = true;
      }
    EXPECT_TRUE(seen) << "the title screen's background";
  }
}

}  // namespace
