#pragma once
// The command line: what a run is asked to do.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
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

/// Parses the command line. Gives nothing and fills `error` (or sets `help` or `version`) when the program
/// should not run.
std::optional<RuntimeOptions> parseOptions(int argc, char** argv, std::string* error, bool* help,
                                           bool* version = nullptr);
/// The largest input script `--input` reads, in bytes (as large as a settings file may be).
inline constexpr std::size_t kMaxInputScriptBytes = 16u << 20;
/// The largest screen side `--screen` takes, in pixels.
inline constexpr int kMaxScreenSide = 16384;
/// Checks the files and folders the options name, before anything runs: one line naming the option and the
/// path that cannot serve (a folder where a file is expected, a missing file or assets folder, an input
/// script that is not a regular file or is larger than kMaxInputScriptBytes, an output that exists and is not
/// a regular file), or "".
std::string checkOptionPaths(const RuntimeOptions& options);
/// The text of `--help`.
std::string optionsHelp();
/// The text of `--version`: the program's name and version, one line.
std::string versionText();
/// `text` as an error line shows it on a terminal: control and non-ASCII bytes escaped ("\x1b").
std::string printable(std::string_view text);

}  // namespace engine
