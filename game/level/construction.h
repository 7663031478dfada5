#pragma once
// The level scene's create handler: one procedure builds every level from its definition.
#include <memory>

#include "engine/scene.h"
#include "level/level_scene.h"

namespace game {

/// Builds level `levelNumber` in `scene`'s view from `definition` and gives its state. The level is left at
/// rest: physics started and paused, the countdown made and paused at "40", no listener attached; only the
/// items' bob, the exit's spin, level 3's arrow and the enemies' animations run. Throws engine::FatalError,
/// naming the level, the row and the name at fault, for a layout that names an image or kind that does not
/// exist or whose groups do not add up.
std::shared_ptr<LevelSceneState> buildLevel(engine::Scene& scene, int levelNumber,
                                            const LevelDefinition& definition);

}  // namespace game
