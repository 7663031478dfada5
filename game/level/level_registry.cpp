// The twenty levels by number: their definitions, and their scenes "level1" to "level20" (one scene type,
// built from each level's definition).
#include <array>
#include <cstddef>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>

#include "common/config.h"
#include "level/level.h"
#include "level/level_scene.h"
#include "levels/levels.h"

namespace game {

const LevelDefinition& levelDefinition(int n) {
  static_assert(std::size(levels::kLevels) == kLevelCount, "one row of the table of levels a level");
  static const std::array<LevelDefinition, kLevelCount> definitions = [] {
    std::array<LevelDefinition, kLevelCount> all;
    for (std::size_t i = 0; i < all.size(); ++i) {
      all[i] = levels::kLevels[i].make();
      static_cast<LevelRules&>(all[i]) = levels::kLevels[i].rules;
    }
    return all;
  }();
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
