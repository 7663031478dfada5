#pragma once
// The window's events turned into the runtime's input (engine-internal).
#include <string>

namespace engine {
class Runtime;
}

namespace engine::detail {

class Renderer;

/// What the window asked of the loop since it last looked.
struct WindowState {
  bool quit = false;            ///< the window was closed
  bool suspendPending = false;  ///< minimised: "applicationSuspend" is queued, not yet delivered
  bool sleeping = false;        ///< minimised and told so: no frames run until it is restored
};

/// Drains SDL's event queue: keys and touches are queued on `runtime`, F11 toggles fullscreen, minimising and
/// restoring queue "applicationSuspend" and "applicationResume".
void pumpWindowEvents(Runtime& runtime, Renderer& renderer, WindowState& state);

/// Waits up to `ms` for the next window event (while minimised).
void waitForWindowEvent(int ms);

/// The game's name of an SDL keycode, or "" for keys it has no name for.
std::string keyNameOf(int sdlKeycode);

}  // namespace engine::detail
