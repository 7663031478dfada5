#pragma once
// Start-up: the content area, the shared state, the settings file, the advertising service and the shell's
// back-key and system-event handlers.
#include <string>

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

/// A setting of the desktop build: the environment variable `envVar` when set and not empty, else the string
/// `key` of "config.json" in the documents folder, else empty. A config file that cannot be read, is not a
/// JSON object or holds a non-string value gives one console line naming the file (never the value).
std::string configSetting(const char* envVar, const char* key);

/// The advertising service's app key: $TUMBRA_AD_APP_KEY, else "adAppKey" in "config.json" in the documents
/// folder, else empty. Never logged.
std::string adAppKey();
/// True for the form the service expects: 48 lowercase hexadecimal digits.
bool isValidAdAppKey(const std::string& key);

/// `adService`'s listener: logs the error flag of the "init" event.
void adListener(const engine::AdEvent& event);

/// The shell's back-key handler: releasing "back" on "menu" asks the program to end, elsewhere it cross-fades
/// to "menu" in 500 ms. True for that release, false for every other key event.
bool onKeyEvent(const engine::KeyEvent& event);

/// The shell's system-event handler: "applicationStart" plays the touch sound and fades to "menu" in 250 ms;
/// "applicationSuspend" and "applicationExit" save the settings. True for every event.
bool systemEvents(const engine::SystemEvent& event);

/// The names under which the two handlers are registered with the runtime.
inline constexpr const char* kShellKeyListener = "shell.onKeyEvent";
inline constexpr const char* kShellSystemListener = "shell.systemEvents";

}  // namespace game
