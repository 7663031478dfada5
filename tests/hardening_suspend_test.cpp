// The window resized, minimised and restored in the middle of a level, the pause overlay open or not: the
// window's events go through the windowed loop's own turn, on a clock the test drives; the suspend saves the
// record, no frame runs while minimised, the frames after it are paced afresh, and the level goes on where
// it was.
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "common/config.h"
#include "common/mydata.h"
#include "level/level_scene.h"
#include "render/renderer.h"
#include "shell_fixture.h"
#include "window_events.h"
#include "window_loop.h"

namespace {

class HardeningSuspend : public shelltest::ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    renderer_ = engine::detail::Renderer::createSoftware(1136, 640);
    ASSERT_TRUE(renderer_);
  }
  void TearDown() override {
    renderer_.reset();
    ShellTest::TearDown();
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
  }

  static void push(Uint8 what, int w = 0, int h = 0) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    e.window.data1 = w;
    e.window.data2 = h;
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
  }

  // Each frame takes 4 ms of work; a wait moves the clock on to its end.
  class TestTime final : public engine::detail::LoopTime {
   public:
    engine::detail::LoopClock::time_point now() override { return now_; }
    void sleepUntil(engine::detail::LoopClock::time_point t) override {
      sleeps.push_back(t - now_);
      now_ = t;
    }
    void waitForWindowEvent(int ms) override {
      ++eventWaits;
      now_ += std::chrono::milliseconds(ms);
    }
    void work() { now_ += std::chrono::milliseconds(4); }
    std::vector<engine::detail::LoopClock::duration> sleeps;
    int eventWaits = 0;

   private:
    engine::detail::LoopClock::time_point now_{};
  };

  /// One turn of the windowed loop as a windowed run takes it, then the frame drawn. Gives the console.
  std::string turn() {
    ::testing::internal::CaptureStdout();
    const std::int64_t before = rt().frame();
    time_.work();
    EXPECT_TRUE(engine::detail::windowTurn(rt(), *renderer_, window_, *pacer_, time_));
    if (rt().frame() != before) renderer_->draw(*rt().stage(), rt().metrics());
    return ::testing::internal::GetCapturedStdout();
  }
  std::string turns(int n) {
    std::string console;
    for (int i = 0; i < n; ++i) console += turn();
    return console;
  }
  void tap(float x, float y) {
    rt().queueTouch(1, x, y, engine::TouchPhase::Began);
    turn();
    rt().queueTouch(1, x, y, engine::TouchPhase::Ended);
    turn();
  }
  std::shared_ptr<game::LevelSceneState> level() {
    auto* scene = dynamic_cast<game::LevelScene*>(rt().scenes().currentScene());
    return scene ? scene->state() : nullptr;
  }

  void restartLoop() {
    window_ = {};
    time_ = {};
    pacer_ = std::make_unique<engine::detail::FramePacer>(frameLength(), false, time_.now());
  }
  engine::detail::LoopClock::duration frameLength() const {
    return std::chrono::duration_cast<engine::detail::LoopClock::duration>(
        std::chrono::duration<double>(1.0 / runtime_->metrics().fps));
  }

  std::unique_ptr<engine::detail::Renderer> renderer_;
  engine::detail::WindowState window_;
  TestTime time_;
  std::unique_ptr<engine::detail::FramePacer> pacer_;
};

TEST_F(HardeningSuspend, MinimisedAndRestoredDuringALevelTheSuspendSavesAndTheLevelGoesOn) {
  for (const bool overlay : {false, true}) {
    SCOPED_TRACE(overlay ? "with the pause overlay open" : "in play");
    boot();
    restartLoop();
    turns(framesFor(300));
    rt().scenes().gotoScene("level1");
    turns(3);
    const std::shared_ptr<game::LevelSceneState> playing = level();
    ASSERT_TRUE(playing);
    rt().queueKey("right", "down");
    turns(framesFor(1500));
    if (overlay) {
      tap(game::vw() - 40, 25);
      turns(framesFor(600));
      ASSERT_FLOAT_EQ(playing->pauseBg->y, game::cy()) << "the overlay is open";
    }
    game::myData().settings["probe"] = overlay ? 2 : 1;

    push(SDL_WINDOWEVENT_RESIZED, 800, 600);
    push(SDL_WINDOWEVENT_SIZE_CHANGED, 800, 600);
    turns(5);
    push(SDL_WINDOWEVENT_MINIMIZED);
    const std::string console = turn();
    EXPECT_TRUE(window_.sleeping);
    EXPECT_EQ(console.find("not saved"), std::string::npos) << console;
    EXPECT_EQ(settingsFile(), game::myData().settings) << "the suspend saved the whole record";

    const std::int64_t frame = rt().frame();
    const float x = playing->player->x;
    const std::string clock = playing->timeText->text();
    const double gameTime = rt().timeMs();
    const int waits = time_.eventWaits;
    turns(120);
    EXPECT_EQ(rt().frame(), frame) << "no frame runs while minimised";
    EXPECT_EQ(rt().timeMs(), gameTime) << "game time stands still";
    EXPECT_EQ(time_.eventWaits, waits + 120) << "each turn waits for the window's next event";

    push(SDL_WINDOWEVENT_RESTORED);
    push(SDL_WINDOWEVENT_RESIZED, 1136, 640);
    time_.sleeps.clear();
    const std::int64_t restored = rt().frame();
    turns(framesFor(2000));
    EXPECT_EQ(static_cast<std::int64_t>(time_.sleeps.size()), rt().frame() - restored)
        << "every frame after the restore waits for its time, the first one too";
    // 12 s went by minimised: the frames after it are paced from the restore, not run in a burst to catch up.
    ASSERT_GE(time_.sleeps.size(), 10u);
    for (std::size_t i = 0; i < 10; ++i)
      EXPECT_EQ(time_.sleeps[i], frameLength() - std::chrono::milliseconds(4))
          << "frame " << i << " after the restore";
    EXPECT_EQ(rt().timeMs(), static_cast<double>(rt().frame()) * 1000.0 / rt().metrics().fps);
    EXPECT_FALSE(window_.sleeping);
    EXPECT_EQ(rt().scenes().currentSceneName(), "level1");
    EXPECT_EQ(level(), playing) << "the same play, not a new one";
    if (overlay) {
      EXPECT_FLOAT_EQ(playing->pauseBg->y, game::cy()) << "the overlay stays open";
      EXPECT_EQ(playing->timeText->text(), clock);
      tap(game::cx(), 180);            // resume
      rt().queueKey("right", "down");  // a pause lets go of the arrows
      turns(framesFor(2000));
    }
    EXPECT_NE(playing->timeText->text(), clock) << "the countdown goes on";
    EXPECT_NE(playing->player->x, x) << "the held arrow walks on";
    EXPECT_FALSE(playing->ended);
    rt().queueKey("right", "up");
    turns(1);
    runtime_.reset();
  }
}

}  // namespace
