// Saves that cannot happen or that a dying process leaves unfinished: the game runs on, the record stays in
// memory, and "settings.json" is always an old or a new record, whole.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <set>
#include <thread>

#include "common/mydata.h"
#include "shell_fixture.h"

namespace {

namespace fs = std::filesystem;

int countOf(const std::string& text, const std::string& part) {
  int n = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
  return n;
}

class HardeningStorage : public shelltest::ShellTest {
 protected:
  /// Moves to a scene (made, and so saving, before gotoScene returns) and lets the move end; gives the
  /// console.
  std::string gotoScene(const std::string& name) {
    captureConsole();
    rt().scenes().gotoScene(name);
    rt().steps(framesFor(100));
    return capturedConsole();
  }
};

TEST_F(HardeningStorage, WithADocumentsFolderThatCannotBeWrittenEverySaveFailsAloudAndPlayGoesOn) {
  struct Place {
    const char* what;
    fs::path folder;
  };
  // Tests run as root, whom file modes do not stop: a file where the folder should be does.
  const fs::path file = dir_ / "documents";
  writeFile("documents", "not a folder");
  const std::vector<Place> places = {
      {"a file in place of the folder", file},
      {"a folder inside that file", file / "tumbra"},
      {"a folder where none can be made", "/proc/tumbra-documents"},
  };
  for (const Place& p : places) {
    SCOPED_TRACE(p.what);
    engine::RuntimeOptions o = options();
    o.dataDir = p.folder.string();
    std::string console = boot(o);
    EXPECT_EQ(countOf(console, "settings.json\tnot saved: "), 1) << "the first-start save: " << console;
    EXPECT_EQ(game::myData().settings, game::firstStartSettings());

    console = steps(framesFor(300));
    EXPECT_EQ(rt().scenes().currentSceneName(), "menu");

    // Every way the game saves: level complete, the final screen, a suspend, the exit.
    int saves = 0;
    game::setSettingInt("unlockedLevels", 4);
    game::setSettingInt("currentLevel", 3);
    EXPECT_FALSE(game::saveSettings());
    ++saves;
    console += gotoScene("nextlevel");
    ++saves;
    EXPECT_EQ(game::settingInt("currentLevel", 0), 4)
        << "the level complete screen's advance stays in memory";
    console += gotoScene("TheEnd");
    ++saves;
    EXPECT_EQ(game::settingInt("currentLevel", 0), 5);
    rt().queueSystemEvent("applicationSuspend");
    rt().queueSystemEvent("applicationResume");
    console += steps(2);
    ++saves;
    rt().system().requestExit();
    console += steps(1);
    ++saves;
    captureConsole();
    EXPECT_FALSE(game::saveSettings());
    console += capturedConsole();
    EXPECT_EQ(countOf(console, "settings.json\tnot saved: "), saves) << console;
    EXPECT_EQ(game::settingInt("unlockedLevels", 0), 4);
    EXPECT_EQ(game::settingInt("currentLevel", 0), 5);
    runtime_.reset();
    EXPECT_EQ(readFile("documents"), "not a folder");
  }
}

// A child saves records one after another, each with the next best score, until it is killed at a random
// moment; the file it leaves must be one of them, whole.
TEST_F(HardeningStorage, AProcessKilledAtAnyMomentOfASaveLeavesAnOldOrANewRecordWhole) {
  nlohmann::json record = game::firstStartSettings();
  record["bestScore"] = -1;
  // Large enough that a kill lands inside the writing often, not only between saves.
  record["padding"] = std::string(256 << 10, 'p');
  writeFile("settings.json", record.dump());

  std::mt19937 random(5);
  std::set<int> distinct;
  const int kills = 40;
  for (int i = 0; i < kills; ++i) {
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(ready[0]);
      engine::Runtime runtime(options());
      // The boot's lines are the parent's no concern. Not a capture: that leaves its file in the temporary
      // folder when the child is killed.
      const int null = ::open("/dev/null", O_WRONLY);
      if (null < 0 || ::dup2(null, STDOUT_FILENO) < 0) _exit(4);
      game::bootGame(runtime);
      for (int score = 0;; ++score) {
        game::setSettingInt("bestScore", score);
        game::saveSettings();
        if (score == 0 && ::write(ready[1], "s", 1) != 1) _exit(3);
      }
    }
    ::close(ready[1]);
    char saved = 0;
    ASSERT_EQ(::read(ready[0], &saved, 1), 1) << "the child saved once";
    ::close(ready[0]);
    std::this_thread::sleep_for(std::chrono::microseconds(random() % 20'000));
    ASSERT_EQ(kill(child, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended on its own: " << status;

    const std::optional<nlohmann::json> left = game::decodeSettings(readFile("settings.json"));
    ASSERT_TRUE(left) << "kill " << i << " left a broken file";
    ASSERT_TRUE((*left)["bestScore"].is_number_integer());
    const int score = (*left)["bestScore"].get<int>();
    nlohmann::json expected = record;
    expected["bestScore"] = score;
    ASSERT_EQ(*left, expected) << "kill " << i;
    EXPECT_GE(score, 0) << "kill " << i;
    distinct.insert(score);
  }
  EXPECT_GT(distinct.size(), 2u) << "the kills landed at different saves";

  // The next start takes the record as it is; what the dead children left lying about changes nothing.
  boot();
  EXPECT_FALSE(exists("settings.json.bad"));
  EXPECT_EQ(game::myData().settings["padding"], record["padding"]);
}

}  // namespace
