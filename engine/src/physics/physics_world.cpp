// A scene's physics world on Box2D: bodies follow their display objects and the objects follow their bodies.
//
// Box2D works in metres with y pointing down here, like the display: gravity is +9.8 on y and a positive
// angle turns clockwise on screen, so rotation in degrees is the angle in radians times 180/pi and
// nothing is flipped.
#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "console_line.h"
#include "engine/physics.h"
#include "physics/physics_hooks.h"

namespace engine {

namespace {

constexpr int kVelocityIterations = 8;
constexpr int kPositionIterations = 3;
constexpr float kDegreesPerRadian = 180.0f / b2_pi;
// Box2D cannot make a box thinner than this (half size, metres); smaller boxes are widened to it.
constexpr float kMinHalfSize = 0.5f * b2_linearSlop;

std::size_t gLiveBodies = 0;

constexpr const char* kConsoleSource = "physics";

b2BodyType toBox2d(BodyType type) {
  switch (type) {
    case BodyType::Dynamic:
      return b2_dynamicBody;
    case BodyType::Kinematic:
      return b2_kinematicBody;
    case BodyType::Static:
      break;
  }
  return b2_staticBody;
}

const char* typeName(BodyType type) {
  switch (type) {
    case BodyType::Dynamic:
      return "dynamic";
    case BodyType::Kinematic:
      return "kinematic";
    case BodyType::Static:
      break;
  }
  return "static";
}

bool finite(float v) {
  return std::isfinite(v);
}

}  // namespace

std::size_t liveBodyCount() {
  return gLiveBodies;
}

namespace detail {

/// One body: the Box2D body, its one fixture, and what was last written to its object.
class BodyImpl final : public Body {
 public:
  BodyImpl(PhysicsWorld::Impl* world, const ObjectPtr& object, const BodyDef& def, BoxShape box)
      : world_(world),
        object_(object),
        raw_(object.get()),
        type_(def.type),
        box_(box),
        density_(def.density),
        friction_(def.friction),
        bounce_(def.bounce) {}

  BodyType type() const override { return type_; }
  void setLinearVelocity(float vx, float vy) override {
    if (!finite(vx) || !finite(vy)) return;
    // Box2D ignores it on static bodies: they stay where they are.
    body_->SetLinearVelocity(b2Vec2(vx / kUnitsPerMetre, vy / kUnitsPerMetre));
  }
  std::pair<float, float> linearVelocity() const override {
    const b2Vec2& v = body_->GetLinearVelocity();
    return {v.x * kUnitsPerMetre, v.y * kUnitsPerMetre};
  }
  void setGravityScale(float scale) override {
    if (!finite(scale)) return;
    body_->SetGravityScale(scale);
    body_->SetAwake(true);
  }
  float gravityScale() const override { return body_->GetGravityScale(); }
  void setFixedRotation(bool fixed) override;
  bool isFixedRotation() const override {
    return pendingFixedRotation_ >= 0 ? pendingFixedRotation_ == 1 : body_->IsFixedRotation();
  }
  void setSensor(bool sensor) override { fixture_->SetSensor(sensor); }
  bool isSensor() const override { return fixture_->IsSensor(); }
  void setFollowsObject(bool follows) override { follows_ = follows; }
  bool followsObject() const override { return follows_; }
  float density() const override { return density_; }
  float friction() const override { return friction_; }
  float bounce() const override { return bounce_; }
  BoxShape box() const override { return box_; }
  nlohmann::json dump() const override {
    return {{"type", typeName(type_)}, {"width", box_.halfWidth * 2},   {"height", box_.halfHeight * 2},
            {"sensor", isSensor()},    {"density", density_},           {"friction", friction_},
            {"bounce", bounce_},       {"gravityScale", gravityScale()}};
  }

  PhysicsWorld::Impl* world_;
  std::weak_ptr<DisplayObject> object_;
  DisplayObject* raw_;  // identity only; dereferenced only while object_ is alive
  BodyType type_;
  BoxShape box_;
  float density_, friction_, bounce_;
  b2Body* body_ = nullptr;
  b2Fixture* fixture_ = nullptr;
  float lastX_ = 0, lastY_ = 0, lastRotation_ = 0;  // what the world last wrote to the object
  bool pendingDestroy_ = false;
  bool follows_ = false;
  int pendingFixedRotation_ = -1;  // asked for while the world was locked
};

}  // namespace detail

using detail::BodyImpl;

class PhysicsWorld::Impl final {
 public:
  ~Impl() {
    retire();
    destroyRetired();
  }

