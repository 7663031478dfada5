// Start-up and the shell's handlers.
#include "shell/main.h"

#include <chrono>
#include <cstdint>
#include <exception>
#include <iostream>

#include "common/config.h"
#include "common/config_file.h"
#include "common/console.h"
#include "common/mydata.h"
#include "common/sounds.h"
#include "level/level.h"
#include "scenes/scenes.h"
#include "shell/backkey.h"

namespace game {

namespace {

std::uint32_t clockSeconds() {
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  // The cast keeps the low 32 bits of the count, which is enough for a seed.
  return static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::seconds>(now).count());
}

}  // namespace

void adListener(const engine::AdEvent& event) {
  if (event.phase == "init")
    consoleLine(std::string("adService\tisError ") + (event.isError ? "true" : "false"));
}

bool systemEvents(const engine::SystemEvent& event) {
  if (event.type == "applicationStart") {
    playSFX(kTouchSound);
    engine::rt().scenes().gotoScene("menu", engine::Effect::Fade, 250);
  } else if (event.type == "applicationSuspend" || event.type == "applicationExit") {
    saveSettings();
  }
  // Event types that match neither branch also end here and count as handled.
  return true;
}

void startUp() {
  engine::Runtime& runtime = engine::rt();

  resetGameState();
  prepareSounds();
  runtime.system().hideStatusBar();
  runtime.system().seedRandom(clockSeconds());

  std::optional<nlohmann::json> loaded = loadSettings();
  // Moving the value out leaves the optional engaged, so the test of `loaded` further down still
  // tells whether a file was read.
  if (loaded) myData().settings = std::move(*loaded);

  // The key goes to the service only; what is logged is whether it has the expected form.
  const std::string key = adAppKey();
  if (key.empty())
    consoleLine("adAppKey\tnot set");
  else if (!isValidAdAppKey(key))
    consoleLine("adAppKey\tinvalid: expected 48 lowercase hexadecimal digits");
  runtime.ads().init(key, adListener);

  if (!loaded) {
    myData().settings = firstStartSettings();
    saveSettings();
  }
  // Runs on both paths, after a loaded file and after a first-start record.
  repairSettings();

  // The prefix covers "iPhone" and "iPad" alike.
  if (!runtime.system().model().starts_with("iP")) runtime.keys.add(kShellKeyListener, onKeyEvent);
  runtime.systemEvents.add(kShellSystemListener, systemEvents);
}

void registerScenes() {
  engine::SceneManager& scenes = engine::rt().scenes();
  registerScreens(scenes);
  registerLevels(scenes);
}

// The scenes are registered before the loop runs, because the handler for "applicationStart" moves
// to "menu" and needs that name to be known.
void bootGame(engine::Runtime& runtime) {
  setUpContentArea(runtime);
  startUp();
  registerScenes();
}

int runGame(int argc, char** argv) {
  std::string error;
  bool help = false, version = false;
  std::optional<engine::RuntimeOptions> options = engine::parseOptions(argc, argv, &error, &help, &version);
  if (!options) {
    // parseOptions gives no options for help and version as well as for a bad command line; the
    // two flags tell a request, exit code 0, from an error, exit code 2.
    if (help || version) {
      std::cout << (help ? engine::optionsHelp() : engine::versionText());
      return 0;
    }
    std::cerr << engine::printable(error) << " (try --help)" << std::endl;
    return 2;
  }
  if (const std::string pathError = engine::checkOptionPaths(*options); !pathError.empty()) {
    std::cerr << engine::printable(pathError) << std::endl;
    return 2;
  }
  try {
    // Made inside the try block so that a throwing constructor is reported too, and made before
    // bootGame because the start-up code reaches the runtime through engine::rt().
    engine::Runtime runtime(std::move(*options));
    bootGame(runtime);
    return runtime.run();
  } catch (const std::exception& e) {
    // Start-up's loads fail the same way as the loop's: one console line, a non-zero exit.
    std::cerr << engine::printable(e.what()) << std::endl;
    return 1;
  }
}

}  // namespace game
