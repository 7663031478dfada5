// The window's events as the game receives them: key names, mouse and fingers in content units, minimising.
#include <SDL.h>
#include <gtest/gtest.h>

#include "engine_fixture.h"
#include "render/renderer.h"
#include "window_events.h"

namespace enginetest {
namespace {

TEST(EngineWindowKeys, SdlKeysHaveTheGamesNames) {
  struct Case {
    int key;
    const char* name;
  };
  const Case cases[] = {
      {SDLK_LEFT, "left"},   {SDLK_RIGHT, "right"},  {SDLK_UP, "up"},       {SDLK_DOWN, "down"},
      {SDLK_ESCAPE, "back"}, {SDLK_AC_BACK, "back"}, {SDLK_SPACE, "space"}, {SDLK_RETURN, "enter"},
      {SDLK_a, "a"},         {SDLK_z, "z"},          {SDLK_0, "0"},         {SDLK_9, "9"},
      {SDLK_F1, ""},         {SDLK_LSHIFT, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(engine::detail::keyNameOf(c.key), c.name) << c.key;
}

class WindowTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    boot(60);  // 480 x 320 content
    // 1136 x 640 pixels: a scale of 2 with 88-pixel margins at the sides.
    renderer = engine::detail::Renderer::createSoftware(1136, 640);
    ASSERT_TRUE(renderer);
  }
  void TearDown() override {
    renderer.reset();
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
    EngineTest::TearDown();
  }
  static void push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
  static SDL_Event key(Uint32 type, SDL_Keycode sym, bool repeat = false) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = sym;
    e.key.repeat = repeat;
    return e;
  }
  static SDL_Event button(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    return e;
  }
  static SDL_Event window(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    return e;
  }
  std::unique_ptr<engine::detail::Renderer> renderer;
};

TEST_F(WindowTest, KeysMouseAndWindowChangesAreQueuedForTheNextFrame) {
  push(key(SDL_KEYDOWN, SDLK_LEFT));
  push(key(SDL_KEYDOWN, SDLK_LEFT, true));  // held: one press
  push(key(SDL_KEYUP, SDLK_LEFT));
  push(key(SDL_KEYDOWN, SDLK_F1));  // no name: not delivered
  push(button(SDL_MOUSEBUTTONDOWN, 88 + 200, 100));
  SDL_Event move{};
  move.type = SDL_MOUSEMOTION;
  move.motion.state = SDL_BUTTON_LMASK;
  move.motion.x = 88 + 220;
  move.motion.y = 120;
  push(move);
  move.motion.state = 0;  // moving without a button is no touch
  push(move);
  push(button(SDL_MOUSEBUTTONUP, 88 + 220, 120));
  push(window(SDL_WINDOWEVENT_MINIMIZED));
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  push(quit);

  std::string log;
  rt().keys.add("k", [&](const engine::KeyEvent& e) {
    log += e.keyName + " " + e.phase + "; ";
    return false;
  });
  rt().systemEvents.add("s", [&](const engine::SystemEvent& e) {
    log += e.type + "; ";
    return false;
  });
  auto pad = engine::newRect(nullptr, 100, 50, 60, 60);
  pad->touch.add("t", [&](const engine::TouchEvent& e) {
    log += std::string(engine::toString(e.phase)) + " " + std::to_string(static_cast<int>(e.x)) + "," +
           std::to_string(static_cast<int>(e.y)) + "; ";
    return true;
  });
  rt().step();  // applicationStart

  log.clear();
  engine::detail::WindowState state;
  engine::detail::pumpWindowEvents(rt(), *renderer, state);
  EXPECT_TRUE(state.quit);
  EXPECT_TRUE(state.suspendPending);
  EXPECT_EQ(log, "") << "nothing is delivered before the frame";
  rt().step();
  EXPECT_EQ(log, "left down; left up; began 100,50; moved 110,60; ended 110,60; applicationSuspend; ");

  log.clear();
  state.suspendPending = false;
  state.sleeping = true;
  push(window(SDL_WINDOWEVENT_RESTORED));
  push(window(SDL_WINDOWEVENT_RESTORED));  // once is enough
  engine::detail::pumpWindowEvents(rt(), *renderer, state);
  EXPECT_FALSE(state.sleeping);
  rt().step();
  EXPECT_EQ(log, "applicationResume; ");
  rt().keys.clear();
  rt().systemEvents.clear();
}

}  // namespace
}  // namespace enginetest
