// The shell's back key.
#include "shell/backkey.h"

namespace game {

bool onKeyEvent(const engine::KeyEvent& event) {
  // The press is left unhandled, so a press and its release act once.
  if (event.keyName != "back" || event.phase != "up") return false;
  engine::Runtime& runtime = engine::rt();
  // Unlike goToMenu, the move does not remove "menu" first.
  if (runtime.scenes().currentSceneName() == "menu")
    runtime.system().requestExit();
  else
    runtime.scenes().gotoScene("menu", engine::Effect::CrossFade, 500);
  return true;
}

}  // namespace game
