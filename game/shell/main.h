#pragma once
// Start-up: the content area, the shared state, the settings file, the advertising service and the shell's
// system-event handler.
#include "engine/ads.h"
#include "engine/runtime.h"

namespace game {

/// Runs the game: parses the options (`--help` prints them), fixes the content area for the device class,
/// runs start-up and the loop. Gives the program's exit code.
int runGame(int argc, char** argv);

/// Everything between making the runtime and its first frame: the content area, `startUp` and
/// `registerScenes`.
void bootGame(engine::Runtime& runtime);

/// Start-up's ten steps, in order: shared state, sounds, status bar, random seed, `loadSettings`,
/// `adService`, the first-start record, the repair of read keys, the back-key handler (not on "iP" models),
/// `systemEvents`.
void startUp();

/// Registers every screen and level scene with the runtime's scene manager.
void registerScenes();

/// `adService`'s listener: logs the error flag of the "init" event.
void adListener(const engine::AdEvent& event);

/// The shell's system-event handler: "applicationStart" plays the touch sound and fades to "menu" in 250 ms;
/// "applicationSuspend" and "applicationExit" save the settings. True for every event.
bool systemEvents(const engine::SystemEvent& event);

/// The name under which the system-event handler is registered with the runtime.
inline constexpr const char* kShellSystemListener = "shell.systemEvents";

}  // namespace game
