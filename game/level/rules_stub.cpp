// Stand-in until the rules exist.
#include "level/rules.h"

namespace game {
void onEnter(const std::shared_ptr<LevelSceneState>&) {}
// rules.cpp defines this function, onLocalCollision and levelDone with the same signatures, so a
// program that links both files fails with duplicate definitions.
void onPreCollision(const std::shared_ptr<LevelSceneState>&, const engine::PreCollisionEvent&) {}
void onLocalCollision(const std::shared_ptr<LevelSceneState>&, const engine::CollisionEvent&) {}
void levelDone(const LevelRef&) {}
void shakeScreen(const engine::GroupPtr&, float) {}
void spawnDebris(const engine::GroupPtr&, engine::PhysicsWorld&, float, float, std::pair<int, int>) {}
}  // namespace game
