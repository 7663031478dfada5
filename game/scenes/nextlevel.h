#pragma once
// The level-complete screen "nextlevel", after every win of levels 1 to 19.
#include <memory>
#include <string>

#include "engine/display.h"
#include "engine/scene.h"

namespace game {

/// The advertisement that a build of "nextlevel" asks for, by the new `currentLevel`: "video" for 4, 8 and
/// 20, "interstitial" for 12 and 16, empty for every other value. The schedule has no memory.
std::string advertisementFor(int currentLevel);

/// The scene "nextlevel". Its build, inside the won level's move to it, raises `currentLevel` to the next
/// level, saves the settings and asks for the scheduled advertisement; the won level raises the unlock after
/// the move has returned. Not removed when left: the next win removes it first.
class NextLevel : public engine::Scene {
 public:
  void create() override;
  /// Once on screen: attaches `goToMenu` and `playNextLevel`.
  void show(engine::Phase phase) override;
  /// Before the move away: detaches both.
  void hide(engine::Phase phase) override;

  /// The next button, on "ended": removes the level `currentLevel` names, moves to it, then clicks.
  static bool playNextLevel(const engine::TouchEvent& event);

  const std::shared_ptr<engine::Image>& nextLevelButton() const { return nextLevelButton_; }
  const std::shared_ptr<engine::Image>& homeButton() const { return homeButton_; }

 private:
  std::shared_ptr<engine::Image> nextLevelButton_, homeButton_;
};

}  // namespace game
