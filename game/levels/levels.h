#pragma once
// The twenty levels, one function each; levelDefinition(n) (level/level.h) keeps them.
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

}  // namespace game::levels
