// One frame of play of each level (delivery, timers, tweens, sprites, the frame update, the physics step and
// the contact rules: the runtime's whole step, headless), beside a bare Box2D step of the same bodies, timed
// frame by frame in turn so that a busy machine weighs on both alike. Goal: at most 1.3 times the bare step.
//
// The bare world mirrors the level's: the same boxes, types, densities, frictions, bounces, sensors, gravity
// scales and positions, built when the level goes live. Before each bare step it takes up the bodies the
// level has added or removed since, and the velocities of the moving ones; a static body the game has moved
// (the items bob, a broken brick shakes the blocks), or a moving one that has drifted more than a quarter of
// a unit from its twin, is put where its twin is. So both step alike worlds the same number of times.
//
// Those moves are what a game written on bare Box2D would do too (SetTransform, a broad-phase update each).
// They are timed apart: "bare" is the step alone, "bare_moves" the step and the moves of that frame. So is
// the one-way rule of the platforms, written as such a game would write it (a pre-solve that compares the two
// boxes): without it the player's twin would be put back inside the platforms it jumps through.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <cmath>
#include <memory>
#include <unordered_map>
#include <vector>

#include "bench_support.h"
#include "engine/physics.h"
#include "level/tags.h"

namespace {

constexpr float kDegreesPerRadian = 180.0f / b2_pi;
constexpr float kDriftUnits = 0.25f;

b2BodyType toBox2d(engine::BodyType t) {
  switch (t) {
    case engine::BodyType::Dynamic:
      return b2_dynamicBody;
    case engine::BodyType::Kinematic:
      return b2_kinematicBody;
    case engine::BodyType::Static:
      break;
  }
  return b2_staticBody;
}

/// A bare Box2D world that follows the bodies of a scene's view.
class BareMirror : b2ContactListener {
 public:
  /// `player`: the object whose twin passes up through the ground's bodies.
  explicit BareMirror(const engine::DisplayObject* player)
      : world_(b2Vec2(0, engine::kGravity)), player_(player) {
    world_.SetContactListener(this);
  }

  /// Adds the bodies new since the last call, drops the gone ones and matches velocities. Gives the
  /// microseconds spent moving bodies.
  double sync(const engine::GroupPtr& view) {
    ++generation_;
    movesUs_ = 0;
    bench::forEachObject(view, [&](const engine::ObjectPtr& o) {
      engine::Body* body = o->body();
      if (!body || o->removed()) return;
      auto it = twins_.find(o.get());
      if (it == twins_.end() || it->second.object.lock() != o || it->second.body != body) {
        if (it != twins_.end()) world_.DestroyBody(it->second.b2);
        it = twins_.insert_or_assign(o.get(), Twin{o, body, create(*o, *body), 0}).first;
        const game::ObjectTags* tags = game::tagsOf(o.get());
        it->second.b2->GetUserData().pointer =
            o.get() == player_ ? kPlayer : (tags && tags->isGround ? kGround : 0);
      }
      Twin& t = it->second;
      t.seen = generation_;
      follow(*o, *body, t.b2);
    });
    for (auto it = twins_.begin(); it != twins_.end();) {
      if (it->second.seen != generation_) {
        world_.DestroyBody(it->second.b2);
        it = twins_.erase(it);
      } else {
        ++it;
      }
    }
    return movesUs_;
  }

  void step(float dt) { world_.Step(dt, 8, 3); }
  std::size_t bodies() const { return twins_.size(); }

 private:
  struct Twin {
    std::weak_ptr<engine::DisplayObject> object;
    const engine::Body* body;
    b2Body* b2;
    std::uint64_t seen;
  };

  static constexpr std::uintptr_t kPlayer = 1, kGround = 2;
  static constexpr float kOneWayMargin = 2;  // content units, as the level's rule

  // The player stands on a ground body only from above: its feet within the margin below the body's top.
  void PreSolve(b2Contact* contact, const b2Manifold*) override {
    b2Fixture* a = contact->GetFixtureA();
    b2Fixture* b = contact->GetFixtureB();
    if (a->GetBody()->GetUserData().pointer == kGround) std::swap(a, b);
    if (a->GetBody()->GetUserData().pointer != kPlayer || b->GetBody()->GetUserData().pointer != kGround)
      return;
    b2AABB feet, top;
    a->GetShape()->ComputeAABB(&feet, a->GetBody()->GetTransform(), 0);
    b->GetShape()->ComputeAABB(&top, b->GetBody()->GetTransform(), 0);
    contact->SetEnabled(feet.upperBound.y < top.lowerBound.y + kOneWayMargin / engine::kUnitsPerMetre);
  }

  b2Body* create(const engine::DisplayObject& o, const engine::Body& body) {
    b2BodyDef bd;
    bd.type = toBox2d(body.type());
    bd.position.Set(o.x / engine::kUnitsPerMetre, o.y / engine::kUnitsPerMetre);
    bd.angle = o.rotation / kDegreesPerRadian;
    bd.fixedRotation = body.isFixedRotation();
    bd.gravityScale = body.gravityScale();
    const auto [vx, vy] = body.linearVelocity();
    bd.linearVelocity.Set(vx / engine::kUnitsPerMetre, vy / engine::kUnitsPerMetre);
    b2Body* b = world_.CreateBody(&bd);
    const engine::BoxShape box = body.box();
    b2PolygonShape shape;
    shape.SetAsBox(std::max(box.halfWidth / engine::kUnitsPerMetre, 0.5f * b2_linearSlop),
                   std::max(box.halfHeight / engine::kUnitsPerMetre, 0.5f * b2_linearSlop),
                   b2Vec2(box.x / engine::kUnitsPerMetre, box.y / engine::kUnitsPerMetre),
                   box.angle / kDegreesPerRadian);
    b2FixtureDef fd;
    fd.shape = &shape;
    fd.density = body.density();
    fd.friction = body.friction();
    fd.restitution = body.bounce();
    fd.isSensor = body.isSensor();
    b->CreateFixture(&fd);
    return b;
  }

