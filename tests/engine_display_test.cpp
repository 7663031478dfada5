// The display list: bounds under every transform, draw order, removal, sprites on the game clock.
#include <gtest/gtest.h>

#include <functional>

#include "engine/tween.h"
#include "engine_fixture.h"

namespace enginetest {
namespace {

using engine::Bounds;
using engine::GroupPtr;
using engine::ObjectPtr;

// At 60 frames a second one step is 1000/60 ms of game time; the sprite timings further down
// depend on that rate.
class DisplayTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    boot(60);
  }
};

// Each case builds its own object and is measured in content coordinates, with y growing
// downwards. A box.png image is 20 x 10 and is centred on its position unless its anchor says
// otherwise, so at (100, 50) it spans 90 to 110 and 45 to 55.
TEST_F(DisplayTest, ContentBoundsApplyScaleRotationAnchorsAndParents) {
  struct Case {
    const char* what;
    std::function<ObjectPtr()> make;  // gives the object to measure
    Bounds expected;
  };
  const Case cases[] = {
      {"image at its own size, centred",
       [] { return engine::newImage(nullptr, "images/box.png", 100, 50); },
       {90, 45, 110, 55}},
      {"top-left anchor",
       [] {
         auto i = engine::newImage(nullptr, "images/box.png", 100, 50);
         // Anchor 0 puts the position on the left and top edges, so the box runs from (100, 50) to
         // (120, 60).
         i->anchorX = 0;
         i->anchorY = 0;
         return i;
       },
       {100, 50, 120, 60}},
      {"scaled, mirrored",
       [] {
         auto i = engine::newImage(nullptr, "images/box.png", 100, 50);
         // The negative scale mirrors the image about its centre: 20 x 2 is 40 wide, 80 to 120,
         // and xMin must still be the smaller side.
         i->xScale = -2;
         return i;
       },
       {80, 45, 120, 55}},
      {"rotated a quarter turn",
       [] {
         auto i = engine::newImage(nullptr, "images/box.png", 100, 50);
         // The half sizes 10 and 5 change places: 95 to 105 across and 40 to 60 down.
         i->rotation = 90;
         return i;
       },
       {95, 40, 105, 60}},
      {"in a moved, scaled group",
       [] {
         // The local pointer ends with the lambda, but a group made with a null parent hangs on
         // the stage, which keeps it alive while its child is measured.
         auto g = engine::newGroup(nullptr);
         g->x = 10;
         g->y = 20;
         g->xScale = g->yScale = 2;
         // Local 0 to 10 on both axes, doubled and then moved by (10, 20): 10 to 30 across, 20 to
         // 40 down.
         return engine::newRect(g, 5, 5, 10, 10);
       },
       {10, 20, 30, 40}},
      {"in a rotated group",
       [] {
         auto g = engine::newGroup(nullptr);
         g->rotation = 90;
         // Unrotated it spans x 8 to 12 and y -1 to 1. The quarter turn maps (x, y) to (-y, x),
         // which gives x -1 to 1 and y 8 to 12.
         return engine::newRect(g, 10, 0, 4, 2);
       },
       {-1, 8, 1, 12}},
      {"a group: the box of its contents",
       [] {
         auto g = engine::newGroup(nullptr);
         g->x = 100;
         engine::newRect(g, 5, 5, 10, 10);
         // The rects span 0 to 10 and 20 to 30, so the union is 30 wide, gap included, and is
         // moved by the group's x.
         engine::newRect(g, 25, 5, 10, 10);
         return g;
       },
       {100, 0, 130, 10}},
      {"a group placed by its contents, centred",
       [] {
         auto g = engine::newGroup(nullptr);
         // The group's anchor now applies to the 30 x 10 box of its contents: the centre of that
         // box lands on (100, 100).
         g->anchorChildren = true;
         g->x = g->y = 100;
         engine::newRect(g, 5, 5, 10, 10);
         engine::newRect(g, 25, 5, 10, 10);
         return g;
       },
       {85, 95, 115, 105}},
      {"a group placed by its contents, anchored left",
       [] {
         auto g = engine::newGroup(nullptr);
         g->anchorChildren = true;
         // The left edge lands on 100 while y stays centred, 95 to 105.
         g->anchorX = 0;
         g->x = g->y = 100;
         engine::newRect(g, 5, 5, 10, 10);
         engine::newRect(g, 25, 5, 10, 10);
         return g;
       },
       {100, 95, 130, 105}},
      {"a child of a group placed by its contents",
       [] {
         auto g = engine::newGroup(nullptr);
         g->anchorChildren = true;
         g->x = g->y = 100;
         engine::newRect(g, 5, 5, 10, 10);
         // The contents' centre (15, 5) moves to (100, 100), a shift of (85, 95), so this child's
         // 20 to 30 becomes 105 to 115.
         return engine::newRect(g, 25, 5, 10, 10);
       },
       {105, 95, 115, 105}},
      {"an empty group: its position",
       [] {
         auto g = engine::newGroup(nullptr);
         g->x = 7;
         g->y = 9;
         return g;
       },
       {7, 9, 7, 9}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Bounds b = c.make()->contentBounds();
    EXPECT_NEAR(b.xMin, c.expected.xMin, 1e-3);
    EXPECT_NEAR(b.yMin, c.expected.yMin, 1e-3);
    EXPECT_NEAR(b.xMax, c.expected.xMax, 1e-3);
    EXPECT_NEAR(b.yMax, c.expected.yMax, 1e-3);
  }
}

TEST_F(DisplayTest, InsertionOrderIsDrawOrderAndReinsertingMovesToTheTop) {
  auto g = engine::newGroup(nullptr);
  auto other = engine::newGroup(nullptr);
  auto a = engine::newRect(g, 0, 0, 1, 1);
  auto b = engine::newRect(g, 0, 0, 1, 1);
  auto c = engine::newRect(g, 0, 0, 1, 1);
  // Names the children by identity in list order, back to front; an object that is none of the
  // three shows as "?".
  auto order = [&](const GroupPtr& group) {
    std::string s;
    for (const auto& ch : group->children()) s += ch == a ? "a" : ch == b ? "b" : ch == c ? "c" : "?";
    return s;
  };
  EXPECT_EQ(order(g), "abc");
  g->insert(a);
  EXPECT_EQ(order(g), "bca");
  b->toFront();
  EXPECT_EQ(order(g), "cab");
  g->insert(0, b);
  EXPECT_EQ(order(g), "bca");
  // insert takes c out of g's list while its argument refers to a slot of that very list, so the
  // child must be held before the list changes.
  other->insert(g->child(1));  // a reference into g's own list
  EXPECT_EQ(order(g), "ba");
  EXPECT_EQ(order(other), "c");
  EXPECT_EQ(c->parent(), other.get());

  // A group put into itself, or into a group it already holds, would close a loop in the tree.
  // Both such calls change nothing: other keeps c and g, g keeps b and a.
  g->insert(g);
  other->insert(g);
  g->insert(other);  // other now holds g: g cannot hold other
  EXPECT_EQ(other->numChildren(), 2u);
  EXPECT_EQ(g->numChildren(), 2u);
  EXPECT_EQ(g->parent(), other.get());
}

TEST_F(DisplayTest, RemoveSelfTakesTheWholeTreeOffForGood) {
  const std::size_t before = engine::liveDisplayObjectCount();
  std::weak_ptr<engine::DisplayObject> weakChild;
  {
    auto g = engine::newGroup(nullptr);
    auto inner = engine::newGroup(g);
    auto child = engine::newRect(inner, 0, 0, 5, 5);
    weakChild = child;
    // Listeners and a running tween are what could still act on the child, or keep it alive, after
    // its removal.
    child->touch.add("t", [](const engine::TouchEvent&) { return true; });
    child->collision.add("c", [](const engine::CollisionEvent&) { return false; });
    engine::TweenDef def;
    def.x = 100;
    const auto tween = rt().tweens().to(child, def);
    EXPECT_EQ(engine::liveDisplayObjectCount(), before + 3);

    g->removeSelf();
    EXPECT_TRUE(g->removed());
    EXPECT_TRUE(inner->removed());
    EXPECT_TRUE(child->removed());
    EXPECT_TRUE(child->touch.empty());
    EXPECT_TRUE(child->collision.empty());
    EXPECT_FALSE(rt().tweens().isRunning(tween));
    EXPECT_EQ(g->parent(), nullptr);
    EXPECT_EQ(rt().stage()->numChildren(), 1u) << "only the scenes' layer is left";

    g->removeSelf();  // again: nothing
    rt().stage()->insert(g);
    EXPECT_EQ(g->parent(), nullptr) << "a removed object never comes back";
  }
  // The block's own pointers are gone, so expiry shows that no tween, listener or child list still
  // held the child.
  EXPECT_TRUE(weakChild.expired());
  EXPECT_EQ(engine::liveDisplayObjectCount(), before);
}

TEST_F(DisplayTest, ImagesTakeTheirFileSizeAndAMissingImageIsFatal) {
  auto i = engine::newImage(nullptr, "images/box.png");
  EXPECT_EQ(i->width, 20);
  EXPECT_EQ(i->height, 10);
  try {
    engine::newImage(nullptr, "images/missing.png");
    FAIL() << "no error";
  } catch (const engine::FatalError& e) {
    EXPECT_NE(std::string(e.what()).find("images/missing.png"), std::string::npos) << e.what();
  }
  EXPECT_THROW(engine::newImageSheet("images/none.png", {10, 10, 4}), engine::FatalError);
  // A frame width of 0 is refused although the sheet's file exists.
  EXPECT_THROW(engine::newImageSheet("images/sheet.png", {0, 10, 4}), engine::FatalError);
}

class SpriteTest : public DisplayTest {
 protected:
  // Makes a stopped sprite. A sequence gives name, first frame, frame count, total time in ms and
  // loop count: "run" shows each frame for 400 / 4 = 100 ms and repeats, "once" plays frames 2 and
  // 3 a single time, "fast" has no time.
  std::shared_ptr<engine::Sprite> make() {
    auto sheet = engine::newImageSheet("images/sheet.png", {10, 10, 4});
    auto s = engine::newSprite(nullptr, sheet,
                               {{"run", 1, 4, 400, 0}, {"once", 2, 2, 200, 1}, {"fast", 1, 4, 0, 0}});
    s->spriteEvents.add("log", [this](const engine::SpriteEvent& e) {
      const int frame = static_cast<engine::Sprite&>(*e.target).frame();
      // An entry is game frame, phase and sprite frame, as in "7 next 2".
      log.push_back(std::to_string(rt().frame()) + " " + e.phase + " " + std::to_string(frame));
      return false;
    });
    return s;
  }
  std::vector<std::string> log;
};

TEST_F(SpriteTest, ASequenceWithoutLoopCountRepeats) {
  auto s = make();
  EXPECT_EQ(s->width, 10);
  EXPECT_EQ(s->sequence(), "run");
  EXPECT_FALSE(s->isPlaying());
  s->play();
  // The first step only announces "began". The changes follow 6 steps apart, at 7, 13 and 19, and
  // the loop comes at 1 + 4 x 6 = 25.
  rt().steps(26);  // 100 ms a frame: 6 game frames each
  EXPECT_EQ(log, (std::vector<std::string>{"1 began 1", "7 next 2", "13 next 3", "19 next 4", "25 loop 1"}));
}

TEST_F(SpriteTest, ASequenceWithALoopCountEndsOnItsLastFrame) {
  auto s = make();
  s->setSequence("once");
  EXPECT_EQ(s->frame(), 2);
  s->play();
  // The last frame keeps its full 100 ms, so "ended" comes at 13 rather than 7, and the remaining
  // steps add nothing.
  rt().steps(30);
  EXPECT_EQ(log, (std::vector<std::string>{"1 began 2", "7 next 3", "13 ended 3"}));
  EXPECT_FALSE(s->isPlaying());
  log.clear();
  s->play();  // played out: starts over
  rt().steps(1);
  EXPECT_EQ(log, (std::vector<std::string>{"31 began 2"}));
}

TEST_F(SpriteTest, PauseHoldsTheFrameAndSetSequenceStopsAtTheFirstFrame) {
  auto s = make();
  s->setSequence("fast");  // no time: a frame per game frame
  s->play();
  rt().steps(3);
  EXPECT_EQ(s->frame(), 3);
  s->pause();
  rt().steps(10);
  EXPECT_EQ(s->frame(), 3);
  s->play();
  // The first step after play() starts again on the held frame 3; the second moves on to 4.
  rt().steps(2);
  EXPECT_EQ(s->frame(), 4);
  // An unknown name leaves the current sequence in place.
  s->setSequence("nothing like it");
  EXPECT_EQ(s->sequence(), "fast");
  s->setSequence("once");
  EXPECT_FALSE(s->isPlaying());
  EXPECT_EQ(s->frame(), 2);
}

TEST_F(SpriteTest, ASpriteRemovedFromItsOwnEventStopsQuietly) {
  auto s = make();
  // Added after "log", so the event that triggers the removal is still logged; the changes due at
  // 13 and 19 are not.
  s->spriteEvents.add("remove", [](const engine::SpriteEvent& e) {
    if (e.phase == "next") e.target->removeSelf();
    return false;
  });
  s->play();
  rt().steps(20);
  EXPECT_TRUE(s->removed());
  EXPECT_FALSE(s->isPlaying());
  EXPECT_EQ(log, (std::vector<std::string>{"1 began 1", "7 next 2"}));
}

}  // namespace
}  // namespace enginetest
