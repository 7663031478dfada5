// The twenty levels by number: their definitions, and their scenes "level1" to "level20" (one scene type,
// built from each level's definition).
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/config.h"
#include "level/level.h"
#include "level/level_scene.h"
#include "levels/levels.h"

namespace game {

const LevelDefinition& levelDefinition(int n) {
  static const std::vector<LevelDefinition> definitions = [] {
    std::vector<LevelDefinition> all = levels::makeLevels();
    if (std::ssize(all) != kLevelCount)
      throw std::logic_error("the table of levels holds " + std::to_string(all.size()) + " levels, not " +
                             std::to_string(kLevelCount));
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
