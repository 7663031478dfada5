// The command line.
#include "engine/options.h"

#include <filesystem>
#include <string_view>
#include <system_error>

#include "text_parse.h"

namespace engine {

using detail::inQuotes;
using detail::parseInt;

// Plain text kept by hand: the limits and defaults quoted here don't follow kMaxScreenSide or the
// RuntimeOptions initial values, and an option added to the parser needs its own entry.
std::string optionsHelp() {
  return "Usage: tumbra [options]\n"
         "  --headless            run without a window or sound device, as fast as possible\n"
         "  --frames N            stop after N frames (exit 0)\n"
         "  --screenshot F:PATH   save a PNG of frame F (repeatable)\n"
         "  --dump F:PATH         save the state of frame F as JSON (repeatable)\n"
         "  --input PATH          replay an input script\n"
         "  --device MODEL        the device model to report\n"
         "  --platform NAME       the platform name to report (default Linux)\n"
         "  --screen WxH          the screen's size in pixels, at most 16384 a side (default 1136x640)\n"
         "  --seed N              seed the random generator with N (headless runs default to 1, so\n"
         "                        that they repeat exactly; windowed runs seed from the clock)\n"
         "  --data-dir DIR        the documents folder\n"
         "  --assets DIR          the asset folder\n"
         "  --fullscreen          start in fullscreen (F11 toggles)\n"
         "  --silent              no sound\n"
         "  --help                this text\n"
         "  --version             the program's version\n";
}

std::string versionText() {
  return std::string("tumbra ") + TUMBRA_VERSION + "\n";
}

// Gives callers outside the engine's internals access to the detail function. The `detail::`
// qualifier matters, since a bare `printable` here would call itself.
std::string printable(std::string_view text) {
  return detail::printable(text);
}

namespace {

// The options that only switch something on, and those that only store their text.
template <typename T>
struct Field {
  const char* name;
  // Says which member of RuntimeOptions the option sets; parseOptions applies it to its own object
  // with `o.*field`.
  T RuntimeOptions::*field;
};
// A new on/off option needs only a row here and its help text, because the parse loop finds it
// through lookup.
constexpr Field<bool> kFlags[] = {
    {"--headless", &RuntimeOptions::headless},
    {"--fullscreen", &RuntimeOptions::fullscreen},
    {"--silent", &RuntimeOptions::silentAudio},
};
const Field<std::string> kTexts[] = {
    {"--input", &RuntimeOptions::inputScript}, {"--device", &RuntimeOptions::device},
    {"--platform", &RuntimeOptions::platform}, {"--data-dir", &RuntimeOptions::dataDir},
    {"--assets", &RuntimeOptions::assetDir},
};

// Returns a null member pointer for a name that isn't in the table. The parse loop relies on that:
// each lookup is also the condition of its branch, so an unknown name falls through to the next
// one.
template <typename T, std::size_t N>
T RuntimeOptions::*lookup(const Field<T> (&table)[N], const std::string& name) {
  for (const Field<T>& f : table)
    if (name == f.name) return f.field;
  return nullptr;
}

}  // namespace

// Reads the arguments left to right and stops at the first problem or at a help or version
// request. Both cases return nullopt, so callers must look at `help` and `version` before treating
// the result as an error; `error` is not written for a successful request. Paths are not looked up
// here: checkOptionPaths does that.
std::optional<RuntimeOptions> parseOptions(int argc, char** argv, std::string* error, bool* help,
                                           bool* version) {
  RuntimeOptions o;
  std::string scratch;
  if (!error) error = &scratch;
  bool scratchHelp = false, scratchVersion = false;
  if (!help) help = &scratchHelp;
  if (!version) version = &scratchVersion;
  *help = false;
  *version = false;
  auto bad = [&](const std::string& what) -> std::optional<RuntimeOptions> {
    *error = what;
    return std::nullopt;
  };
  // Splits at the first colon, so the path may hold more of them: "5:out:a.png" is frame 5 and
  // path "out:a.png". "5:" is refused for its missing path and "0:a.png" for its frame. Entries
  // are appended, which is what makes the option repeatable.
  auto framePath = [&](const std::string& name, const std::string& v,
                       std::vector<std::pair<std::int64_t, std::string>>& into) -> bool {
    const auto colon = v.find(':');
    std::int64_t f = 0;
    if (colon == std::string::npos || !parseInt(std::string_view(v).substr(0, colon), &f) || f < 1 ||
        colon + 1 >= v.size()) {
      *error = name + " " + inQuotes(v) + ": expected FRAME:PATH with a frame of 1 or more";
      return false;
    }
    into.emplace_back(f, v.substr(colon + 1));
    return true;
  };

  // Starts at 1 to skip the program's name. The default seed waits until this loop ends, so --seed
  // and --headless may come in either order.
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i] ? argv[i] : "";
    std::optional<std::string> inlineValue;
    if (arg.starts_with("--")) {
      // Only the first '=' separates, so "--input=a=b.txt" gives the value "a=b.txt". The name is
      // cut back to "--input" for the comparisons below.
      if (const auto eq = arg.find('='); eq != std::string::npos) {
        inlineValue = arg.substr(eq + 1);
        arg = arg.substr(0, eq);
      }
    }
    // Refuses a value attached to an option that takes none, such as "--silent=1".
    auto flag = [&]() -> bool {
      if (inlineValue) {
        *error = arg + " takes no value";
        return false;
      }
      return true;
    };
    std::string value;
    // Prefers the value after '='; otherwise it takes the next argument and advances `i`, so that
    // the loop doesn't read that argument as an option. An empty value is refused in both forms,
    // "--input=" included.
    auto takeValue = [&]() -> bool {
      if (inlineValue) {
        value = *inlineValue;
      } else if (i + 1 < argc && argv[i + 1]) {
        value = argv[++i];
      } else {
        *error = arg + " needs a value";
        return false;
      }
      if (value.empty()) {
        *error = arg + " needs a value";
        return false;
      }
      return true;
    };

