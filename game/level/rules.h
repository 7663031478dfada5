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
/// The win sound of a play that was left before it ended: no move, and of the settings only `unlockedLevels`
/// changes, raised to the next level (never lowered; level 20 raises nothing). `currentLevel` and every later
/// play stay as the player has made them since. The file gets the unlock at the next save.
void keepWin(int levelNumber);

/// The pickup effects' sequence listener: removes the sprite that sent the event once its sequence has ended,
/// whichever sprite was made last. Holds nothing of any level.
bool effectFinished(const engine::SpriteEvent& event);

}  // namespace game
