// Tweens and timers on the game clock: easing, tags, overlapping tweens, cadence, pauses, outliving objects.
#include <gtest/gtest.h>

#include "engine_fixture.h"

namespace enginetest {
namespace {

using engine::TweenDef;

class TweenTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    boot(60);
    rect = engine::newRect(nullptr, 0, 0, 10, 10);
  }
  void TearDown() override {
    rect.reset();
    EngineTest::TearDown();
  }
  engine::Tweens& tweens() { return rt().tweens(); }
  std::shared_ptr<engine::Rect> rect;
};

TEST_F(TweenTest, ValuesFollowTheEasingOverGameTime) {
  struct Case {
    engine::Easing easing;
    int frames;  // of a 600 ms tween of x from 0 to 100, at 60 frames a second
    float x;
  };
  const Case cases[] = {
      {engine::Easing::Linear, 9, 25},
      {engine::Easing::Linear, 18, 50},
      {engine::Easing::Linear, 36, 100},
      {engine::Easing::Linear, 50, 100},
      {engine::Easing::OutBounce, 9, 100 * engine::easeOutBounce(0.25f)},
      {engine::Easing::OutBounce, 18, 100 * engine::easeOutBounce(0.5f)},
      {engine::Easing::OutBounce, 36, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "easing " << static_cast<int>(c.easing) << " frame " << c.frames);
    rect->x = 0;
    TweenDef def;
    def.time = 600;
    def.x = 100;
    def.easing = c.easing;
    tweens().to(rect, def);
    rt().steps(c.frames);
    EXPECT_NEAR(rect->x, c.x, 1e-3);
    tweens().cancelAll(rect.get());
  }
}

TEST_F(TweenTest, OutBounceEndsAtOneAndStaysInRange) {
  EXPECT_FLOAT_EQ(engine::easeOutBounce(0), 0);
  EXPECT_FLOAT_EQ(engine::easeOutBounce(1), 1);
  for (float t = 0; t <= 1; t += 0.01f) {
    EXPECT_GE(engine::easeOutBounce(t), 0);
    EXPECT_LE(engine::easeOutBounce(t), 1.0001f);
  }
}

TEST_F(TweenTest, ADelayedTweenReadsItsStartValuesWhenItStarts) {
  TweenDef def;
  def.time = 100;
  def.delay = 100;
  def.alpha = 0;
  tweens().to(rect, def);
  rt().steps(3);
  EXPECT_EQ(rect->alpha, 1);
  rect->alpha = 0.5f;  // set during the delay: the tween starts from here
  rt().steps(3 + 3);   // 100 ms of delay, then half the tween
  EXPECT_NEAR(rect->alpha, 0.25f, 1e-4);
}

TEST_F(TweenTest, CompletionRunsOnceAfterEveryValueOfTheFrameIsSet) {
  auto other = engine::newRect(nullptr, 0, 0, 10, 10);
  std::vector<std::string> seen;
  TweenDef a;
  a.time = 50;
  a.x = 10;
  a.onComplete = [&](const engine::ObjectPtr& o) {
    seen.push_back("a sees other.x=" + std::to_string(static_cast<int>(other->x)));
    EXPECT_EQ(o, rect);
  };
  TweenDef b;
  b.time = 50;
  b.x = 20;
  b.onComplete = [&](const engine::ObjectPtr&) { seen.push_back("b"); };
  tweens().to(rect, a);
  tweens().to(other, b);
  rt().steps(10);
  EXPECT_EQ(seen, (std::vector<std::string>{"a sees other.x=20", "b"}));
  EXPECT_EQ(tweens().count(), 0u);
}

TEST_F(TweenTest, TagsPauseAndResumeOnlyTheirTweensAndKeepProgress) {
  auto other = engine::newRect(nullptr, 0, 0, 10, 10);
  TweenDef def;
  def.time = 300;
  def.x = 90;
  def.tag = "itemTrans";
  const auto tagged = tweens().to(rect, def);
  def.tag = "";
  tweens().to(other, def);
  rt().steps(6);  // a third of the way
  tweens().pause("itemTrans");
  tweens().pause("");  // no tag: touches nothing
  rt().steps(30);
  EXPECT_NEAR(rect->x, 30, 1e-3);
  EXPECT_EQ(other->x, 90);
  EXPECT_TRUE(tweens().isRunning(tagged));
  tweens().resume("itemTrans");
  rt().steps(6);
  EXPECT_NEAR(rect->x, 60, 1e-3);
  rt().steps(6);
  EXPECT_EQ(rect->x, 90);
  EXPECT_FALSE(tweens().isRunning(tagged));
}

TEST_F(TweenTest, TwoTweensOnOnePropertyTheLaterMadeWins) {
  TweenDef slow;
  slow.time = 600;
  slow.xScale = 3;
  TweenDef quick;
  quick.time = 100;
  quick.xScale = 2;
  tweens().to(rect, slow);
  rt().steps(3);
  tweens().to(rect, quick);
  rt().steps(3);
  EXPECT_GT(rect->xScale, 1.4f);
  EXPECT_LT(rect->xScale, 1.6f) << "the quick tween, made last, sets the value";
  rt().steps(3);
  EXPECT_EQ(rect->xScale, 2) << "done";
  rt().step();
  EXPECT_NEAR(rect->xScale, 1 + 2 * 10 / 36.f, 1e-4) << "the slow one goes on along its own course";
  rt().steps(40);
  EXPECT_EQ(rect->xScale, 3);
}

