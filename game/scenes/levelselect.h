#pragma once
// Level select "levelselect": a grid of the twenty levels; the unlocked ones can be chosen.
#include <memory>
#include <vector>

#include "engine/display.h"
#include "engine/runtime.h"
#include "engine/scene.h"

namespace game {

/// One button of the grid: the thumbnail with its number, as one group.
struct LevelButton {
  int id = 0;  ///< the level number, 1 to 20
  engine::GroupPtr group;
};

/// The scene "levelselect". Built afresh on every entry (the title screen's play button removes it first), so
/// the grid shows the unlock state of that moment. It is not removed when left.
class LevelSelect : public engine::Scene {
 public:
  /// Background, title, the grid (stores 1 in a missing `unlockedLevels`; wires the unlocked buttons at once)
  /// and the home button.
  void create() override;
  /// Once on screen: attaches `goToMenu` to the home button.
  void show(engine::Phase phase) override;
  /// Before the move away: detaches it.
  void hide(engine::Phase phase) override;

  const std::vector<LevelButton>& buttons() const { return buttons_; }
  const engine::GroupPtr& levelSelectGroup() const { return levelSelectGroup_; }
  const std::shared_ptr<engine::Image>& buttonMenu() const { return buttonMenu_; }

  /// An unlocked button, on the touch phase "ended": stores `id` in `currentLevel`, clicks, and moves to the
  /// level, which removes itself when left and so is always built afresh.
  static bool handleLevelSelect(int id, const engine::TouchEvent& event);
  /// The home button, on "ended": removes "menu" and moves to it, without a sound.
  static bool goToMenu(const engine::TouchEvent& event);

 private:
  std::vector<LevelButton> buttons_;
  engine::GroupPtr levelSelectGroup_;
  std::shared_ptr<engine::Image> buttonMenu_;
};

}  // namespace game
