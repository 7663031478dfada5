// The final screen: the game is done; home is the only way on.
#include "scenes/TheEnd.h"

#include "common/config.h"
#include "common/mydata.h"
#include "scenes/result_screens.h"

namespace game {
namespace {
// Builds the final screen, advancing and saving the progress setting as it does so, and keeps the
// home button's touch listener attached only while the screen is fully shown.
constexpr const char* kHomeListener = "goToMenu";
}  // namespace

void TheEnd::create() {
  // Counting here rather than in show ties the increase to one build of the scene, so showing it
  // again adds nothing.
  setSettingInt("currentLevel", settingInt("currentLevel", 1) + 1);
  saveSettings();

  const engine::GroupPtr& v = view();
  screenImage(v, "bg", "images/bg1.jpg", cx(), cy());
  screenImage(v, "panel", "images/congrats.png", cx(), cy());
  homeButton_ = screenImage(v, "homeButton", "images/homeButton.png", cx(), 260);
}

void TheEnd::show(engine::Phase phase) {
  if (phase == engine::Phase::Did) homeButton_->touch.add(kHomeListener, goToMenu, *listenerOwner());
}

void TheEnd::hide(engine::Phase phase) {
  if (phase == engine::Phase::Will) homeButton_->touch.remove(kHomeListener);
}

}  // namespace game
