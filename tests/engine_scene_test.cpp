// Scene moves: the order of their events, the views' opacities, moves during moves, removal.
#include <gtest/gtest.h>

#include "engine/physics.h"
#include "engine_fixture.h"

namespace enginetest {
namespace {

using engine::Effect;
using engine::Phase;

// Fixture with three registered scenes that write their events into one shared log. A test calls
// gotoScene or removeScene, advances time with step() or steps(), and compares take() with the
// expected text. The order inside the string is therefore part of what is checked.
class SceneTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // At 60 frames a second, 6 steps make 100 ms and 18 make 300 ms. The step counts in the tests
    // depend on this rate.
    boot(60);
    // Registering stores a factory and builds nothing; the "create" event appears on the first
    // move to the scene.
    for (const char* name : {"a", "b", "c"})
      rt().scenes().registerScene(name, [this] { return std::make_unique<LoggingScene>(&log); });
  }
  engine::SceneManager& scenes() { return rt().scenes(); }
  /// The log since the last call.
  std::string take() { return std::exchange(log, ""); }
  // The scene must be built already, since getScene returns null for one that is not.
  const engine::GroupPtr& view(const std::string& name) { return scenes().getScene(name)->view(); }

  std::string log;
};

TEST_F(SceneTest, CreateAndWillEventsComeInsideTheCallAndDidEventsWhenTheTransitionEnds) {
  scenes().gotoScene("a", Effect::CrossFade, 100);
  EXPECT_EQ(take(), "a create, a show will");
  EXPECT_EQ(scenes().currentSceneName(), "a");
  EXPECT_TRUE(scenes().isMoving());
  rt().steps(5);  // 83 ms
  EXPECT_EQ(take(), "");
  rt().step();  // 100 ms
  EXPECT_EQ(take(), "a show did");
  EXPECT_FALSE(scenes().isMoving());

  scenes().gotoScene("b", Effect::Fade, 200);
  EXPECT_EQ(take(), "b create, a hide will, b show will");
  // 200 ms are 12 frames. When the move ends, the old scene hears of it before the new one.
  rt().steps(12);
  EXPECT_EQ(take(), "a hide did, b show did");
  EXPECT_FALSE(view("a")->isVisible);
  EXPECT_TRUE(view("b")->isVisible);

  // A built scene is shown again as it was left: no second create.
  scenes().gotoScene("a");
  EXPECT_EQ(take(), "b hide will, a show will");
  // A move without an effect or a time still needs one step before its "did" events arrive.
  rt().step();
  EXPECT_EQ(take(), "b hide did, a show did");
}

TEST_F(SceneTest, ViewsFadeByTheEffect) {
  struct Case {
    Effect effect;
    int frames;  // of a 300 ms move at 60 frames a second
    float oldAlpha, newAlpha;
  };
  // With p = frames / 18, CrossFade gives 1 - p and p. Fade takes the old view out in the first
  // half and brings the new one in during the second: frame 6 gives 1 - 6 / 9 = 1/3, and frame 12
  // gives (12 - 9) / 9 = 1/3. None leaves both views opaque.
  const Case cases[] = {
      {Effect::CrossFade, 0, 1, 0},
      {Effect::CrossFade, 9, 0.5f, 0.5f},
      {Effect::CrossFade, 15, 1 / 6.f, 5 / 6.f},
      {Effect::Fade, 0, 1, 0},
      {Effect::Fade, 6, 1 / 3.f, 0},
      {Effect::Fade, 12, 0, 1 / 3.f},
      {Effect::None, 9, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "effect " << static_cast<int>(c.effect) << " frame " << c.frames);
    scenes().gotoScene("a");
    rt().step();
    scenes().gotoScene("b", c.effect, 300);
    rt().steps(c.frames);
    EXPECT_NEAR(view("a")->alpha, c.oldAlpha, 1e-4);
    EXPECT_NEAR(view("b")->alpha, c.newAlpha, 1e-4);
    EXPECT_TRUE(view("a")->isVisible) << "the old view shows until the move ends";
    rt().steps(18 - c.frames);
    EXPECT_FALSE(scenes().isMoving());
    EXPECT_FALSE(view("a")->isVisible);
    // The hidden view's opacity is restored as well, so that a later move back does not start from
    // a faded view.
    EXPECT_EQ(view("a")->alpha, 1);
    EXPECT_EQ(view("b")->alpha, 1);
    // Both scenes go, including the current one, so that the next case builds them afresh.
    scenes().removeScene("a");
    scenes().removeScene("b");
  }
}

TEST_F(SceneTest, TheNewViewIsDrawnAboveTheOld) {
  scenes().gotoScene("a");
  scenes().gotoScene("b", Effect::CrossFade, 100);
  // A reference to the live list, so the check after the second move sees the new order.
  const auto& layer = scenes().layer()->children();
  ASSERT_EQ(layer.size(), 2u);
  EXPECT_EQ(layer.back(), view("b"));
  // The view of "a" is in the layer already, so it has to be moved to the end rather than added
  // again.
  scenes().gotoScene("a", Effect::CrossFade, 100);
  EXPECT_EQ(layer.back(), view("a"));
}

