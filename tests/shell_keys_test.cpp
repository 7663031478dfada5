// The shell's back key.
#include <gtest/gtest.h>

#include "shell_fixture.h"

namespace shelltest {
namespace {

// Drives the back key through the runtime's key queue and watches which scene is current, whether
// a move is still running and whether an exit was requested. The helpers boot to the title screen,
// jump to a scene and send one key phase, and they step the frames each of these needs. Timing is
// counted in frames, so a fade's length shows in how many steps it keeps the scenes moving.
class BackKeyTest : public ShellTest {
 protected:
  /// Boots and waits until "menu" is on screen.
  void bootToMenu(const std::string& device = "") {
    // The boot has to come first, because framesFor reads the frame rate from the runtime. At 60
    // fps, 250 ms is 15 frames plus 2, so 18 are stepped here; at 30 fps it is 8 plus 2, so 11.
    boot(options(device));
    steps(1 + framesFor(250));
    ASSERT_EQ(rt().scenes().currentSceneName(), "menu");
    ASSERT_FALSE(rt().scenes().isMoving());
  }
  void goTo(const std::string& scene) {
    rt().scenes().gotoScene(scene);
    steps(1);
    ASSERT_EQ(rt().scenes().currentSceneName(), scene);
  }
  void key(const std::string& name, const std::string& phase) {
    rt().queueKey(name, phase);
    // The key is only queued until a frame runs, so without this step the checks that follow would
    // see the state before it.
    steps(1);
  }
};

TEST_F(BackKeyTest, ReleasedOnMenuRequestsTheExit) {
  bootToMenu();
  key("back", "down");
  EXPECT_FALSE(rt().system().exitRequested());
  key("back", "up");
  EXPECT_TRUE(rt().system().exitRequested());
  EXPECT_EQ(rt().scenes().currentSceneName(), "menu");
}

TEST_F(BackKeyTest, ReleasedElsewhereCrossFadesToMenu) {
  for (const char* scene : {"levelselect", "nextlevel", "gameover", "TheEnd"}) {
    SCOPED_TRACE(scene);
    bootToMenu();
    goTo(scene);

    key("back", "down");
    EXPECT_EQ(rt().scenes().currentSceneName(), scene);
    EXPECT_FALSE(rt().scenes().isMoving());
    key("left", "up");
    EXPECT_EQ(rt().scenes().currentSceneName(), scene);

    key("back", "up");
    // The name changes as soon as the move starts, so only isMoving tells when the fade has ended.
    EXPECT_EQ(rt().scenes().currentSceneName(), "menu");
    EXPECT_FALSE(rt().system().exitRequested());
    // A cross-fade of 500 ms, not the start-up's 250 ms fade.
    steps(framesFor(250));
    // The key's own frame and these 17 make 18, past the 15 of a 250 ms fade but short of the 30
    // of a 500 ms one.
    EXPECT_TRUE(rt().scenes().isMoving());
    steps(framesFor(250));
    EXPECT_FALSE(rt().scenes().isMoving());
    runtime_.reset();
  }
}

TEST_F(BackKeyTest, StartUpFadesPlainlyIntoTheTitleScreenAndTheBackKeyCrossFadesBack) {
  // bootToMenu would step past the very fade that is measured here.
  boot(options(""));
  // Start-up: nothing shows for the first half of the 250 ms, then the title screen fades in.
  std::vector<float> in;
  steps(1);
  ASSERT_TRUE(rt().scenes().isMoving());
  const engine::GroupPtr menuView = rt().scenes().currentScene()->view();
  // The limit of 60 samples ends the loop if the move never finishes.
  while (rt().scenes().isMoving() && in.size() < 60) {
    in.push_back(menuView->alpha);
    steps(1);
  }
  ASSERT_GE(in.size(), 13u);
  EXPECT_LE(in.size(), 16u) << "250 ms";
  for (std::size_t i = 0; i < in.size(); ++i) {
    if (i < 6) {
      EXPECT_EQ(in[i], 0) << "frame " << i << " of the first half";
    }
    if (i > 0) {
      EXPECT_GE(in[i], in[i - 1]) << "frame " << i;
    }
  }
  EXPECT_GT(in.back(), 0.6f);

  // The back key: the level select fades out while the title screen fades in, over 500 ms.
  goTo("levelselect");
  // Taken before the key, since currentScene gives the title screen afterwards.
  const engine::GroupPtr selectView = rt().scenes().currentScene()->view();
  key("back", "up");
  ASSERT_EQ(rt().scenes().currentSceneName(), "menu");
  const engine::GroupPtr backView = rt().scenes().currentScene()->view();
  int frames = 0;
  for (; rt().scenes().isMoving() && frames < 60; ++frames) {
    EXPECT_NEAR(selectView->alpha + backView->alpha, 1, 1e-4) << "frame " << frames;
    // One frame changes alpha by 1/30, about 0.033, so 0.04 allows the fade to be a single frame
    // early or late.
    EXPECT_NEAR(backView->alpha, frames / 30.0f, 0.04f) << "frame " << frames;
    steps(1);
  }
  EXPECT_NEAR(frames, 30, 1) << "500 ms";
}

TEST_F(BackKeyTest, HandlerResultSaysWhetherTheKeyWasHandled) {
  bootToMenu();
  goTo("levelselect");
  EXPECT_FALSE(game::onKeyEvent({"back", "down"}));
  EXPECT_FALSE(game::onKeyEvent({"space", "up"}));
  EXPECT_TRUE(game::onKeyEvent({"back", "up"}));
}

TEST_F(BackKeyTest, RegisteredOnlyWhereTheModelDoesNotBeginWithIP) {
  // The prefix is matched with case: "ip" and "Pixel" still get the key listener.
  const struct {
    const char* model;
    bool registered;
  } cases[] = {{"", true},        {"Desktop", true}, {"ip", true},         {"Pixel", true},
               {"iPhone", false}, {"iPad", false},   {"iPod touch", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.model);
    bootToMenu(c.model);
    EXPECT_EQ(rt().keys.has(game::kShellKeyListener), c.registered);
    EXPECT_TRUE(rt().systemEvents.has(game::kShellSystemListener));
    goTo("levelselect");
    key("back", "up");
    EXPECT_EQ(rt().scenes().currentSceneName(), c.registered ? "menu" : "levelselect");
    runtime_.reset();
  }
}

}  // namespace
}  // namespace shelltest