  void start() {
    if (!current_) current_ = std::make_unique<Generation>(*this);
    running_ = true;
  }
  void pause() { running_ = false; }
  void stop() {
    running_ = false;
    retire();
    if (!busy_) destroyRetired();
  }
  bool isRunning() const { return running_ && current_; }
  bool exists() const { return current_ != nullptr; }
  std::size_t bodyCount() const { return current_ ? current_->bodies.size() : 0; }

  bool addBody(const ObjectPtr& object, const BodyDef& def) {
    if (!object) {
      consoleLine(kConsoleSource, "a body needs an object");
      return false;
    }
    if (object->body_) {
      consoleLine(kConsoleSource, "the object already has a body; a second one is refused");
      return false;
    }
    if (object->removed()) {
      consoleLine(kConsoleSource, "the object has been removed; no body is added");
      return false;
    }
    if (!current_) {
      consoleLine(kConsoleSource, "the physics world is not started; no body is added");
      return false;
    }
    b2World& world = current_->world;
    if (world.IsLocked()) {
      consoleLine(kConsoleSource, "bodies cannot be added inside the physics step");
      return false;
    }
    BoxShape box;
    if (def.box) {
      box = *def.box;
    } else {
      // The object's own rectangle, centred on its box centre, relative to its anchor point.
      const float w = object->width * std::fabs(object->xScale);
      const float h = object->height * std::fabs(object->yScale);
      box = BoxShape{w / 2, h / 2, (0.5f - object->anchorX) * w, (0.5f - object->anchorY) * h, 0};
    }
    if (!finite(box.halfWidth) || !finite(box.halfHeight) || !finite(box.x) || !finite(box.y) ||
        !finite(box.angle) || box.halfWidth <= 0 || box.halfHeight <= 0) {
      consoleLine(kConsoleSource, "refused a body of size " + std::to_string(box.halfWidth * 2) + " x " +
                                      std::to_string(box.halfHeight * 2));
      return false;
    }
    if (!finite(object->x) || !finite(object->y) || !finite(object->rotation)) {
      consoleLine(kConsoleSource, "refused a body on an object without a valid position");
      return false;
    }

    auto impl = std::make_unique<BodyImpl>(this, object, def, box);
    b2BodyDef bd;
    bd.type = toBox2d(def.type);
    bd.position.Set(object->x / kUnitsPerMetre, object->y / kUnitsPerMetre);
    bd.angle = object->rotation / kDegreesPerRadian;
    bd.fixedRotation = def.isFixedRotation;
    bd.gravityScale = def.gravityScale;
    bd.userData.pointer = reinterpret_cast<std::uintptr_t>(impl.get());
    impl->body_ = world.CreateBody(&bd);

    b2PolygonShape shape;
    shape.SetAsBox(std::max(box.halfWidth / kUnitsPerMetre, kMinHalfSize),
                   std::max(box.halfHeight / kUnitsPerMetre, kMinHalfSize),
                   b2Vec2(box.x / kUnitsPerMetre, box.y / kUnitsPerMetre), box.angle / kDegreesPerRadian);
    b2FixtureDef fd;
    fd.shape = &shape;
    fd.density = def.density;
    fd.friction = def.friction;
    fd.restitution = def.bounce;
    fd.isSensor = def.isSensor;
    fd.userData.pointer = reinterpret_cast<std::uintptr_t>(impl.get());
    impl->fixture_ = impl->body_->CreateFixture(&fd);

    impl->lastX_ = object->x;
    impl->lastY_ = object->y;
    impl->lastRotation_ = object->rotation;
    object->body_ = impl.get();
    current_->bodies.push_back(std::move(impl));
    ++gLiveBodies;
    return true;
  }

  void removeBody(BodyImpl& body) {
    if (body.pendingDestroy_) return;
    body.pendingDestroy_ = true;
    if (!busy_ && current_) sweep(*current_);  // during a step: after its events
  }

  void step(float dt) {
    if (!isRunning() || busy_ || !(dt > 0)) return;
    busy_ = true;
    // Handlers may stop the world and start a new one; this step finishes with the world it began with.
    Generation& g = *current_;
    sweepGone(g);
    for (auto& b : g.bodies) prepare(*b);
    g.world.Step(dt, kVelocityIterations, kPositionIterations);
    if (!g.retired) {
      for (auto& b : g.bodies) writeBack(*b);
    }
    dispatchEvents(g);
    busy_ = false;
    destroyRetired();
    if (current_) sweep(*current_);
    if (orphaned_) delete this;  // the scene went away during its own step
  }