    if (arg == "--help" || arg == "-h") {
      *help = true;
      return std::nullopt;
    } else if (arg == "--version") {
      if (!flag()) return std::nullopt;
      *version = true;
      return std::nullopt;
    } else if (bool RuntimeOptions::*field = lookup(kFlags, arg)) {
      if (!flag()) return std::nullopt;
      // Repeating a switch changes nothing, whereas for the text options below the last value
      // wins.
      o.*field = true;
    } else if (std::string RuntimeOptions::*field = lookup(kTexts, arg)) {
      if (!takeValue()) return std::nullopt;
      o.*field = value;
    } else if (arg == "--frames") {
      if (!takeValue()) return std::nullopt;
      if (!parseInt(value, &o.frames) || o.frames < 0)
        return bad("--frames " + inQuotes(value) + ": not a whole number of 0 or more");
    } else if (arg == "--screenshot") {
      if (!takeValue() || !framePath(arg, value, o.screenshots)) return std::nullopt;
    } else if (arg == "--dump") {
      if (!takeValue() || !framePath(arg, value, o.dumps)) return std::nullopt;
    } else if (arg == "--screen") {
      if (!takeValue()) return std::nullopt;
      const auto x = value.find_first_of("xX");
      // Parsed wider than the int fields they end up in, so the range check sees the number as
      // typed before it is narrowed.
      long long w = 0, h = 0;
      if (x == std::string::npos || !parseInt(std::string_view(value).substr(0, x), &w) ||
          !parseInt(std::string_view(value).substr(x + 1), &h))
        return bad("--screen " + inQuotes(value) + ": expected WIDTHxHEIGHT in pixels, such as 1136x640");
      if (w < 1 || h < 1 || w > kMaxScreenSide || h > kMaxScreenSide)
        return bad("--screen " + inQuotes(value) + ": each side must be from 1 to " +
                   std::to_string(kMaxScreenSide) + " pixels");
      o.screenWidth = static_cast<int>(w);
      o.screenHeight = static_cast<int>(h);
      // Records that a size was asked for, even when it equals the default.
      o.screenGiven = true;
    } else if (arg == "--seed") {
      if (!takeValue()) return std::nullopt;
      std::uint32_t seed = 0;
      if (!parseInt(value, &seed))
        return bad("--seed " + inQuotes(value) + ": not a whole number from 0 to 4294967295");
      o.seed = seed;
    } else if (arg.starts_with("-")) {
      return bad("unknown option " + inQuotes(arg));
    } else {
      return bad("unexpected argument " + inQuotes(arg));
    }
  }
  // A headless run is a test, a replay or a tool: it must repeat exactly.
  if (o.headless && !o.seed) o.seed = 1;
  return o;
}

