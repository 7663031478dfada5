#pragma once
// The game-over screen "gameover", after every failed level.
#include <memory>
#include <string>

#include "engine/display.h"
#include "engine/scene.h"

namespace game {

/// The store page's address: $TUMBRA_STORE_URL, else "storeUrl" in "config.json" in the documents folder,
/// else empty.
std::string storeUrl();

/// The scene "gameover". Changes no setting; every defeat removes and rebuilds it. Not removed when left.
class GameOver : public engine::Scene {
 public:
  /// Background, the rating image above the visible area, the panel, the home and play-again buttons.
  void create() override;
  /// Once on screen: attaches `goToMenu`, `playAgain` and `openStorePage`.
  void show(engine::Phase phase) override;
  /// Before the move away: detaches them.
  void hide(engine::Phase phase) override;

  /// The play-again button, on "ended": removes the level `currentLevel` names, clicks, and moves to it.
  static bool playAgain(const engine::TouchEvent& event);
  /// The rating image, on "ended": opens the store page when its address is a valid https address; logs and
  /// opens nothing otherwise. No sound, no move.
  static bool openStorePage(const engine::TouchEvent& event);

  const std::shared_ptr<engine::Image>& rate() const { return rate_; }
  const std::shared_ptr<engine::Image>& homeButton() const { return homeButton_; }
  const std::shared_ptr<engine::Image>& playAgainButton() const { return playAgainButton_; }

 private:
  std::shared_ptr<engine::Image> rate_, homeButton_, playAgainButton_;
};

}  // namespace game
