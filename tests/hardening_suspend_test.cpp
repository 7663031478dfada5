// The window resized, minimised and restored in the middle of a level, the pause overlay open or not: the
// window's events go through the same pump and loop steps as a windowed run; the suspend saves the record, no
// frame runs while minimised, and the level goes on where it was.
#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "level/level_scene.h"
#include "render/renderer.h"
#include "shell/config.h"
#include "shell/mydata.h"
#include "shell_fixture.h"
#include "window_events.h"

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

  /// One turn of the windowed loop: the window's events, then a frame unless minimised. Gives the console.
  std::string turn() {
    ::testing::internal::CaptureStdout();
    engine::detail::pumpWindowEvents(rt(), *renderer_, window_);
    if (!window_.sleeping) {
      rt().step();
      if (window_.suspendPending) {
        window_.suspendPending = false;
        window_.sleeping = true;
      }
      renderer_->draw(*rt().stage(), rt().metrics());
    }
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

  std::unique_ptr<engine::detail::Renderer> renderer_;
  engine::detail::WindowState window_;
};

TEST_F(HardeningSuspend, MinimisedAndRestoredDuringALevelTheSuspendSavesAndTheLevelGoesOn) {
  for (const bool overlay : {false, true}) {
    SCOPED_TRACE(overlay ? "with the pause overlay open" : "in play");
    boot();
    window_ = {};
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
    turns(120);
    EXPECT_EQ(rt().frame(), frame) << "no frame runs while minimised";

    push(SDL_WINDOWEVENT_RESTORED);
    push(SDL_WINDOWEVENT_RESIZED, 1136, 640);
    turns(framesFor(2000));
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
