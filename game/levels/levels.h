#pragma once
// The twenty levels, one function each, and their rule switches: one table row a level. levelDefinition(n)
// (level/level.h) keeps them.
#include "levels/level_definition.h"

namespace game::levels {

LevelDefinition level1();
LevelDefinition level2();
LevelDefinition level3();
LevelDefinition level4();
LevelDefinition level5();
LevelDefinition level6();
LevelDefinition level7();
LevelDefinition level8();
LevelDefinition level9();
LevelDefinition level10();
LevelDefinition level11();
LevelDefinition level12();
LevelDefinition level13();
LevelDefinition level14();
LevelDefinition level15();
LevelDefinition level16();
LevelDefinition level17();
LevelDefinition level18();
LevelDefinition level19();
LevelDefinition level20();

/// One row a level: the function that makes its data, and its rule switches where they differ from the
/// defaults.
struct LevelRow {
  LevelDefinition (*make)();
  LevelRules rules;
};

// clang-format off
/// The levels in order, level 1 first.
inline constexpr LevelRow kLevels[] = {
    {level1,  {.headMargin = 16, .smallBody = false, .snakeFixedRotation = false}},
    {level2,  {.headMargin = 16, .debrisSpread = {15, 30}, .smallBody = false, .snakeFixedRotation = false,
               .timeUpRaisesRectangle = true}},
    {level3,  {.headMargin = 16, .debrisSpread = {15, 30}, .snakeFixedRotation = false, .pauseOnRelease = true,
               .resumeClickAnyPhase = true}},
    {level4,  {.snakeFixedRotation = false, .monsterJumpSound = true}},
    {level5,  {.snakeFixedRotation = false}},
    {level6,  {.snakeFixedRotation = false}},
    {level7,  {.snakeFixedRotation = false}},
    {level8,  {}},
    {level9,  {}},
    {level10, {.monsterJumpSound = true}},
    {level11, {.monsterJumpSound = true}},
    {level12, {}},
    {level13, {.monsterJumpSound = true, .beatWidth = 120}},
    {level14, {.monsterJumpSound = true}},
    {level15, {}},
    {level16, {.monsterJumpSound = true}},
    {level17, {.monsterJumpSound = true, .beatWidth = 120}},
    {level18, {}},
    {level19, {.monsterJumpSound = true}},
    {level20, {}},
};
// clang-format on

}  // namespace game::levels