namespace {

namespace fs = std::filesystem;

// A file the run writes: not a folder, and in a folder that exists.
std::string checkOutput(const std::string& option, std::int64_t frame, const std::string& path,
                        const char* what) {
  // Rebuilds the argument as it was given, for example 5 and "a.png" as "5:a.png", so that the
  // message points at the right one of several.
  const std::string named = option + " " + inQuotes(std::to_string(frame) + ":" + path);
  std::error_code ec;
  // The error_code form doesn't throw. A file that doesn't exist yet passes both tests below,
  // which is the usual case for an output.
  const fs::file_status status = fs::status(path, ec);
  if (fs::is_directory(status)) return named + ": a folder, where " + what + " file is expected";
  // Replaced by a new file once written: a device or a FIFO is never replaced.
  if (fs::exists(status) && !fs::is_regular_file(status)) return named + ": not a regular file";
  const fs::path parent = fs::path(path).parent_path();
  // A bare name such as "a.png" has an empty parent and means the current folder, so there is
  // nothing to look up.
  if (!parent.empty() && !fs::is_directory(parent, ec))
    return named + ": no folder " + inQuotes(parent.string());
  return {};
}

}  // namespace

// Returns the message for the first problem found, or an empty string when every check passes. It
// only looks and creates nothing, so a path can still change before the run uses it.
std::string checkOptionPaths(const RuntimeOptions& o) {
  std::error_code ec;
  if (!o.inputScript.empty()) {
    const std::string named = "--input " + inQuotes(o.inputScript);
    const fs::file_status status = fs::status(o.inputScript, ec);
    if (fs::is_directory(status)) return named + ": a folder, where an input script file is expected";
    if (!fs::exists(status)) return named + ": no such file";
    // A FIFO or a device could feed it without end.
    if (!fs::is_regular_file(status)) return named + ": not a regular file";
    // If the size can't be read, this check doesn't refuse the script.
    if (const auto size = fs::file_size(o.inputScript, ec); !ec && size > kMaxInputScriptBytes)
      return named + ": " + std::to_string(size) + " bytes, more than the " +
             std::to_string(kMaxInputScriptBytes) + " an input script may hold";
  }
  for (const auto& [frame, path] : o.screenshots)
    if (std::string e = checkOutput("--screenshot", frame, path, "a PNG"); !e.empty()) return e;
  for (const auto& [frame, path] : o.dumps)
    if (std::string e = checkOutput("--dump", frame, path, "a JSON"); !e.empty()) return e;
  if (!o.assetDir.empty()) {
    const std::string named = "--assets " + inQuotes(o.assetDir);
    if (!fs::exists(o.assetDir, ec)) return named + ": no such assets folder";
    if (!fs::is_directory(o.assetDir, ec)) return named + ": a file, where the assets folder is expected";
    // The images folder is what tells an assets folder from any other, so a wrong path is reported
    // here.
    if (!fs::is_directory(fs::path(o.assetDir) / "images", ec))
      return named + ": not an assets folder (it has no images folder)";
  }
  // Unlike the assets folder, the documents folder may be missing; only an existing path that
  // isn't a folder is refused.
  if (!o.dataDir.empty() && fs::exists(o.dataDir, ec) && !fs::is_directory(o.dataDir, ec))
    return "--data-dir " + inQuotes(o.dataDir) + ": a file, where the documents folder is expected";
  return {};
}

}  // namespace engine
