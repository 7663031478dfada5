// The shared game state and the settings file "settings.json" in the documents folder.
#include "common/mydata.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <limits>
#include <string>

#include "common/config.h"
#include "common/console.h"
#include "common/sounds.h"
#include "engine/runtime.h"

namespace game {

namespace {

constexpr const char* kSettingsFile = "settings.json";
constexpr const char* kBadSettingsFile = "settings.json.bad";

/// The whole number a JSON value holds (3 and 3.0 alike), when it fits 64 bits.
std::optional<std::int64_t> wholeNumber(const nlohmann::json& value) {
  if (value.is_number_unsigned()) {
    const auto u = value.get<std::uint64_t>();
    if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return std::nullopt;
    return static_cast<std::int64_t>(u);
  }
  if (value.is_number_integer()) return value.get<std::int64_t>();
  if (value.is_number_float()) {
    const double d = value.get<double>();
    // 2^63 is exactly representable; anything at or beyond it does not fit.
    constexpr double kLimit = 9223372036854775808.0;
    if (!std::isfinite(d) || d != std::floor(d) || d < -kLimit || d >= kLimit) return std::nullopt;
    return static_cast<std::int64_t>(d);
  }
  return std::nullopt;
}

/// The first name under which no earlier bad file is kept: "settings.json.bad", then "settings.json.2.bad"
/// and on. Empty when every one is taken or the folder cannot be looked at.
std::string freeBadFileName(const engine::Storage& storage) {
  for (int n = 1; n <= kMaxBadSettingsFiles; ++n) {
    const std::string name = n == 1 ? std::string(kBadSettingsFile)
                                    : std::string(kSettingsFile) + "." + std::to_string(n) + ".bad";
    std::error_code ec;
    const auto status = std::filesystem::symlink_status(storage.pathOf(name), ec);
    if (status.type() == std::filesystem::file_type::not_found) return name;
    if (ec) return {};
  }
  return {};
}

/// Leaves a file that holds no settings as it is: the run goes on with the first-start record in memory and
/// never saves over it.
void holdFile(const std::string& why) {
  myData().settingsFileHeld = true;
  warningLine(std::string(kSettingsFile) + "\t" + why +
              ": running on the first-start settings and leaving the file as it is");
}

/// Moves a file that holds no settings aside so that the first-start record does not destroy it. Where it
/// cannot, the file stays as it is and nothing is saved over it for the rest of the run.
void keepBadFile(const std::string& why) {
  const engine::Storage& storage = engine::rt().storage();
  const std::string name = freeBadFileName(storage);
  std::string error = "no free name beside it";
  if (!name.empty() && storage.renameFile(kSettingsFile, name, &error)) {
    warningLine(std::string(kSettingsFile) + "\t" + why + "; kept as " + name);
    return;
  }
  holdFile(why + "; could not be kept aside (" + error + ")");
}

}  // namespace

bool jsonNestedDeeperThan(std::string_view text, int limit) {
  int depth = 0;
  bool inString = false, escaped = false;
  for (const char c : text) {
    if (inString) {
      if (escaped)
        escaped = false;
      else if (c == '\\')
        escaped = true;
      else if (c == '"')
        inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > limit) return true;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return false;
}

MyData& myData() {
  static MyData data;
  return data;
}

void resetGameState() {
  myData() = MyData{};
  soundOn = true;
  musicOn = true;
}

bool saveSettings() {
  if (myData().settingsFileHeld) {
    warningLine(std::string(kSettingsFile) +
                "\tnot saved: the file that could not be kept aside stays as it is");
    return false;
  }
  std::string text;
  try {
    text = myData().settings.dump();
  } catch (const nlohmann::json::exception& e) {
    warningLine(std::string(kSettingsFile) + "\tnot saved: " + e.what());
    return false;
  }
  std::string error;
  if (!engine::rt().storage().writeFile(kSettingsFile, text, &error)) {
    warningLine(std::string(kSettingsFile) + "\tnot saved: " + error);
    return false;
  }
  return true;
}

std::optional<nlohmann::json> loadSettings() {
  engine::Storage& storage = engine::rt().storage();
  storage.removeLeftovers(kSettingsFile);  // saves killed on the way, in earlier runs
  std::string error;
  std::optional<std::string> text = storage.readFile(kSettingsFile, &error);
  if (!text) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::file_status status = fs::status(storage.pathOf(kSettingsFile), ec);
    if (status.type() == fs::file_type::not_found) {
      consoleLine(std::string(kSettingsFile) + "\tfile not found");
    } else if (fs::exists(status) && !fs::is_regular_file(status) && !fs::is_directory(status)) {
      // A FIFO, a device: not the game's to move.
      holdFile("is not a regular file");
    } else {
      // There but unreadable (or far too large): keep it rather than let the first-start record replace it.
      keepBadFile("cannot be read (" + error + ")");
    }
    return std::nullopt;
  }
  std::string why;
  std::optional<nlohmann::json> decoded = decodeSettings(*text, &why);
  if (!decoded) keepBadFile(why);
  return decoded;
}

std::optional<nlohmann::json> decodeSettings(std::string_view text, std::string* why) {
  auto refuse = [&](const char* reason) -> std::optional<nlohmann::json> {
    if (why) *why = reason;
    return std::nullopt;
  };
  if (jsonNestedDeeperThan(text, kMaxSettingsDepth)) return refuse("is nested too deeply");
  nlohmann::json decoded = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (decoded.is_discarded()) return refuse("is not valid JSON");
  if (!decoded.is_object()) return refuse("does not hold a JSON object");
  return decoded;
}

int settingInt(const char* key, int fallback) {
  const nlohmann::json& settings = myData().settings;
  if (!settings.is_object()) return fallback;
  auto it = settings.find(key);
  if (it == settings.end()) return fallback;
  const std::optional<std::int64_t> n = wholeNumber(*it);
  if (!n || *n < std::numeric_limits<int>::min() || *n > std::numeric_limits<int>::max()) return fallback;
  return static_cast<int>(*n);
}

void setSettingInt(const char* key, int value) {
  nlohmann::json& settings = myData().settings;
  if (!settings.is_object()) settings = nlohmann::json::object();
  settings[key] = value;
}

nlohmann::json firstStartSettings() {
  return {{"soundOn", true},     {"musicOn", true}, {"currentLevel", 1},
          {"unlockedLevels", 1}, {"bestScore", 0},  {"levels", nlohmann::json::array()}};
}

void repairSettings() {
  nlohmann::json& settings = myData().settings;
  if (!settings.is_object()) settings = firstStartSettings();

  struct ReadKey {
    const char* key;
    std::int64_t lo, hi;
    int firstStart;
    std::string range;
    bool clamp;  ///< a number out of range is brought into it (whole); other values take `firstStart`
  };
  constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  const ReadKey keys[] = {
      // One past the last level: the record of a game won through.
      {"currentLevel", 1, kLevelCount + 1, 1, "a whole number from 1 to " + std::to_string(kLevelCount + 1),
       false},
      // An unlock beyond the last level still means every level.
      {"unlockedLevels", 1, kLevelCount, 1, "a whole number from 1 to " + std::to_string(kLevelCount), true},
      {"bestScore", kMin, kMax, 0, "a whole number", false},
  };
  for (const ReadKey& k : keys) {
    auto it = settings.find(k.key);
    if (it == settings.end()) {
      // Only the best score is filled in; the others stay missing until a screen stores them.
      if (std::string_view(k.key) == "bestScore") settings[k.key] = 0;
      continue;
    }
    const std::optional<std::int64_t> n = wholeNumber(*it);
    if (n && *n >= k.lo && *n <= k.hi) {
      *it = *n;  // 3.0 is kept as 3, so that readers of whole numbers see one
      continue;
    }
    std::int64_t repaired = k.firstStart;
    if (k.clamp && it->is_number()) {
      const double d =
          std::floor(std::clamp(it->get<double>(), static_cast<double>(k.lo), static_cast<double>(k.hi)));
      repaired = static_cast<std::int64_t>(d);
    }
    consoleLine(std::string(kSettingsFile) + "\t" + k.key + " is not " + k.range + "; set to " +
                std::to_string(repaired));
    *it = repaired;
  }
}

}  // namespace game