  /// The PhysicsWorld that owned it is gone; this deletes itself when the running step returns.
  void orphan() {
    orphaned_ = true;
    stop();
  }
  bool busy() const { return busy_; }

 private:
  struct Event {
    ContactPhase phase;
    BodyImpl* a;
    BodyImpl* b;
  };

  /// One world from a start to its stop, with its bodies and the contacts of its running step.
  struct Generation final : b2ContactListener {
    explicit Generation(Impl& impl) : impl(impl), world(b2Vec2(0.0f, kGravity)) {
      world.SetContactListener(this);
    }
    void BeginContact(b2Contact* contact) override { impl.record(*this, ContactPhase::Began, contact); }
    void EndContact(b2Contact* contact) override { impl.record(*this, ContactPhase::Ended, contact); }
    void PreSolve(b2Contact* contact, const b2Manifold*) override { impl.preSolve(contact); }

    Impl& impl;
    b2World world;
    std::vector<std::unique_ptr<BodyImpl>> bodies;  // creation order: stepping never depends on addresses
    std::vector<Event> events;
    bool retired = false;  // stopped; destroyed once no step uses it
  };

  class ContactRef final : public Contact {
   public:
    explicit ContactRef(b2Contact* c) : c_(c) {}
    void setEnabled(bool enabled) override { c_->SetEnabled(enabled); }
    bool isEnabled() const override { return c_->IsEnabled(); }

   private:
    b2Contact* c_;
  };

  static BodyImpl* bodyOf(b2Fixture* f) { return reinterpret_cast<BodyImpl*>(f->GetUserData().pointer); }

  static bool gone(const BodyImpl& b) {
    return b.pendingDestroy_ || b.object_.expired() || b.raw_->removed();
  }

  void record(Generation& g, ContactPhase phase, b2Contact* contact) {
    // Box2D ends a body's contacts at once when it is destroyed; nobody hears of those. Outside a step it
    // reports nothing else.
    if (destroying_ || !busy_) return;
    g.events.push_back(Event{phase, bodyOf(contact->GetFixtureA()), bodyOf(contact->GetFixtureB())});
  }

  void preSolve(b2Contact* contact) {
    BodyImpl* a = bodyOf(contact->GetFixtureA());
    BodyImpl* b = bodyOf(contact->GetFixtureB());
    if (gone(*a) || gone(*b)) return;
    ContactRef ref(contact);
    if (!a->raw_->preCollision.empty())
      a->raw_->preCollision.dispatch(PreCollisionEvent{a->raw_, b->raw_, &ref});
    if (gone(*a) || gone(*b)) return;
    if (!b->raw_->preCollision.empty())
      b->raw_->preCollision.dispatch(PreCollisionEvent{b->raw_, a->raw_, &ref});
  }

  void dispatchEvents(Generation& g) {
    // Handlers may add bodies and remove them (marked, destroyed after the loop), or stop the world (every
    // body marked, the world kept until the loop ends): the buffered pointers stay valid throughout.
    for (std::size_t i = 0; i < g.events.size() && !g.retired; ++i) {
      const Event e = g.events[i];
      deliver(e.phase, *e.a, *e.b);
      deliver(e.phase, *e.b, *e.a);
    }
    g.events.clear();
  }

  static void deliver(ContactPhase phase, BodyImpl& self, BodyImpl& other) {
    if (gone(self) || gone(other) || self.raw_->collision.empty()) return;
    ObjectPtr s = self.object_.lock();
    ObjectPtr o = other.object_.lock();
    if (!s || !o) return;
    s->collision.dispatch(CollisionEvent{phase, std::move(s), std::move(o)});
  }

  // Moves bodies whose objects were moved by the game since the last step.
  static void prepare(BodyImpl& b) {
    if (b.pendingFixedRotation_ >= 0) {
      b.body_->SetFixedRotation(b.pendingFixedRotation_ == 1);
      b.pendingFixedRotation_ = -1;
    }
    DisplayObject& o = *b.raw_;
    if (b.follows_) {
      // Put back where the object is, at rest: gravity acts on it within one step only.
      b.body_->SetLinearVelocity(b2Vec2(0, 0));
      b.body_->SetAngularVelocity(0);
    } else if (o.x == b.lastX_ && o.y == b.lastY_ && o.rotation == b.lastRotation_) {
      return;
    }
    if (!finite(o.x) || !finite(o.y) || !finite(o.rotation)) return;
    b.body_->SetTransform(b2Vec2(o.x / kUnitsPerMetre, o.y / kUnitsPerMetre), o.rotation / kDegreesPerRadian);
    b.body_->SetAwake(true);
    b.lastX_ = o.x;
    b.lastY_ = o.y;
    b.lastRotation_ = o.rotation;
  }

