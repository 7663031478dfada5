#pragma once
// The rules of play: the frame update and the player's contact handlers.
#include "engine/display.h"
#include "level/level_scene.h"

namespace game {

/// The level's frame update: walking, wrap, fall, rotation holds, snake patrol, the exit lighting up,
/// animation.
void onEnter(const std::shared_ptr<LevelSceneState>& level);
/// The player's pre-contact handler: the one-way rule of ground and platforms.
void onPreCollision(const std::shared_ptr<LevelSceneState>& level, const engine::PreCollisionEvent& event);
/// The player's contact handler: surfaces, walls, bricks, items, enemies, the exit.
void onLocalCollision(const std::shared_ptr<LevelSceneState>& level, const engine::CollisionEvent& event);

/// The win callback: moves to "nextlevel" (levels 1 to 19) or "TheEnd" (level 20) and raises the unlock.
void levelDone(const LevelRef& level);
/// The win sound of a level that was left before it ended: no move, but `currentLevel` and `unlockedLevels`
/// end as the win would have left them (raised, never lowered); the file gets them at the next save.
void keepWin(int levelNumber);

/// One screen shake of `view`: five ticks 60 ms apart by random whole amounts within `amplitude`, back at
/// rest on the fifth. Shared by the levels and the title screen's demonstration. Each tick vibrates the
/// device; nothing pauses or cancels a shake, and a tick that comes due after `view` has been removed does
/// nothing.
void shakeScreen(const engine::GroupPtr& view, float amplitude);

/// The five debris pieces of a broken brick at (x, y), appended to `view` at once and launched 10 ms later in
/// `world` (sensor bodies, gravity scale 2) with horizontal speeds from `spread` (low, high). `world` must be
/// the world of the scene that owns `view`: the launch reaches it only while the pieces are still on the
/// display and the world exists, so a launch due after the scene was left or its world stopped does nothing.
void spawnDebris(const engine::GroupPtr& view, engine::PhysicsWorld& world, float x, float y,
                 std::pair<int, int> spread);

/// The pickup effects' sequence listener: removes the sprite that sent the event once its sequence has ended,
/// whichever sprite was made last. Holds nothing of any level.
bool effectFinished(const engine::SpriteEvent& event);

}  // namespace game
