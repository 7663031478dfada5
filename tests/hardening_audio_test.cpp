// No audio device at all: the runtime falls back to the silent backend, whose completions, timed on the game
// clock, still move every level ending on, and every replay still wins.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/config.h"
#include "common/mydata.h"
#include "common/sounds.h"
#include "engine/runtime.h"
#include "level/level_scene.h"
#include "replay_harness.h"
#include "shell_fixture.h"
#include "support_files.h"
#include "testing.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kWinSound = "audio/winSound.mp3";

class HardeningNoAudio : public shelltest::ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    // A driver that does not exist: opening a device fails as on a machine without sound.
    setenv("SDL_AUDIODRIVER", "tumbra-no-device", 1);
  }
  void TearDown() override {
    ShellTest::TearDown();
    setenv("SDL_AUDIODRIVER", "dummy", 1);
  }

  /// Boots the game as a windowed run would (a real audio backend asked for; frames stepped here, so no
  /// window opens) on `settings`, in an emptied documents folder; gives the console from the runtime's
  /// making.
  std::string bootAsWindowed(engine::RuntimeOptions o, const std::string& settings) {
    runtime_.reset();
    emptyFolder();
    if (!settings.empty()) writeFile("settings.json", settings);
    o.headless = false;
    o.silentAudio = false;
    o.dataDir = dir_.string();
    return boot(std::move(o), ConsoleFrom::Runtime);
  }

  std::shared_ptr<game::LevelSceneState> level() {
    auto* scene = dynamic_cast<game::LevelScene*>(rt().scenes().currentScene());
    return scene ? scene->state() : nullptr;
  }
  bool settledOn(const std::string& scene, int limit) {
    for (int i = 0; i < limit; ++i) {
      if (rt().scenes().currentSceneName() == scene && !rt().scenes().isMoving()) return true;
      rt().step();
    }
    return false;
  }

  /// Places the runner on the object and lets their contact begin.
  void placeOn(game::LevelSceneState& l, const engine::DisplayObject& target) {
    const engine::Bounds t = target.contentBounds();
    const engine::Bounds p = l.player->contentBounds();
    l.player->x += (t.xMin + t.xMax) / 2 - (p.xMin + p.xMax) / 2;
    l.player->y += (t.yMin + t.yMax) / 2 - (p.yMin + p.yMax) / 2;
    if (engine::Body* body = l.player->body()) body->setLinearVelocity(0, 0);
    rt().steps(2);
  }
};

TEST_F(HardeningNoAudio, EveryLevelEndingMovesOnWithoutADevice) {
  const std::string settings = replay::allUnlockedSettings();
  struct Ending {
    const char* what;
    const char* leadsTo;
  };
  for (const Ending& e :
       {Ending{"a fall", "gameover"}, Ending{"time up", "gameover"}, Ending{"a win", "nextlevel"}}) {
    SCOPED_TRACE(e.what);
    const std::string console = bootAsWindowed({}, settings);
    EXPECT_NE(console.find("no audio device"), std::string::npos) << console;
    ASSERT_TRUE(settledOn("menu", 300));
    game::setSettingInt("currentLevel", 5);
    rt().scenes().gotoScene("level5");
    rt().steps(3);
    const std::shared_ptr<game::LevelSceneState> l = level();
    ASSERT_TRUE(l);
    const std::string ending = e.what;
    if (ending == "a fall") {
      l->player->y = rt().metrics().ch + 100;
    } else if (ending == "a win") {
      for (int tries = 0; l->items && l->items->numChildren() > 0 && !l->ended && tries < 100; ++tries)
        placeOn(*l, *l->items->children().front());
      rt().steps(30);
      ASSERT_TRUE(l->exitCreated);
      placeOn(*l, l->exitBody ? static_cast<engine::DisplayObject&>(*l->exitBody) : *l->exit);
      EXPECT_EQ(played(kWinSound), 1);
    }
    // The countdown alone takes forty seconds; the ending sound's completion makes the move.
    EXPECT_TRUE(settledOn(e.leadsTo, 60 * 60)) << rt().scenes().currentSceneName();
  }
}

TEST_F(HardeningNoAudio, EveryReplayStillWinsWithoutADevice) {
  std::vector<fs::path> files;
  const fs::path folder = support::replaysDir();
  if (fs::is_directory(folder))
    for (const auto& entry : fs::recursive_directory_iterator(folder))
      if (entry.is_regular_file() && entry.path().extension() == ".txt") files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  if (files.empty()) GTEST_SKIP() << "no replays in " << folder;

  for (const fs::path& file : files) {
    SCOPED_TRACE(file.string());
    replay::ReplayFile replay;
    ASSERT_NO_THROW(replay = replay::readReplay(file.string()))
        << "a replay starts with its '# options:' and '# settings:' lines";
    const std::vector<engine::ScriptEvent> events = engine::parseInputScript(replay.script);
    const std::int64_t lastFrame = events.empty() ? 0 : events.back().frame;
    engine::RuntimeOptions o;
    ASSERT_NO_THROW(o = replay::optionsOf(replay));
    if (!o.seed) o.seed = replay::kReplaySeed;  // as the headless replay runs
    const std::string console = bootAsWindowed(o, replay.settings.value_or(""));
    ASSERT_NE(console.find("no audio device"), std::string::npos) << console;

    // Every level the replay enters ends with the win sound; the wins' moves come from its completion.
    int entered = 0;
    // Held weakly: a new level's state may take the address of the last one, gone by then.
    std::weak_ptr<game::LevelSceneState> seen;
    const std::int64_t end = lastFrame + 15 * rt().metrics().fps;
    while (rt().frame() < end) {
      rt().step();
      const auto l = level();
      if (l && l != seen.lock()) {
        seen = l;
        ++entered;
      }
    }
    EXPECT_GT(entered, 0);
    EXPECT_EQ(played(kWinSound), entered);
    const std::string last = rt().scenes().currentSceneName();
    EXPECT_TRUE(last == "nextlevel" || last == "TheEnd") << last;
  }
}

}  // namespace
