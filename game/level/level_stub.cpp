// Stand-in until the level scene exists.
#include "level/level.h"

namespace game {
void registerLevels(engine::SceneManager&) {}
}  // namespace game
