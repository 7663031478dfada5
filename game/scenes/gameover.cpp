// The game-over screen: the same level again, home, and the store page behind the rating image.
#include "scenes/gameover.h"

#include <cstdlib>
#include <iostream>
#include <nlohmann/json.hpp>

#include "common/config.h"
#include "common/config_file.h"
#include "common/console.h"
#include "common/mydata.h"
#include "common/sounds.h"
#include "engine/runtime.h"
#include "engine/system.h"
#include "scenes/result_screens.h"

namespace game {
namespace {

// Builds the screen shown after a defeat and handles its three touch targets. The images are made
// once in create, and their listeners are attached after the screen has arrived and detached
// before it leaves, so touches during the cross-fade start nothing. Playing again relies on the
// stored level number, which this screen reads but never changes.
constexpr const char* kStoreUrlEnv = "TUMBRA_STORE_URL";
constexpr const char* kHomeListener = "goToMenu";
constexpr const char* kPlayAgainListener = "playAgain";
constexpr const char* kRateListener = "openStorePage";

}  // namespace

std::string storeUrl() {
  return configSetting(kStoreUrlEnv, "storeUrl");
}

bool GameOver::playAgain(const engine::TouchEvent& event) {
  if (event.phase != engine::TouchPhase::Ended) return false;
  // The number picks the scene by name: a stored 7 gives "level7", and a missing setting falls
  // back to "level1".
  const std::string level = "level" + std::to_string(settingInt("currentLevel", 1));
  engine::SceneManager& scenes = engine::rt().scenes();
  // Removal has to come before the move, so that the level is built from the start instead of
  // being shown in its lost state.
  scenes.removeScene(level);
  playSFX(kTouchSound);
  scenes.gotoScene(level, engine::Effect::CrossFade, kSceneMoveMs);
  return true;
}

bool GameOver::openStorePage(const engine::TouchEvent& event) {
  if (event.phase != engine::TouchPhase::Ended) return false;
  const std::string url = storeUrl();
  // Emptiness is tested first so that an unset address gets its own log line. The prefix test is
  // case-sensitive and comes before the openable test, so an http address is refused even if the
  // system could open it.
  if (url.empty())
    consoleLine("storeUrl\tnot set; the store page is not opened");
  else if (!url.starts_with("https://") || !engine::isOpenableURL(url))
    consoleLine("storeUrl\tinvalid: expected an https address; the store page is not opened");
  else
    engine::rt().system().openURL(url);
  // Every ended touch returns true, including one whose address was refused.
  return true;
}

void GameOver::create() {
  const engine::GroupPtr& v = view();
  screenImage(v, "bg", "images/bg1.jpg", cx(), cy());
  // Above the top edge, as placed: never seen, yet it still answers a touch there.
  rate_ = screenImage(v, "rate", "images/rate.png", cx(), -220);
  screenImage(v, "panel", "images/gameOver.png", cx(), cy());
  homeButton_ = screenImage(v, "homeButton", "images/homeButton.png", vw() / 2 - 35, 260);
  playAgainButton_ = screenImage(v, "playAgainButton", "images/playAgainButton.png", vw() / 2 + 30, 260);
}

void GameOver::show(engine::Phase phase) {
  if (phase != engine::Phase::Did) return;
  homeButton_->touch.add(kHomeListener, goToMenu, *listenerOwner());
  playAgainButton_->touch.add(kPlayAgainListener, playAgain, *listenerOwner());
  rate_->touch.add(kRateListener, openStorePage, *listenerOwner());
}

// Listeners are removed by name, so these names must match the ones used in show.
void GameOver::hide(engine::Phase phase) {
  if (phase != engine::Phase::Will) return;
  homeButton_->touch.remove(kHomeListener);
  playAgainButton_->touch.remove(kPlayAgainListener);
  rate_->touch.remove(kRateListener);
}

}  // namespace game
