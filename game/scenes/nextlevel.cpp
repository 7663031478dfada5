// The level-complete screen: advance, save, the advertisement schedule, and the way on.
#include "scenes/nextlevel.h"

#include "common/config.h"
#include "common/mydata.h"
#include "common/sounds.h"
#include "engine/runtime.h"
#include "scenes/result_screens.h"

namespace game {
namespace {
constexpr const char* kHomeListener = "goToMenu";
constexpr const char* kNextListener = "playNextLevel";
}  // namespace

std::string advertisementFor(int currentLevel) {
  switch (currentLevel) {
    case 4:
    case 8:
    case 20:
      return "video";
    case 12:
    case 16:
      return "interstitial";
    default:
      return {};
  }
}

bool NextLevel::playNextLevel(const engine::TouchEvent& event) {
  if (event.phase != engine::TouchPhase::Ended) return false;
  moveAfresh("level" + std::to_string(settingInt("currentLevel", 1)));
  playSFX(kTouchSound);
  return true;
}

void NextLevel::create() {
  // 1 and 2. On to the next level, and into the file; a failed save leaves the value in memory.
  const int next = settingInt("currentLevel", 1) + 1;
  setSettingInt("currentLevel", next);
  saveSettings();

  // 3. The screen.
  const engine::GroupPtr& v = view();
  screenImage(v, "bg", "images/bg1.jpg", cx(), cy());
  screenImage(v, "panel", "images/wellDone.png", cx(), cy());
  nextLevelButton_ = screenImage(v, "nextLevelButton", "images/nextLevelButton.png", vw() / 2 + 30, 260);
  homeButton_ = screenImage(v, "homeButton", "images/homeButton.png", vw() / 2 - 35, 260);

  // 4. The advertisement; nothing waits for it.
  if (const std::string kind = advertisementFor(next); !kind.empty()) engine::rt().ads().show(kind);
}

void NextLevel::show(engine::Phase phase) {
  if (phase != engine::Phase::Did) return;
  homeButton_->touch.add(kHomeListener, goToMenu, *listenerOwner());
  nextLevelButton_->touch.add(kNextListener, playNextLevel, *listenerOwner());
}

void NextLevel::hide(engine::Phase phase) {
  if (phase != engine::Phase::Will) return;
  homeButton_->touch.remove(kHomeListener);
  nextLevelButton_->touch.remove(kNextListener);
}

}  // namespace game