TEST_F(SceneTest, AMoveDuringAMoveCompletesTheRunningOneFirst) {
  scenes().gotoScene("a");
  rt().step();
  scenes().gotoScene("b", Effect::CrossFade, 300);
  rt().steps(3);
  take();

  scenes().gotoScene("b", Effect::CrossFade, 300);
  EXPECT_EQ(take(), "") << "moving to the current scene does nothing, also during its move";
  EXPECT_TRUE(scenes().isMoving());

  scenes().gotoScene("c", Effect::CrossFade, 300);
  // The running move is finished in full before the new scene is created, so "b" gets its "show
  // did" before its "hide will".
  EXPECT_EQ(take(), "a hide did, b show did, c create, b hide will, c show will");
  EXPECT_FALSE(view("a")->isVisible);
  EXPECT_TRUE(view("b")->isVisible);
  EXPECT_EQ(view("b")->alpha, 1) << "the move to c starts from a whole b";
  rt().steps(18);
  EXPECT_EQ(take(), "b hide did, c show did");
  EXPECT_FALSE(view("b")->isVisible);
}

TEST_F(SceneTest, MovingToTheCurrentSceneOrAnUnknownOneDoesNothing) {
  scenes().gotoScene("a");
  rt().step();
  take();
  scenes().gotoScene("a", Effect::Fade, 200);
  scenes().gotoScene("nowhere");
  EXPECT_EQ(take(), "");
  EXPECT_FALSE(scenes().isMoving());
  EXPECT_EQ(scenes().currentSceneName(), "a");
}

TEST_F(SceneTest, RemoveSceneDestroysItStopsItsWorldAndTheNextMoveBuildsItAfresh) {
  scenes().gotoScene("a");
  rt().step();
  engine::Scene* a = scenes().getScene("a");
  a->physics().start();
  auto box = engine::newRect(a->view(), 10, 10, 4, 4);
  ASSERT_TRUE(a->physics().addBody(box, engine::BodyDef{}));
  // Counted with the box's body included, so removing the scene must lower it by one.
  const std::size_t bodies = engine::liveBodyCount();
  scenes().gotoScene("b");
  rt().step();
  take();

  scenes().removeScene("a");
  EXPECT_EQ(take(), "a destroy");
  EXPECT_EQ(scenes().getScene("a"), nullptr);
  // The test's own pointer keeps the box readable after its scene is gone, which lets it check
  // that the body was detached.
  EXPECT_TRUE(box->removed());
  EXPECT_EQ(box->body(), nullptr);
  EXPECT_EQ(engine::liveBodyCount(), bodies - 1);
  EXPECT_EQ(scenes().layer()->numChildren(), 1u);

  scenes().removeScene("a");
  scenes().removeScene("nowhere");
  EXPECT_EQ(take(), "") << "removing an unbuilt scene does nothing";

  scenes().gotoScene("a");
  // The second "create" shows that removal dropped the built scene but kept its registration.
  EXPECT_EQ(take(), "a create, b hide will, a show will");
}

// A scene that removes itself once it has gone off screen, as levels do.
class SelfRemovingScene : public engine::Scene {
 public:
  // The counter lives outside the scene, because it is read after the scene has been destroyed.
  explicit SelfRemovingScene(int* destroyed) : destroyed_(destroyed) {}
  void create() override { engine::newRect(view(), 0, 0, 10, 10); }
  void hide(Phase p) override {
    // Waits for the Did phase, when the move is over. The scene is removed while its own hide() is
    // still running, so the manager must cope with that.
    if (p == Phase::Did) engine::rt().scenes().removeScene(name());
  }
  void destroy() override { ++*destroyed_; }

 private:
  int* destroyed_;
};

TEST_F(SceneTest, ASceneCanRemoveItselfFromItsOwnHideHandler) {
  int destroyed = 0;
  scenes().registerScene("self", [&] { return std::make_unique<SelfRemovingScene>(&destroyed); });
  // The second round shows that a scene which removed itself can be built and shown again.
  for (int round = 0; round < 2; ++round) {
    scenes().gotoScene("self", Effect::CrossFade, 50);
    // 50 ms are 3 frames, so 4 steps carry the move past its end.
    rt().steps(4);
    scenes().gotoScene("a", Effect::CrossFade, 50);
    rt().steps(4);
    EXPECT_EQ(destroyed, round + 1);
    EXPECT_EQ(scenes().getScene("self"), nullptr);
    EXPECT_EQ(scenes().currentSceneName(), "a");
  }
}

TEST_F(SceneTest, RemovingTheSceneOfARunningMoveEndsTheMoveFirst) {
  scenes().gotoScene("a");
  rt().step();
  scenes().gotoScene("b", Effect::CrossFade, 300);
  take();
  // The old scene still takes part in the move. The move is therefore completed first, with both
  // "did" events, and then the scene is destroyed.
  scenes().removeScene("a");
  EXPECT_EQ(take(), "a hide did, b show did, a destroy");
  EXPECT_FALSE(scenes().isMoving());
  EXPECT_EQ(view("b")->alpha, 1);
}

TEST_F(SceneTest, DestroyingTheRuntimeLetsGoOfEveryScene) {
  scenes().gotoScene("a");
  // A touch listener on the outgoing view, which the runtime has to release along with the view.
  engine::newRect(view("a"), 0, 0, 5, 5)->touch.add("t", [](const engine::TouchEvent&) { return true; });
  scenes().gotoScene("b", Effect::CrossFade, 300);
  // Stops 2 frames into an 18-frame move, so the runtime is torn down while both views are still
  // in use.
  rt().steps(2);
  // TearDown checks that no object or listener is left.
}

}  // namespace
}  // namespace enginetest
