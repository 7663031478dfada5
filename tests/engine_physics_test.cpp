// The physics world as the game uses it: bodies following objects, contact events and their order, removal
// inside events, the world's lifecycle and repeatable stepping.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/display.h"
#include "engine/physics.h"

namespace {

using engine::BodyDef;
using engine::BodyType;
using engine::BoxShape;
using engine::CollisionEvent;
using engine::ContactPhase;
using engine::DisplayObject;
using engine::ObjectPtr;
using engine::PreCollisionEvent;

// Step counts in these tests read as time at this rate: 60 steps are one second, 30 are half a
// second.
constexpr float kDt = 1.0f / 60.0f;

// Changes only the type and leaves every other BodyDef field at its default. A BodyDef left
// untouched gives a static body, which is what grounds and platforms here use.
BodyDef dynamicDef() {
  BodyDef d;
  d.type = BodyType::Dynamic;
  return d;
}

/// A world on a view group at (0, 0), as a scene has it.
class EnginePhysicsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    view_ = std::make_shared<engine::Group>();
    world_.start();
  }
  // The world is stopped while the objects still exist, so their bodies are gone before the group
  // is removed.
  void TearDown() override {
    world_.stop();
    view_->removeSelf();
  }

  // Makes an object without a body. Tests call it directly when the object needs an anchor set
  // before its body is made, belongs in another world, or should be refused. With the default
  // anchor, x and y are the centre, so y 200 and height 10 put the top edge at 195.
  std::shared_ptr<engine::Rect> rect(float x, float y, float w, float h) {
    auto r = std::make_shared<engine::Rect>(w, h);
    r->x = x;
    r->y = y;
    view_->insert(r);
    return r;
  }
  // Adds the body to world_ only, and a refusal fails the test at once. Without a def the body is
  // static.
  std::shared_ptr<engine::Rect> body(float x, float y, float w, float h, const BodyDef& def = {}) {
    auto r = rect(x, y, w, h);
    EXPECT_TRUE(world_.addBody(r, def));
    return r;
  }
  void steps(int n) {
    for (int i = 0; i < n; ++i) world_.step(kDt);
  }

  // Declared before world_, so it is destroyed after it: members go in reverse order.
  engine::GroupPtr view_;
  engine::PhysicsWorld world_;
};

// The pointers serve only for identity checks and do not keep the objects alive, so a test must
// hold its own shared pointers while it compares them.
struct Seen {
  ContactPhase phase;
  DisplayObject* self;
  DisplayObject* other;
};

// Records every contact event of `object` into `log`.
void record(const ObjectPtr& object, std::vector<Seen>& log) {
  // The listener keeps a reference to log, so log must outlive every step that can still deliver
  // an event to this object.
  object->collision.add("record", [&log](const CollisionEvent& e) {
    log.push_back(Seen{e.phase, e.self.get(), e.other.get()});
    return false;
  });
}

TEST_F(EnginePhysicsTest, OneWayPlatformLetsABoxThroughFromBelowAndCarriesItFromAbove) {
  auto platform = body(200, 200, 200, 10);  // top at 195
  auto box = body(200, 300, 20, 20, dynamicDef());
  const float platformTop = 195;
  int disabledSteps = 0;
  box->preCollision.add("oneWay", [&](const PreCollisionEvent& e) {
    // y grows downward, so self->y + 10 is the bottom edge of the 20-unit box. While it is below
    // 197 the box is still coming up through the platform and the contact is switched off. The 2
    // units of slack keep a landed box, whose bottom rests near 195, from being let through.
    if (e.self->y + 10 > platformTop + 2) {
      e.contact->setEnabled(false);
      ++disabledSteps;
    }
    return false;
  });
  // Each event stores the disabled count at that moment, so the checks can tell a pass-through
  // from a landing: the count is above zero at the first end and already final at the second
  // begin.
  struct Entry {
    ContactPhase phase;
    int disabledSoFar;
    float bottom;
  };
  std::vector<Entry> log;
  box->collision.add("log", [&](const CollisionEvent& e) {
    EXPECT_EQ(e.other.get(), platform.get());
    log.push_back(Entry{e.phase, disabledSteps, e.self->y + 10});
    return false;
  });
  // Negative is upward. To clear the platform the bottom has to rise from 310 to above 195, more
  // than 115 units, before gravity brings the box back down.
  box->body()->setLinearVelocity(0, -400);
  steps(240);

  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[0].phase, ContactPhase::Began);
  EXPECT_EQ(log[1].phase, ContactPhase::Ended);
  EXPECT_EQ(log[2].phase, ContactPhase::Began);
  EXPECT_GT(log[1].disabledSoFar, 0) << "the way up went through a disabled contact";
  EXPECT_LT(log[1].bottom, platformTop) << "the end came above the platform";
  EXPECT_EQ(log[2].disabledSoFar, disabledSteps) << "landing is never disabled";
  EXPECT_NEAR(box->y + 10, platformTop, 0.5f);
  auto [vx, vy] = box->body()->linearVelocity();
  EXPECT_NEAR(vx, 0, 0.01f);
  EXPECT_NEAR(vy, 0, 0.01f);
}