  static void writeBack(BodyImpl& b) {
    if (b.type_ == BodyType::Static || b.follows_ || b.object_.expired()) return;
    DisplayObject& o = *b.raw_;
    const b2Vec2& p = b.body_->GetPosition();
    o.x = b.lastX_ = p.x * kUnitsPerMetre;
    o.y = b.lastY_ = p.y * kUnitsPerMetre;
    o.rotation = b.lastRotation_ = b.body_->GetAngle() * kDegreesPerRadian;
  }

  // Bodies whose objects were removed or freed since the last step.
  void sweepGone(Generation& g) {
    for (auto& b : g.bodies)
      if (gone(*b)) b->pendingDestroy_ = true;
    sweep(g);
  }

  void sweep(Generation& g) {
    if (std::none_of(g.bodies.begin(), g.bodies.end(), [](const auto& b) { return b->pendingDestroy_; }))
      return;
    destroying_ = true;
    std::erase_if(g.bodies, [&g](const std::unique_ptr<BodyImpl>& b) {
      if (!b->pendingDestroy_) return false;
      release(*b);
      g.world.DestroyBody(b->body_);
      return true;
    });
    destroying_ = false;
  }

  // Unhooks a body from its object: from here on the object has no body.
  static void release(BodyImpl& b) {
    if (!b.object_.expired() && b.raw_->body_ == &b) b.raw_->body_ = nullptr;
    --gLiveBodies;
  }

  // Ends the current world: its bodies leave their objects now; the world itself goes once no step uses it.
  void retire() {
    if (!current_) return;
    for (auto& b : current_->bodies) {
      b->pendingDestroy_ = true;
      release(*b);
    }
    current_->retired = true;
    retired_.push_back(std::move(current_));
  }

  void destroyRetired() {
    destroying_ = true;
    retired_.clear();  // b2World's destructor frees its bodies without contact callbacks
    destroying_ = false;
  }

  std::unique_ptr<Generation> current_;
  std::vector<std::unique_ptr<Generation>> retired_;
  bool running_ = false;
  bool busy_ = false;        // inside step(): Box2D's step or the events after it
  bool destroying_ = false;  // inside DestroyBody: its EndContacts are dropped
  bool orphaned_ = false;
};

void BodyImpl::setFixedRotation(bool fixed) {
  if (body_->GetWorld()->IsLocked()) {
    pendingFixedRotation_ = fixed ? 1 : 0;  // Box2D cannot change mass data inside its step
    return;
  }
  pendingFixedRotation_ = -1;
  body_->SetFixedRotation(fixed);
}

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}

PhysicsWorld::~PhysicsWorld() {
  if (impl_ && impl_->busy()) {
    // Destroyed from inside its own step's events: the step frees the world when it returns.
    impl_->orphan();
    impl_.release();
  }
}

void PhysicsWorld::start() {
  impl_->start();
}
void PhysicsWorld::pause() {
  impl_->pause();
}
void PhysicsWorld::stop() {
  impl_->stop();
}
bool PhysicsWorld::isRunning() const {
  return impl_->isRunning();
}
bool PhysicsWorld::exists() const {
  return impl_->exists();
}
bool PhysicsWorld::addBody(const ObjectPtr& object, const BodyDef& def) {
  return impl_->addBody(object, def);
}
void PhysicsWorld::removeBody(DisplayObject& object) {
  auto* b = static_cast<BodyImpl*>(object.body());
  if (b && b->world_ == impl_.get()) impl_->removeBody(*b);
}
std::size_t PhysicsWorld::bodyCount() const {
  return impl_->bodyCount();
}
void PhysicsWorld::step(float dt) {
  impl_->step(dt);
}  // must stay the last use of this: see ~PhysicsWorld

namespace detail {

void destroyBodyOf(DisplayObject& object) {
  if (auto* b = static_cast<BodyImpl*>(object.body())) b->world_->removeBody(*b);
}

}  // namespace detail

}  // namespace engine
