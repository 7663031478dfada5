// One physics step of a level-sized world (50 static boxes, 10 dynamic ones bouncing about) through the
// engine's world, with bodies following their objects and contact events dispatched, beside a bare Box2D
// world of the same bodies, so the wrapper's own cost can be read off. The goal: at most 1.2 times the
// bare step.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <memory>
#include <vector>

#include "engine/display.h"
#include "engine/physics.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;
constexpr int kKickEvery = 45;  // steps; keeps the dynamic boxes awake and colliding, as a player would

struct Box {
  float x, y, w, h;
  bool dynamic;
};

// A level of 570 x 320: a floor of tiles, ledges, walls, and ten boxes dropped over them.
std::vector<Box> level() {
  std::vector<Box> boxes;
  for (int i = 0; i < 20; ++i) boxes.push_back({14.25f + 28.5f * float(i), 306, 28.5f, 28, false});
  for (int i = 0; i < 24; ++i)
    boxes.push_back({60 + 36.0f * float(i % 12), 150.0f + 80.0f * float(i / 12), 36, 12, false});
  for (int i = 0; i < 6; ++i)
    boxes.push_back({i < 3 ? 4.0f : 566.0f, 40.0f + 90.0f * float(i % 3), 8, 90, false});
  for (int i = 0; i < 10; ++i)
    boxes.push_back({40 + 50.0f * float(i), 20.0f + 9.0f * float(i % 3), 16, 20, true});
  return boxes;
}

b2Vec2 kick(int step, int i) {
  return b2Vec2(float((step / kKickEvery + i) % 5 - 2) * 2.0f, -6.0f);
}

void BM_EngineWorldStep(benchmark::State& state) {
  auto view = std::make_shared<engine::Group>();
  engine::PhysicsWorld world;
  world.start();
  std::vector<std::shared_ptr<engine::Rect>> dynamics;
  std::size_t events = 0;
  for (const Box& b : level()) {
    auto r = std::make_shared<engine::Rect>(b.w, b.h);
    r->x = b.x;
    r->y = b.y;
    view->insert(r);
    engine::BodyDef def;
    def.type = b.dynamic ? engine::BodyType::Dynamic : engine::BodyType::Static;
    def.isFixedRotation = b.dynamic;
    world.addBody(r, def);
    if (b.dynamic) {
      r->collision.add("count", [&events](const engine::CollisionEvent&) {
        ++events;
        return false;
      });
      dynamics.push_back(r);
    }
  }
  int step = 0;
  for (auto _ : state) {
    if (step % kKickEvery == 0) {
      for (std::size_t i = 0; i < dynamics.size(); ++i) {
        const b2Vec2 v = kick(step, int(i));
        dynamics[i]->body()->setLinearVelocity(v.x * engine::kUnitsPerMetre, v.y * engine::kUnitsPerMetre);
      }
    }
    world.step(kDt);
    ++step;
  }
  benchmark::DoNotOptimize(events);
  state.counters["events/step"] = benchmark::Counter(double(events) / double(step));
  world.stop();
  view->removeSelf();
}
BENCHMARK(BM_EngineWorldStep);

void BM_BareBox2dStep(benchmark::State& state) {
  b2World world(b2Vec2(0, engine::kGravity));
  std::vector<b2Body*> dynamics;
  for (const Box& b : level()) {
    b2BodyDef bd;
    bd.type = b.dynamic ? b2_dynamicBody : b2_staticBody;
    bd.position.Set(b.x / engine::kUnitsPerMetre, b.y / engine::kUnitsPerMetre);
    bd.fixedRotation = b.dynamic;
    b2Body* body = world.CreateBody(&bd);
    b2PolygonShape shape;
    shape.SetAsBox(b.w / 2 / engine::kUnitsPerMetre, b.h / 2 / engine::kUnitsPerMetre);
    b2FixtureDef fd;
    fd.shape = &shape;
    fd.density = 1.0f;
    fd.friction = 0.3f;
    body->CreateFixture(&fd);
    if (b.dynamic) dynamics.push_back(body);
  }
  int step = 0;
  for (auto _ : state) {
    if (step % kKickEvery == 0) {
      for (std::size_t i = 0; i < dynamics.size(); ++i) dynamics[i]->SetLinearVelocity(kick(step, int(i)));
    }
    world.Step(kDt, 8, 3);
    ++step;
  }
}
BENCHMARK(BM_BareBox2dStep);

}  // namespace
