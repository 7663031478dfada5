// Level select: four rows of five numbered buttons, the locked ones faded and silent.
#include "scenes/levelselect.h"

#include <string>

#include "common/config.h"
#include "common/mydata.h"
#include "common/sounds.h"
#include "level/tags.h"

namespace game {
namespace {

// Builds a grid of level buttons from the stored unlock count and moves to the chosen level or
// back to the title. The unlock count is read once, during create, so a later change shows only
// after a rebuild. Level buttons get their listeners during the build and keep them, while the
// home button's listener follows show and hide.
constexpr const char* kNumberFont = "bold";
constexpr float kNumberSize = 28;
constexpr float kColumnStep = 60, kRowStep = 55;
constexpr int kColumns = 5;
constexpr float kLockedAlpha = 0.3f;
constexpr float kMenuButtonScale = 0.7f;
constexpr const char* kMenuListener = "goToMenu";

}  // namespace

bool LevelSelect::handleLevelSelect(int id, const engine::TouchEvent& event) {
  if (event.phase != engine::TouchPhase::Ended) return false;
  // Set before the move because the result screens work from this value: a defeat replays this
  // level, and a win adds one. It is changed in memory here, with no save.
  setSettingInt("currentLevel", id);
  playSFX(kTouchSound);
  engine::rt().scenes().gotoScene("level" + std::to_string(id), engine::Effect::CrossFade, kSceneMoveMs);
  return true;
}

bool LevelSelect::goToMenu(const engine::TouchEvent& event) {
  if (event.phase != engine::TouchPhase::Ended) return false;
  engine::SceneManager& scenes = engine::rt().scenes();
  // Drops a title scene that may still exist, so the move builds a new one.
  scenes.removeScene("menu");
  scenes.gotoScene("menu", engine::Effect::CrossFade, kSceneMoveMs);
  return true;
}

void LevelSelect::create() {
  const engine::GroupPtr& v = view();
  engine::newImage(v, "images/bg1.jpg", cx(), cy());
  engine::newImage(v, "images/selectLevel.png", cx(), 42);

  // A record without the key unlocks level 1 only; the file takes the 1 at its next save.
  nlohmann::json& settings = myData().settings;
  if (!settings.contains("unlockedLevels")) settings["unlockedLevels"] = 1;
  const int unlocked = settingInt("unlockedLevels", 1);

  levelSelectGroup_ = std::make_shared<engine::Group>();
  tags(*levelSelectGroup_).field = "levelSelectGroup";
  float x = 0, y = 0;
  int column = 1;
  // Positions run from the group's own origin. Level 5 sits at x 240, y 0; the column count then
  // reaches 6, which resets x and adds 55 to y, so level 6 starts at 0, 55 and level 20 lands at
  // 240, 165.
  for (int i = 1; i <= kLevelCount; ++i) {
    auto button = std::make_shared<engine::Group>();
    tags(*button).field = "level" + std::to_string(i);
    engine::newImage(button, "images/levelThumb.png", x, y);
    // With 7 unlocked, levels 1 to 7 get a listener and 8 to 20 are only faded. The lambda copies
    // i, so each button keeps its own number after the loop moves on.
    if (i <= unlocked) {
      button->alpha = 1;
      button->touch.add(
          "handleLevelSelect", [i](const engine::TouchEvent& e) { return handleLevelSelect(i, e); },
          *listenerOwner());
    } else {
      button->alpha = kLockedAlpha;
    }
    // Added after the thumbnail so that the number is drawn on top of it.
    engine::newText(button, std::to_string(i), x, y, kNumberFont, kNumberSize);
    x += kColumnStep;
    if (++column > kColumns) {
      column = 1;
      x = 0;
      y += kRowStep;
    }
    levelSelectGroup_->insert(button);
    buttons_.push_back(LevelButton{i, button});
  }
  v->insert(levelSelectGroup_);
  // Placed as one block by the box around all its buttons.
  levelSelectGroup_->anchorChildren = true;
  levelSelectGroup_->x = cx();
  levelSelectGroup_->y = cy() + 30;

  buttonMenu_ = engine::newImage(v, "images/homeButton.png", 30, 290);
  tags(*buttonMenu_).field = "buttonMenu";
  buttonMenu_->xScale = buttonMenu_->yScale = kMenuButtonScale;
}

void LevelSelect::show(engine::Phase phase) {
  if (phase == engine::Phase::Did && buttonMenu_)
    buttonMenu_->touch.add(kMenuListener, goToMenu, *listenerOwner());
}

void LevelSelect::hide(engine::Phase phase) {
  if (phase == engine::Phase::Will && buttonMenu_) buttonMenu_->touch.remove(kMenuListener);
}

}  // namespace game
