// The twenty levels by number: their definitions, and their scenes "level1" to "level20" (one scene type,
// built from each level's definition).
#include <array>
#include <memory>
#include <stdexcept>
#include <string>

#include "common/config.h"
#include "level/level.h"
#include "level/level_scene.h"
#include "levels/levels.h"

namespace game {

const LevelDefinition& levelDefinition(int n) {
  static const std::array<LevelDefinition, kLevelCount> definitions{
      levels::level1(),  levels::level2(),  levels::level3(),  levels::level4(),  levels::level5(),
      levels::level6(),  levels::level7(),  levels::level8(),  levels::level9(),  levels::level10(),
      levels::level11(), levels::level12(), levels::level13(), levels::level14(), levels::level15(),
      levels::level16(), levels::level17(), levels::level18(), levels::level19(), levels::level20(),
  };
  if (n < 1 || n > kLevelCount)
    throw std::out_of_range("no level " + std::to_string(n) + ", levels are 1 to " +
                            std::to_string(kLevelCount));
  return definitions[n - 1];
}

void registerLevels(engine::SceneManager& scenes) {
  for (int n = 1; n <= kLevelCount; ++n)
    scenes.registerScene("level" + std::to_string(n), [n] { return std::make_unique<LevelScene>(n); });
}

}  // namespace game