  void follow(const engine::DisplayObject& o, const engine::Body& body, b2Body* b) {
    if (b->GetFixtureList()->IsSensor() != body.isSensor()) b->GetFixtureList()->SetSensor(body.isSensor());
    if (b->GetGravityScale() != body.gravityScale()) b->SetGravityScale(body.gravityScale());
    if (b->IsFixedRotation() != body.isFixedRotation()) b->SetFixedRotation(body.isFixedRotation());
    const b2Vec2 at(o.x / engine::kUnitsPerMetre, o.y / engine::kUnitsPerMetre);
    const b2Vec2 d = b->GetPosition() - at;
    const float angle = o.rotation / kDegreesPerRadian;
    const bool still = body.type() == engine::BodyType::Static;
    if (still ? (d.x != 0 || d.y != 0 || b->GetAngle() != angle)
              : (d.Length() * engine::kUnitsPerMetre > kDriftUnits ||
                 std::fabs(b->GetAngle() - angle) > 0.01f)) {
      const auto t0 = bench::Clock::now();
      b->SetTransform(at, angle);
      movesUs_ += bench::microsSince(t0);
    }
    if (body.type() == engine::BodyType::Static) return;
    const auto [vx, vy] = body.linearVelocity();
    b->SetLinearVelocity(b2Vec2(vx / engine::kUnitsPerMetre, vy / engine::kUnitsPerMetre));
  }

  b2World world_;
  const engine::DisplayObject* player_;
  std::unordered_map<const engine::DisplayObject*, Twin> twins_;
  std::uint64_t generation_ = 0;
  double movesUs_ = 0;
};

struct Samples {
  std::vector<double> game, bare, bareMoves;
};

// One play of the level, each frame timed beside a bare step of its mirror.
int playTimed(bench::LevelPlay& play, Samples& out, std::size_t* bodies, double* total) {
  const float dt = 1.0f / static_cast<float>(play.rt().metrics().fps);
  std::unique_ptr<BareMirror> mirror;
  engine::GroupPtr view;
  return play.play([&](auto&& stepOnce) {
    if (!mirror) {
      const auto level = play.state();
      mirror = std::make_unique<BareMirror>(level ? level->player.get() : nullptr);
      view = play.rt().scenes().currentScene()->view();
    }
    const double moves = mirror->sync(view);
    *bodies = std::max(*bodies, mirror->bodies());
    auto t0 = bench::Clock::now();
    stepOnce();
    const double g = bench::microsSince(t0);
    t0 = bench::Clock::now();
    mirror->step(dt);
    const double b = bench::microsSince(t0);
    out.game.push_back(g);
    out.bare.push_back(b);
    out.bareMoves.push_back(b + moves);
    *total += g;
  });
}

void report(benchmark::State& state, const std::string& prefix, const Samples& s) {
  const double g50 = bench::percentile(s.game, 0.5), g99 = bench::percentile(s.game, 0.99);
  const double b50 = bench::percentile(s.bare, 0.5), b99 = bench::percentile(s.bare, 0.99);
  state.counters[prefix + "p50_us"] = g50;
  state.counters[prefix + "p99_us"] = g99;
  state.counters[prefix + "bare_p50_us"] = b50;
  state.counters[prefix + "bare_p99_us"] = b99;
  state.counters[prefix + "x_p50"] = b50 > 0 ? g50 / b50 : 0;
  state.counters[prefix + "x_p99"] = b99 > 0 ? g99 / b99 : 0;
  const double m50 = bench::percentile(s.bareMoves, 0.5), m99 = bench::percentile(s.bareMoves, 0.99);
  state.counters[prefix + "bare_moves_p50_us"] = m50;
  state.counters[prefix + "bare_moves_p99_us"] = m99;
  state.counters[prefix + "x_moves_p50"] = m50 > 0 ? g50 / m50 : 0;
  state.counters[prefix + "x_moves_p99"] = m99 > 0 ? g99 / m99 : 0;
}

/// Each iteration: a fresh process state (the first play, with its loads), then a second play of the same
/// inputs. The time column is the second play's frames.
void BM_FrameOfPlay(benchmark::State& state) {
  const int level = static_cast<int>(state.range(0));
  Samples first, again;
  std::size_t bodies = 0;
  bool fromReplay = false;
  int frames = 0, firstFrames = 0;
  for (auto _ : state) {
    bench::QuietStdout quiet;
    bench::LevelPlay play(level);
    fromReplay = play.fromReplay();
    double unused = 0, total = 0;
    firstFrames = playTimed(play, first, &bodies, &unused);
    frames = playTimed(play, again, &bodies, &total);
    state.SetIterationTime(total / 1e6);
  }
  state.counters["frames"] = frames;
  state.counters["first_frames"] = firstFrames;
  state.counters["bodies"] = static_cast<double>(bodies);
  report(state, "", again);
  report(state, "first_", first);
  state.SetLabel(fromReplay ? "replay" : "scripted");
}
BENCHMARK(BM_FrameOfPlay)->DenseRange(1, 20)->Iterations(4)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
