// The twenty level scenes, "level1" to "level20": one scene type, built from each level's definition.
#include <memory>
#include <string>

#include "level/level.h"
#include "level/level_scene.h"

namespace game {

namespace {
constexpr int kLevelCount = 20;
}

void registerLevels(engine::SceneManager& scenes) {
  for (int n = 1; n <= kLevelCount; ++n)
    scenes.registerScene("level" + std::to_string(n), [n] { return std::make_unique<LevelScene>(n); });
}

}  // namespace game
