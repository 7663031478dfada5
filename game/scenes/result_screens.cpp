// The result screens' shared home button.
#include "scenes/result_screens.h"

#include "common/config.h"
#include "common/sounds.h"
#include "level/tags.h"

namespace game {

// Shared with goToMenu, which passes "menu".
void moveAfresh(const std::string& scene) {
  engine::SceneManager& scenes = engine::rt().scenes();
  // This must come before the move: a scene that is still built would be shown as it was left.
  scenes.removeScene(scene);
  scenes.gotoScene(scene, engine::Effect::CrossFade, kSceneMoveMs);
}

bool goToMenu(const engine::TouchEvent& event) {
  // Other phases are reported as unhandled, so one tap starts one move.
  if (event.phase != engine::TouchPhase::Ended) return false;
  moveAfresh("menu");
  playSFX(kTouchSound);
  return true;
}

std::shared_ptr<engine::Image> screenImage(const engine::GroupPtr& view, const char* field,
                                           const std::string& path, float x, float y) {
  auto image = engine::newImage(view, path, x, y);
  tags(*image).field = field;
  return image;
}

}  // namespace game
