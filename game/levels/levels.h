#pragma once
// The twenty levels as data: one table, one entry a level (levels.cpp). levelDefinition(n) (level/level.h)
// keeps them.
#include <vector>

#include "levels/level_definition.h"

namespace game::levels {

/// The levels in order, level 1 first, each with its rule switches where they differ from the defaults.
std::vector<LevelDefinition> makeLevels();

}  // namespace game::levels
