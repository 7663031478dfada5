#pragma once
#include "engine/scene.h"

namespace game {
/// Registers the level scenes "level1" to "level20".
void registerLevels(engine::SceneManager& scenes);
}  // namespace game
