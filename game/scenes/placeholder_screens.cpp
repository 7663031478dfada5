// Stand-in screens until the real ones exist: blank scenes under the screens' names.
#include <memory>

#include "scenes/scenes.h"

namespace game {
void registerScreens(engine::SceneManager& scenes) {
  for (const char* name : {"menu", "levelselect", "nextlevel", "gameover", "TheEnd"})
    scenes.registerScene(name, [] { return std::make_unique<engine::Scene>(); });
}
}  // namespace game
