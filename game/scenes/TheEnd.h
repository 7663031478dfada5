#pragma once
// The final screen "TheEnd", after the win of level 20.
#include <memory>

#include "engine/display.h"
#include "engine/scene.h"

namespace game {

/// The scene "TheEnd". Its build raises `currentLevel` (to 21, which names no level) and saves the settings;
/// every win of level 20 removes and rebuilds it. Not removed when left.
class TheEnd : public engine::Scene {
 public:
  void create() override;
  /// Once on screen: attaches `goToMenu` to the home button.
  void show(engine::Phase phase) override;
  /// Before the move away: detaches it.
  void hide(engine::Phase phase) override;

  const std::shared_ptr<engine::Image>& homeButton() const { return homeButton_; }

 private:
  std::shared_ptr<engine::Image> homeButton_;
};

}  // namespace game