TEST_F(EnginePhysicsTest, SensorReportsBeginAndEndOnBothSidesWithoutStoppingTheBox) {
  BodyDef sensorDef;
  sensorDef.isSensor = true;
  auto sensor = body(100, 100, 40, 40, sensorDef);
  // The sensor spans y 80 to 120. The box's bottom starts at 5 and its top at -5, so it touches
  // after falling 75 units and leaves after 125, both within the second stepped below.
  auto box = body(100, 0, 10, 10, dynamicDef());
  std::vector<Seen> sensorLog, boxLog;
  record(sensor, sensorLog);
  record(box, boxLog);
  steps(60);  // one second of free fall: 147 units, well past the sensor

  ASSERT_EQ(sensorLog.size(), 2u);
  EXPECT_EQ(sensorLog[0].phase, ContactPhase::Began);
  EXPECT_EQ(sensorLog[1].phase, ContactPhase::Ended);
  EXPECT_EQ(sensorLog[0].other, box.get());
  ASSERT_EQ(boxLog.size(), 2u);
  EXPECT_EQ(boxLog[0].other, sensor.get());
  // After exactly one second of free fall the speed equals the acceleration in units, so any
  // braking by the sensor would show up here.
  EXPECT_NEAR(box->body()->linearVelocity().second, engine::kGravity * engine::kUnitsPerMetre, 1.0f);
}

TEST_F(EnginePhysicsTest, AnObjectRemovedInsideABeginEventIsNamedByNoLaterEvent) {
  // Two boxes land on the ground in the same step; the first begin the ground hears removes one object.
  enum class Removes { Other, Self };
  for (Removes which : {Removes::Other, Removes::Self}) {
    SCOPED_TRACE(which == Removes::Other ? "removes the other" : "removes itself");
    auto ground = body(100, 100, 200, 10);
    // Both boxes start with their bottoms at 85, 10 units above the ground's top at 95. Equal
    // heights make them land in the same step, which leaves a second begin event pending when the
    // first handler removes an object.
    auto a = body(60, 80, 10, 10, dynamicDef());
    auto b = body(140, 80, 10, 10, dynamicDef());
    std::vector<Seen> log;  // every object's events, in delivery order
    for (const auto& o : {ground, a, b}) {
      o->collision.add("log", [&log](const CollisionEvent& e) {
        log.push_back(Seen{e.phase, e.self.get(), e.other.get()});
        return false;
      });
    }
    DisplayObject* removed = nullptr;
    std::size_t removedAt = 0, countInside = 0;
    ground->collision.add("remove", [&](const CollisionEvent& e) {
      // Acts on the first event only; later events of the ground must leave the recorded position
      // and counts alone.
      if (removed) return false;
      removed = which == Removes::Other ? e.other.get() : e.self.get();
      // Marks where later events start in the log. This relies on the ground's "log" listener,
      // added earlier, having already stored the current event, which rightly names the removed
      // object.
      removedAt = log.size();
      removed->removeSelf();
      countInside = world_.bodyCount();
      EXPECT_TRUE(removed->removed());
      return false;
    });

    // bodyCount covers this world, while liveBodyCount is engine-wide, so the second also shows
    // that the body itself was released and not merely dropped from the world's list.
    std::size_t before = world_.bodyCount(), liveBefore = engine::liveBodyCount();
    // Ends with the very step that delivered the event, so the counts below show the body gone as
    // soon as step returns. The limit of 120 keeps a missing contact from looping forever.
    for (int i = 0; i < 120 && !removed; ++i) world_.step(kDt);
    ASSERT_NE(removed, nullptr);
    EXPECT_EQ(countInside, before) << "the body stays until the step's events are done";
    EXPECT_EQ(world_.bodyCount(), before - 1);
    EXPECT_EQ(engine::liveBodyCount(), liveBefore - 1);
    EXPECT_EQ(removed->body(), nullptr);
    // Gives the removed body's contacts time to produce an end event, which must not name it.
    steps(30);
    for (std::size_t i = removedAt; i < log.size(); ++i) {
      EXPECT_NE(log[i].self, removed) << "event " << i;
      EXPECT_NE(log[i].other, removed) << "event " << i;
    }
    // Clears the remaining bodies so that the second case starts with an empty world.
    world_.stop();
    world_.start();
  }
}

