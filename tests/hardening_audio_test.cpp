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

#include "common/mydata.h"
#include "common/sounds.h"
#include "engine/runtime.h"
#include "level/level_scene.h"
#include "replay_harness.h"
#include "shell/main.h"
#include "testing.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kWinSound = "audio/winSound.mp3";

class HardeningNoAudio : public ::testing::Test {
 protected:
  void SetUp() override {
    // A driver that does not exist: opening a device fails as on a machine without sound.
    setenv("SDL_AUDIODRIVER", "tumbra-no-device", 1);
    std::string pattern = (fs::temp_directory_path() / "tumbra-noaudio-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    runtime_.reset();
    game::resetGameState();
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  /// Boots the game as a windowed run would (a real audio backend asked for; frames stepped here, so no
  /// window opens) on `settings`; gives the console.
  std::string boot(engine::RuntimeOptions o, const std::string& settings) {
    runtime_.reset();
    fs::remove_all(dir_ / "data");
    fs::create_directories(dir_ / "data");
    if (!settings.empty()) std::ofstream(dir_ / "data" / "settings.json") << settings;
    o.headless = false;
    o.silentAudio = false;
    o.dataDir = (dir_ / "data").string();
    ::testing::internal::CaptureStdout();
    runtime_ = std::make_unique<engine::Runtime>(std::move(o));
    game::bootGame(*runtime_);
    return ::testing::internal::GetCapturedStdout();
  }

  engine::Runtime& rt() { return *runtime_; }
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
  int plays(const std::string& path) {
    const auto& h = engine::testing::record(rt().audio()).history();
    return static_cast<int>(
        std::count_if(h.begin(), h.end(), [&](const engine::testing::Played& p) { return p.path == path; }));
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

  fs::path dir_;
  std::unique_ptr<engine::Runtime> runtime_;
};

TEST_F(HardeningNoAudio, EveryLevelEndingMovesOnWithoutADevice) {
  nlohmann::json settings = game::firstStartSettings();
  settings["unlockedLevels"] = 20;
  struct Ending {
    const char* what;
    const char* leadsTo;
  };
  for (const Ending& e :
       {Ending{"a fall", "gameover"}, Ending{"time up", "gameover"}, Ending{"a win", "nextlevel"}}) {
    SCOPED_TRACE(e.what);
    const std::string console = boot({}, settings.dump());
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
      EXPECT_EQ(plays(kWinSound), 1);
    }
    // The countdown alone takes forty seconds; the ending sound's completion makes the move.
    EXPECT_TRUE(settledOn(e.leadsTo, 60 * 60)) << rt().scenes().currentSceneName();
  }
}

TEST_F(HardeningNoAudio, EveryReplayStillWinsWithoutADevice) {
  std::vector<fs::path> files;
  const fs::path folder = fs::path(TUMBRA_SOURCE_DIR) / "replays";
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
    std::vector<std::string> words = {"tumbra"};
    words.insert(words.end(), replay.options.begin(), replay.options.end());
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    std::string error;
    std::optional<engine::RuntimeOptions> o =
        engine::parseOptions(static_cast<int>(argv.size()), argv.data(), &error, nullptr);
    ASSERT_TRUE(o) << error;
    o->inputScript = file.string();
    if (!o->seed) o->seed = 1;  // as the headless replay runs
    const std::string console = boot(*o, replay.settings.value_or(""));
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
    EXPECT_EQ(plays(kWinSound), entered);
    const std::string last = rt().scenes().currentSceneName();
    EXPECT_TRUE(last == "nextlevel" || last == "TheEnd") << last;
  }
}

}  // namespace
