#pragma once
#include "engine/scene.h"
#include "levels/level_definition.h"

namespace game {
/// Registers the level scenes "level1" to "level20".
void registerLevels(engine::SceneManager& scenes);
/// Level n's definition, n from 1 to 20.
const LevelDefinition& levelDefinition(int n);
}  // namespace game