TEST_F(TweenTest, ATweenEndsWithItsObjectWithoutCompleting) {
  struct Case {
    const char* what;
    bool dropReference;
  };
  for (const Case c : {Case{"removed", false}, Case{"removed and freed", true}}) {
    SCOPED_TRACE(c.what);
    auto target = engine::newRect(nullptr, 0, 0, 10, 10);
    int completions = 0;
    TweenDef def;
    def.time = 100;
    def.y = 50;
    def.onComplete = [&](const engine::ObjectPtr&) { ++completions; };
    const auto h = tweens().to(target, def);
    rt().steps(2);
    target->removeSelf();
    EXPECT_FALSE(tweens().isRunning(h));
    if (c.dropReference) target.reset();
    rt().steps(10);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(tweens().to(engine::ObjectPtr(), def).id, 0u) << "no tween on nothing";
  }
}

TEST_F(TweenTest, ACompletionThatRemovesAnotherTweensObjectStopsItsCompletion) {
  auto other = engine::newRect(nullptr, 0, 0, 10, 10);
  int otherDone = 0;
  TweenDef first;
  first.time = 50;
  first.x = 1;
  first.onComplete = [&](const engine::ObjectPtr&) { other->removeSelf(); };
  TweenDef second = first;
  second.onComplete = [&](const engine::ObjectPtr&) { ++otherDone; };
  tweens().to(rect, first);
  tweens().to(other, second);
  rt().steps(5);
  EXPECT_EQ(otherDone, 0);
}

class TimerTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    boot(60);
  }
  engine::Timers& timers() { return rt().timers(); }
};

TEST_F(TimerTest, RepeatingTimersKeepTheirCadence) {
  // 50 ms does not divide into 16.7 ms frames: ticks are due at 50, 100, 150 ... and fire on the first frame
  // at or after each, without drifting.
  std::vector<std::int64_t> framesOfTicks;
  std::vector<int> counts;
  timers().performWithDelay(
      50,
      [&](const engine::TimerEvent& e) {
        framesOfTicks.push_back(rt().frame());
        counts.push_back(e.count);
      },
      0);
  rt().steps(31);
  EXPECT_EQ(framesOfTicks, (std::vector<std::int64_t>{3, 6, 9, 12, 15, 18, 21, 24, 27, 30}));
  EXPECT_EQ(counts.back(), 10);
}

TEST_F(TimerTest, IterationsRunOutAndTheTimerIsGone) {
  int ticks = 0;
  const auto h = timers().performWithDelay(
      100, [&](const engine::TimerEvent&) { ++ticks; }, 3);
  rt().steps(100);
  EXPECT_EQ(ticks, 3);
  EXPECT_FALSE(timers().isActive(h));
  EXPECT_EQ(timers().count(), 0u);
  // Pause, resume and cancel of a finished timer do nothing.
  timers().pause(h);
  timers().resume(h);
  timers().cancel(h);
  EXPECT_FALSE(timers().isPaused(h));
}

TEST_F(TimerTest, PauseKeepsTheTimeLeftAcrossThePause) {
  std::vector<std::int64_t> ticks;
  const auto h = timers().performWithDelay(
      1000, [&](const engine::TimerEvent&) { ticks.push_back(rt().frame()); }, 0);
  rt().steps(90);  // ticked at 60; 500 ms to the next
  ASSERT_EQ(ticks, (std::vector<std::int64_t>{60}));
  timers().pause(h);
  EXPECT_TRUE(timers().isPaused(h));
  rt().steps(300);
  EXPECT_EQ(ticks.size(), 1u);
  timers().resume(h);
  timers().resume(h);  // twice: no effect
  rt().steps(100);
  EXPECT_EQ(ticks, (std::vector<std::int64_t>{60, 420, 480}));
}

TEST_F(TimerTest, CallbacksMayCancelPauseAndMakeTimers) {
  std::string log;
  engine::TimerHandle second;
  engine::TimerHandle first = timers().performWithDelay(
      100,
      [&](const engine::TimerEvent& e) {
        log += "first" + std::to_string(e.count) + " ";
        if (e.count == 2) {
          timers().cancel(first);
          timers().cancel(second);  // due in the same frame, after this one: it must not fire
          timers().performWithDelay(50, [&](const engine::TimerEvent&) { log += "made "; });
        }
      },
      0);
  second = timers().performWithDelay(
      200, [&](const engine::TimerEvent&) { log += "second "; }, 0);
  rt().steps(30);
  EXPECT_EQ(log, "first1 first2 made ");
  EXPECT_EQ(timers().count(), 0u);
}

TEST_F(TimerTest, TicksDueInOneFrameFireByDueTimeThenCreation) {
  std::string log;
  timers().performWithDelay(30, [&](const engine::TimerEvent&) { log += "b"; });
  timers().performWithDelay(20, [&](const engine::TimerEvent&) { log += "a"; });
  timers().performWithDelay(30, [&](const engine::TimerEvent&) { log += "c"; });
  rt().steps(2);
  EXPECT_EQ(log, "abc");
}

TEST_F(TimerTest, ATimerThatOutlivesItsObjectFindsItGone) {
  auto rect = engine::newRect(nullptr, 0, 0, 10, 10);
  std::weak_ptr<engine::DisplayObject> weak = rect;
  int touched = 0;
  timers().performWithDelay(100, [weak, &touched](const engine::TimerEvent&) {
    if (auto o = weak.lock(); o && !o->removed()) ++touched;
  });
  rect->removeSelf();
  rect.reset();
  EXPECT_TRUE(weak.expired());
  rt().steps(10);
  EXPECT_EQ(touched, 0);
}

}  // namespace
}  // namespace enginetest