TEST_F(EnginePhysicsTest, BodiesAreRefusedWhereTheyCannotBe) {
  struct Case {
    const char* name;
    bool started;
    bool removeFirst;
    bool hasBody;
    float width;
  };
  const Case cases[] = {
      {"a second body", true, false, true, 10},
      {"a removed object", true, true, false, 10},
      {"a stopped world", false, false, false, 10},
      {"an object without size", true, false, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    world_.stop();
    if (c.started) world_.start();
    auto r = rect(0, 0, c.width, 10);
    BodyDef staticDef;
    if (c.hasBody) {
      ASSERT_TRUE(world_.addBody(r, staticDef));
    }
    // Null unless the case gave the object a body. The refused call must leave this value as it
    // is, whether null or the first body.
    engine::Body* first = r->body();
    if (c.removeFirst) r->removeSelf();
    const std::size_t count = world_.bodyCount();
    testing::internal::CaptureStdout();
    EXPECT_FALSE(world_.addBody(r, dynamicDef()));
    EXPECT_NE(testing::internal::GetCapturedStdout(), "") << "one console line";
    EXPECT_EQ(r->body(), first);
    // The refused def asked for a dynamic body, so a type that is still static shows the first
    // body was not altered.
    if (first) {
      EXPECT_EQ(first->type(), BodyType::Static);
    }
    EXPECT_EQ(world_.bodyCount(), count);
  }
}

TEST_F(EnginePhysicsTest, StopEndsEveryBodyPauseHoldsThemAndStartBeginsEmpty) {
  auto ground = body(100, 200, 200, 10);
  auto box = body(100, 0, 10, 10, dynamicDef());
  // Taken with both bodies alive, so stop must bring it down by exactly two.
  const std::size_t live = engine::liveBodyCount();
  steps(10);
  world_.pause();
  EXPECT_FALSE(world_.isRunning());
  const float heldY = box->y;
  // Stepping a paused world must change nothing, hence the exact comparison of y.
  steps(10);
  EXPECT_EQ(box->y, heldY);
  // After a pause, start resumes with the same bodies. After a stop, further down, the same call
  // begins with none.
  world_.start();
  steps(1);
  EXPECT_GT(box->y, heldY);

  world_.stop();
  EXPECT_FALSE(world_.exists());
  EXPECT_EQ(world_.bodyCount(), 0u);
  EXPECT_EQ(engine::liveBodyCount(), live - 2);
  EXPECT_EQ(box->body(), nullptr);
  EXPECT_EQ(ground->body(), nullptr);

  world_.start();
  EXPECT_TRUE(world_.exists());
  EXPECT_EQ(world_.bodyCount(), 0u);
  EXPECT_TRUE(world_.addBody(box, dynamicDef())) << "the object may have a body again";
}

TEST_F(EnginePhysicsTest, AWorldCanBeRestartedOrDestroyedFromItsOwnContactEvent) {
  // A level that ends on a contact rebuilds itself, or its scene goes, while the world is still dispatching.
  enum class Then { Restart, Destroy };
  for (Then then : {Then::Restart, Then::Destroy}) {
    SCOPED_TRACE(then == Then::Restart ? "restart" : "destroy");
    // Held by pointer instead of using world_, so the handler can destroy it in the middle of
    // step. Bodies are therefore added by hand, because the body helper always uses world_.
    auto world = std::make_unique<engine::PhysicsWorld>();
    world->start();
    auto ground = rect(100, 100, 200, 10);
    auto a = rect(60, 80, 10, 10), b = rect(140, 80, 10, 10);
    ASSERT_TRUE(world->addBody(ground, {}));
    ASSERT_TRUE(world->addBody(a, dynamicDef()));
    ASSERT_TRUE(world->addBody(b, dynamicDef()));
    const std::size_t live = engine::liveBodyCount();
    int begins = 0;
    std::shared_ptr<engine::Rect> fresh;
    ground->collision.add("end", [&](const CollisionEvent&) {
      // Both boxes land in the same step, so a second begin may be waiting when the first is
      // handled. Counting before returning lets the test see whether it was still delivered.
      if (++begins > 1) return false;
      if (then == Then::Destroy) {
        // Runs inside a step call on this same world, so step must not touch the world's members
        // once its handlers return. The loop below stops on the null pointer.
        world.reset();
        return false;
      }
      world->stop();
      EXPECT_EQ(world->bodyCount(), 0u);
      EXPECT_EQ(ground->body(), nullptr) << "stopped at once";
      world->start();
      fresh = rect(100, 0, 10, 10);
      EXPECT_TRUE(world->addBody(fresh, dynamicDef())) << "a new world takes bodies at once";
      return false;
    });
    for (int i = 0; i < 60 && world; ++i) world->step(kDt);
    EXPECT_EQ(begins, 1) << "no event of the ended world after the first";
    EXPECT_EQ(a->body(), nullptr);
    EXPECT_EQ(b->body(), nullptr);
    if (then == Then::Restart) {
      EXPECT_EQ(world->bodyCount(), 1u);
      // Three bodies ended and fresh added one: live - 3 + 1.
      EXPECT_EQ(engine::liveBodyCount(), live - 2);
      EXPECT_GT(fresh->y, 30) << "the new world runs";
    } else {
      EXPECT_EQ(world, nullptr);
      EXPECT_EQ(engine::liveBodyCount(), live - 3);
    }
  }
}

TEST_F(EnginePhysicsTest, WorldsOfTwoScenesNeverMeet) {
  engine::PhysicsWorld other;
  other.start();
  auto mine = body(100, 100, 50, 50);
  // Placed at y 85 to 95, inside mine's 75 to 125, so the two would touch from the first step if
  // they shared a world.
  auto theirs = rect(100, 90, 10, 10);
  ASSERT_TRUE(other.addBody(theirs, dynamicDef()));
  std::vector<Seen> log;
  record(mine, log);
  record(theirs, log);
  for (int i = 0; i < 60; ++i) {
    world_.step(kDt);
    other.step(kDt);
  }
  EXPECT_TRUE(log.empty());
  EXPECT_GT(theirs->y, 150) << "it fell through a body of another world";
  // Asks the wrong world on purpose: theirs belongs to other, and the call must leave its body in
  // place.
  world_.removeBody(*theirs);
  EXPECT_NE(theirs->body(), nullptr) << "a world does not remove another world's body";
}

TEST_F(EnginePhysicsTest, AddingTheSameBodiesTwiceStepsToBitIdenticalPositions) {
  auto run = [this] {
    // Each run needs a freshly started world, since anything left from the run before could change
    // the solver's results.
    world_.stop();
    world_.start();
    std::vector<ObjectPtr> objects{body(285, 300, 570, 20)};
    for (int i = 0; i < 12; ++i) {
      // Spreads twelve boxes over five columns, 200 to 254.8, each 25 units higher than the last.
      // With the rotations and sideways speeds below, they tumble into one another, so a change in
      // contact order would alter the result.
      auto b = body(200 + 13.7f * float(i % 5), 250 - 25.0f * float(i), 12, 9, dynamicDef());
      b->rotation = 7.0f * float(i);
      b->body()->setLinearVelocity(float(i) - 6, 0);
      objects.push_back(b);
    }
    steps(300);
    std::vector<float> out;
    for (const auto& o : objects) out.insert(out.end(), {o->x, o->y, o->rotation});
    // Runs after the positions are copied, so the second run does not start among the first run's
    // objects.
    for (const auto& o : objects) o->removeSelf();
    return out;
  };
  const std::vector<float> first = run(), second = run();
  ASSERT_EQ(first.size(), second.size());
  // Compares bits, not values, so even 0.0 against -0.0 counts as a difference.
  EXPECT_EQ(std::memcmp(first.data(), second.data(), first.size() * sizeof(float)), 0);
}

TEST_F(EnginePhysicsTest, ABoxComesToRestOnTheShapeItsPlatformWasGiven) {
  struct Case {
    const char* name;
    float anchorX, anchorY;
    std::optional<BoxShape> box;
    // The top edge of the platform's shape. For its height of 20 at y 200: anchor 0.5 gives 190,
    // anchor 0 gives 200, anchor 1 gives 180. The offset box is centred at 215 with half height 5,
    // so 210.
    float restingTop;  // where the falling box's bottom comes to rest
  };
  // The platform object sits at (100, 200), 100 x 20.
  const Case cases[] = {
      {"centred rectangle", 0.5f, 0.5f, std::nullopt, 190},
      {"top-left anchor", 0, 0, std::nullopt, 200},
      {"bottom anchor", 0.5f, 1, std::nullopt, 180},
      {"box with an offset", 0.5f, 0.5f, BoxShape{50, 5, 0, 15, 0}, 210},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    world_.stop();
    world_.start();
    auto platform = rect(100, 200, 100, 20);
    // The anchors are set before addBody, so the body is made from the platform's final placement.
    platform->anchorX = c.anchorX;
    platform->anchorY = c.anchorY;
    BodyDef def;
    def.box = c.box;
    ASSERT_TRUE(world_.addBody(platform, def));
    // The platform's middle in x, where the box is dropped so that it lands flat. Anchor 0 spans
    // 100 to 200, so 100 + 0.5 * 100 = 150.
    const float px = 100 + (0.5f - c.anchorX) * 100;
    auto box = body(px, 100, 10, 10, dynamicDef());
    steps(180);
    EXPECT_NEAR(box->y + 5, c.restingTop, 0.5f);
    EXPECT_NEAR(box->x, px, 0.01f);
    platform->removeSelf();
    box->removeSelf();
  }
}

TEST_F(EnginePhysicsTest, MovingAnObjectMovesItsBodyAndKeepsItsVelocity) {
  auto box = body(100, 100, 10, 10, dynamicDef());
  BodyDef def;
  def.gravityScale = 0;
  def.type = BodyType::Dynamic;
  auto drifter = body(300, 100, 10, 10, def);
  drifter->body()->setLinearVelocity(60, 0);
  auto wall = body(400, 100, 10, 10);
  // A static body must ignore a velocity: the checks at the end expect it to read back as zero and
  // the wall to stay put.
  wall->body()->setLinearVelocity(100, 100);
  steps(1);
  // Changed between steps, after the bodies have already moved once. From x 0 at 60 units a second
  // without gravity, half a second gives the 30 checked below, which holds only if the move kept
  // the velocity.
  drifter->x = 0;
  drifter->rotation = 90;
  box->y = 20;
  steps(30);  // half a second
  EXPECT_NEAR(drifter->x, 30, 0.01f);
  EXPECT_NEAR(drifter->rotation, 90, 0.01f);
  EXPECT_NEAR(drifter->body()->linearVelocity().first, 60, 0.01f);
  EXPECT_LT(box->y, 80) << "fell from where it was put, not from where it was";
  EXPECT_EQ(wall->x, 400);
  EXPECT_EQ(wall->y, 100);
  EXPECT_EQ(wall->body()->linearVelocity(), std::make_pair(0.0f, 0.0f));
}

TEST_F(EnginePhysicsTest, ABodyThatFollowsItsObjectStaysWhereTheObjectIsPutAndGathersNoSpeed) {
  auto item = body(100, 100, 10, 10, dynamicDef());
  item->body()->setFollowsObject(true);
  auto loose = body(200, 100, 10, 10, dynamicDef());
  auto player = body(300, 100, 10, 10, dynamicDef());
  // The counterpart to item: it is also moved by position each frame but does not follow its
  // object, so gravity must go on building up its speed.
  player->body()->setLinearVelocity(0, -120);
  // The object is set on every frame, as a bob does; between two settings gravity has one step only.
  for (int i = 0; i < 600; ++i) {
    // A sawtooth: y climbs from 100 to about 93.15 over 48 steps, then jumps back to 100.
    const float y = 100 - 7 * static_cast<float>(i % 48) / 48;
    item->y = y;
    player->x = 300 + i;  // moved by position, as walking does
    steps(1);
    // Exact on purpose: the step must not write the body's own movement back to the object.
    ASSERT_EQ(item->y, y) << "step " << i;
    ASSERT_EQ(item->x, 100);
    ASSERT_LT(std::fabs(item->body()->linearVelocity().second), 5)
        << "one step's gravity at most, step " << i;
  }
  EXPECT_GT(loose->y, 100 + 1000) << "a body left alone falls";
  EXPECT_GT(player->body()->linearVelocity().second, 1000) << "one moved by position keeps its velocity";
  EXPECT_FALSE(loose->body()->followsObject());
  EXPECT_TRUE(item->body()->followsObject());
}

TEST_F(EnginePhysicsTest, FixedRotationCanBeSetAtAnyTime) {
  // A box landing half over a ledge's edge tips over unless its rotation is fixed.
  enum class Fix { Never, FromTheStart, InsidePreContact, InsideBeginEvent };
  struct Case {
    const char* name;
    Fix fix;
  };
  const Case cases[] = {{"never", Fix::Never},
                        {"from the start", Fix::FromTheStart},
                        {"inside the pre-contact handler", Fix::InsidePreContact},
                        {"inside the begin event", Fix::InsideBeginEvent}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    world_.stop();
    world_.start();
    body(100, 200, 100, 20);  // right edge at 150
    BodyDef def = dynamicDef();
    def.isFixedRotation = c.fix == Fix::FromTheStart;
    // The box spans x 145 to 165, so only 5 of its 20 units are over the ledge and its centre lies
    // beyond the edge. It falls 30 units before it lands and starts to tip.
    auto box = body(155, 150, 20, 20, def);
    box->preCollision.add("fix", [&](const PreCollisionEvent& e) {
      if (c.fix == Fix::InsidePreContact) e.self->body()->setFixedRotation(true);
      // Leaves out the begin-event case, because this handler can run before that event has set
      // the flag.
      if (c.fix != Fix::Never && c.fix != Fix::InsideBeginEvent) {
        EXPECT_TRUE(e.self->body()->isFixedRotation())
            << "at once, even where Box2D applies it after the step";
      }
      return false;
    });
    box->collision.add("fix", [&](const CollisionEvent& e) {
      if (c.fix == Fix::InsideBeginEvent) e.self->body()->setFixedRotation(true);
      return false;
    });
    steps(60);
    if (c.fix == Fix::Never) {
      EXPECT_GT(std::fabs(box->rotation), 10);
    } else {
      // Set during a step, it holds from the next one: the box keeps what it turned in that one step.
      EXPECT_NEAR(box->rotation, 0, c.fix == Fix::FromTheStart ? 0 : 5);
      EXPECT_TRUE(box->body()->isFixedRotation());
    }
  }
}

TEST_F(EnginePhysicsTest, DumpShowsTheBodyAsAdded) {
  BodyDef def;
  def.type = BodyType::Dynamic;
  // The first two values are half extents, so the dump shows 12 by 8 and not the object's 30 by
  // 30.
  def.box = BoxShape{6, 4, 1, 2, 0};
  def.density = 2;
  def.friction = 0.5f;
  def.bounce = 0.25f;
  def.gravityScale = 0.5f;
  auto r = body(0, 0, 30, 30, def);
  // Changed after the body was added, so the dump has to report the current state and not the
  // original def.
  r->body()->setSensor(true);
  // Compares the whole object, so a key added to or missing from dump fails here as well. The
  // fractions used are exact in binary, so float and double forms compare equal.
  EXPECT_EQ(r->body()->dump(), nlohmann::json({{"type", "dynamic"},
                                               {"width", 12},
                                               {"height", 8},
                                               {"sensor", true},
                                               {"density", 2},
                                               {"friction", 0.5f},
                                               {"bounce", 0.25f},
                                               {"gravityScale", 0.5f}}));
  // Without a box the shape takes the object's own size. This also pins the defaults of density 1
  // and friction 0.3.
  auto plain = body(0, 100, 30, 20);
  EXPECT_EQ(plain->body()->dump()["width"], 30);
  EXPECT_EQ(plain->body()->dump()["density"], 1);
  EXPECT_FLOAT_EQ(plain->body()->friction(), 0.3f);
}

}  // namespace
