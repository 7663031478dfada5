// The screen shake, a broken brick's debris and the items' bob.
#include "level/actors.h"

#include <array>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/physics.h"
#include "engine/runtime.h"
#include "engine/tween.h"
#include "level/tags.h"

namespace game {
namespace {

constexpr int kShakeTicks = 5;
constexpr int kShakeTickMs = 60;
constexpr int kDebrisLaunchMs = 10;
constexpr float kDebrisGravityScale = 2;
constexpr int kDebrisRiseMin = -220, kDebrisRiseMax = -100;
constexpr int kMiddleDrift = 10;
constexpr float kPlayerDensity = 0.5f;
constexpr float kPlayerGravityScale = 2.4f;
constexpr float kBobHeight = 7;
constexpr int kBobMs = 400;

struct Piece {
  const char* image;
  float dx, dy;
  int direction;  // -1 left, +1 right, 0 the middle piece's small drift either way
};

// Later pieces are drawn over earlier ones.
constexpr std::array<Piece, 5> kPieces{{
    {"images/blockTile2.png", -10, -10, -1},
    {"images/blockTile3.png", 10, -10, 1},
    {"images/blockTile4.png", -10, 10, -1},
    {"images/blockTile1.png", 10, 10, 1},
    {"images/blockTile4.png", 0, 0, 0},
}};

int horizontalSpeed(int direction, std::pair<int, int> spread) {
  engine::System& system = engine::rt().system();
  const auto [low, high] = spread;
  if (direction < 0) return system.random(-high, -low);
  if (direction > 0) return system.random(low, high);
  return system.random(-kMiddleDrift, kMiddleDrift);
}

void shakeTick(const std::weak_ptr<engine::Group>& viewRef, int amplitude, int count) {
  // A shake that outlives its level never touches the removed view.
  auto view = viewRef.lock();
  if (!view || view->removed()) return;
  engine::System& system = engine::rt().system();
  system.vibrate();
  view->x += static_cast<float>(system.random(-amplitude, amplitude));
  view->y += static_cast<float>(system.random(-amplitude, amplitude));
  if (count == kShakeTicks) {
    view->x = 0;
    view->y = 0;
  }
}

}  // namespace

std::shared_ptr<engine::Sprite> newPlayer(const engine::GroupPtr& view, const engine::SheetPtr& sheet,
                                          const std::vector<engine::SequenceData>& sequences, float x,
                                          float y) {
  auto player = engine::newSprite(view, sheet, sequences);
  player->anchorX = 0.5f;
  player->anchorY = 1;
  player->x = x;
  player->y = y;
  return player;
}

bool addPlayerBody(engine::PhysicsWorld& world, const engine::ObjectPtr& player,
                   std::optional<float> friction) {
  engine::BodyDef def;
  def.type = engine::BodyType::Dynamic;
  def.box = kPlayerBox;
  def.density = kPlayerDensity;
  def.bounce = 0;
  if (friction) def.friction = *friction;
  if (!world.addBody(player, def)) return false;
  player->body()->setGravityScale(kPlayerGravityScale);
  return true;
}

void shakeScreen(const engine::GroupPtr& view, float amplitude) {
  const int a = static_cast<int>(std::lround(amplitude));
  engine::rt().timers().performWithDelay(
      kShakeTickMs,
      [ref = std::weak_ptr<engine::Group>(view), a](const engine::TimerEvent& event) {
        shakeTick(ref, a, event.count);
      },
      kShakeTicks);
}

void spawnDebris(const engine::GroupPtr& view, engine::PhysicsWorld& world, float x, float y,
                 std::pair<int, int> spread) {
  std::vector<std::weak_ptr<engine::DisplayObject>> pieces;
  for (const Piece& p : kPieces) pieces.push_back(engine::newImage(view, p.image, x + p.dx, y + p.dy));

  engine::rt().timers().performWithDelay(
      kDebrisLaunchMs, [pieces = std::move(pieces), &world, spread](const engine::TimerEvent&) {
        for (std::size_t i = 0; i < pieces.size(); ++i) {
          auto piece = pieces[i].lock();
          // The pieces go with their view, and `world` is good only while that view stands: a launch due
          // after the level was left does nothing.
          if (!piece || piece->removed() || !world.exists()) continue;
          engine::BodyDef def;
          def.type = engine::BodyType::Dynamic;
          def.bounce = 0;
          if (!world.addBody(piece, def)) continue;
          engine::Body* body = piece->body();
          body->setGravityScale(kDebrisGravityScale);
          body->setSensor(true);
          // Horizontal first, then vertical: the draws come in this order.
          const int vx = horizontalSpeed(kPieces[i].direction, spread);
          const int vy = engine::rt().system().random(kDebrisRiseMin, kDebrisRiseMax);
          body->setLinearVelocity(static_cast<float>(vx), static_cast<float>(vy));
        }
      });
}

void loopObject(const engine::ObjectPtr& item) {
  const ObjectTags* t = tagsOf(item.get());
  if (!t) return;
  // The bob alone places the item: under gravity alone its body would gather speed between two settings and
  // sink the item a little further every frame.
  if (engine::Body* body = item->body()) body->setFollowsObject(true);
  engine::TweenDef def;
  def.time = kBobMs;
  def.y = t->itemPos - kBobHeight;
  def.tag = kItemTweenTag;
  def.onComplete = objectDown;
  engine::rt().tweens().to(item, std::move(def));
}

void objectDown(const engine::ObjectPtr& item) {
  const ObjectTags* t = tagsOf(item.get());
  if (!t) return;
  engine::TweenDef def;
  def.time = kBobMs;
  def.y = t->itemPos;
  def.tag = kItemTweenTag;
  def.onComplete = loopObject;
  engine::rt().tweens().to(item, std::move(def));
}

}  // namespace game
