#pragma once
// The command line: what a run is asked to do.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace engine {

struct RuntimeOptions {
  bool headless = false;
  std::int64_t frames = -1;  ///< stop after this many frames (exit 0); -1 = run until asked to end
  std::vector<std::pair<std::int64_t, std::string>> screenshots;  ///< frame, PNG path
  std::vector<std::pair<std::int64_t, std::string>> dumps;        ///< frame, JSON path
  std::string inputScript;                                        ///< path
  std::string device;                                             ///< model name; "" = the desktop's
  std::string platform;                                           ///< "" = "Linux"
  int screenWidth = 1136, screenHeight = 640;                     ///< pixels (the window's size at launch)
  /// The screen's size was given. Without it a fullscreen start takes the display's own size.
  bool screenGiven = false;
  std::optional<std::uint32_t> seed;
  std::string dataDir;   ///< documents folder; "" = XDG default
  std::string assetDir;  ///< "" = the built-in asset folder
  bool fullscreen = false;
  bool silentAudio = false;  ///< force the silent backend
};

/// Parses the command line. Gives nothing and fills `error` (or `help`) when the program should not run.
std::optional<RuntimeOptions> parseOptions(int argc, char** argv, std::string* error, bool* help);
/// The largest screen side `--screen` takes, in pixels.
inline constexpr int kMaxScreenSide = 16384;
/// Checks the files and folders the options name, before anything runs: one line naming the option and the
/// path that cannot serve (a folder where a file is expected, a missing file or assets folder), or "".
std::string checkOptionPaths(const RuntimeOptions& options);
/// The text of `--help`.
std::string optionsHelp();

}  // namespace engine
