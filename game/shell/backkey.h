#pragma once
// The shell's back key: home from any screen, and out of the program from the title screen.
#include "engine/runtime.h"

namespace game {

/// The shell's back-key handler: releasing "back" on "menu" asks the program to end, elsewhere it cross-fades
/// to "menu" in 500 ms. True for that release, false for every other key event.
bool onKeyEvent(const engine::KeyEvent& event);

/// The name under which the back-key handler is registered with the runtime.
inline constexpr const char* kShellKeyListener = "shell.onKeyEvent";

}  // namespace game
