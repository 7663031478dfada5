// Stand-in until the controls and lifecycle exist.
#include "level/lifecycle.h"

namespace game {
// Keeps the program linking with empty bodies: a level shown or hidden through them attaches no
// listener, runs no countdown and moves to no other scene.
void levelShow(const std::shared_ptr<LevelSceneState>&, engine::Phase) {}
void levelHide(const std::shared_ptr<LevelSceneState>&, engine::Phase) {}
void addEventListeners(const std::shared_ptr<LevelSceneState>&) {}
void removeEventListeners(const std::shared_ptr<LevelSceneState>&) {}
void showTime(const std::shared_ptr<LevelSceneState>&, const engine::TimerEvent&) {}
void levelFailed(const LevelRef&) {}
}  // namespace game
