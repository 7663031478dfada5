#pragma once
#include "engine/scene.h"

namespace game {
/// Registers "menu", "levelselect", "nextlevel", "gameover" and "TheEnd".
void registerScreens(engine::SceneManager& scenes);
}  // namespace game
