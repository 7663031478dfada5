// The shell's back key.
#include <gtest/gtest.h>

#include "shell_fixture.h"

namespace shelltest {
namespace {

class BackKeyTest : public ShellTest {
 protected:
  /// Boots and waits until "menu" is on screen.
  void bootToMenu(const std::string& device = "") {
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
    EXPECT_EQ(rt().scenes().currentSceneName(), "menu");
    EXPECT_FALSE(rt().system().exitRequested());
    // A cross-fade of 500 ms, not the start-up's 250 ms fade.
    steps(framesFor(250));
    EXPECT_TRUE(rt().scenes().isMoving());
    steps(framesFor(250));
    EXPECT_FALSE(rt().scenes().isMoving());
    runtime_.reset();
  }
}

TEST_F(BackKeyTest, HandlerResultSaysWhetherTheKeyWasHandled) {
  bootToMenu();
  goTo("levelselect");
  EXPECT_FALSE(game::onKeyEvent({"back", "down"}));
  EXPECT_FALSE(game::onKeyEvent({"space", "up"}));
  EXPECT_TRUE(game::onKeyEvent({"back", "up"}));
}

TEST_F(BackKeyTest, RegisteredOnlyWhereTheModelDoesNotBeginWithIP) {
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
