// The screens around the levels, under their scene names.
#include <memory>

#include "scenes/TheEnd.h"
#include "scenes/gameover.h"
#include "scenes/levelselect.h"
#include "scenes/menu.h"
#include "scenes/nextlevel.h"
#include "scenes/scenes.h"

namespace game {

// The names must match, capitals included, the strings given to gotoScene and removeScene, such as
// the "menu" of goToMenu and of the back key. A renamed entry has to be changed at those callers
// as well.
void registerScreens(engine::SceneManager& scenes) {
  scenes.registerScene("menu", [] { return std::make_unique<Menu>(); });
  scenes.registerScene("levelselect", [] { return std::make_unique<LevelSelect>(); });
  scenes.registerScene("nextlevel", [] { return std::make_unique<NextLevel>(); });
  scenes.registerScene("gameover", [] { return std::make_unique<GameOver>(); });
  scenes.registerScene("TheEnd", [] { return std::make_unique<TheEnd>(); });
}

}  // namespace game
