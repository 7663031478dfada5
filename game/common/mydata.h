#pragma once
// The shared game state and the settings file.
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace game {

/// One record for the whole run, reached from every scene.
struct MyData {
  /// The settings record: the JSON object of "settings.json", whole. Keys the game does not know are kept and
  /// written back at every save. Read with `settingInt`.
  nlohmann::json settings = nlohmann::json::object();
  /// Set when a file that holds no settings could not be moved aside: the run goes on with the first-start
  /// record in memory and never writes over that file.
  bool settingsFileHeld = false;
  /// The stream last started on the music channel, to tell "already playing" from "another stream".
  std::string playingMusic;
};

MyData& myData();
/// Puts back what the game keeps for the whole process, as at the program's start: a new `myData()` and both
/// sound switches true. Start-up calls it first, and the tests between one runtime and the next.
void resetGameState();

/// Writes the whole settings record to "settings.json" in the documents folder (never half a file). False,
/// with a console line, when the file cannot be written; the record stays in memory. Also false, writing
/// nothing, for the rest of a run whose bad file could not be kept aside.
bool saveSettings();
/// The decoded settings file, or nothing when it is missing, does not decode or is not a JSON object. A file
/// that is there but holds no settings is kept aside as "settings.json.bad", or "settings.json.N.bad" (N from
/// 2) where earlier ones are kept; where it cannot be, it is left as it is and no save of this run replaces
/// it.
std::optional<nlohmann::json> loadSettings();
/// How many bad files are kept beside the settings file at most.
inline constexpr int kMaxBadSettingsFiles = 999;
/// The settings record a file's text holds: a JSON object nested at most `kMaxSettingsDepth` deep. Nothing,
/// with the reason in `why`, for anything else.
std::optional<nlohmann::json> decodeSettings(std::string_view text, std::string* why = nullptr);
/// Deeper records are refused: copying and writing JSON recurse once per level.
inline constexpr int kMaxSettingsDepth = 256;
/// Whether arrays and objects in the JSON `text` nest deeper than `limit`. Exact for valid JSON, and the parser
/// stops at the first fault, so it never goes deeper than this finds. Counts without building anything: the
/// parser's own stacks and the values it builds grow with the depth.
bool jsonNestedDeeperThan(std::string_view text, int limit);

/// A whole-number setting, or `fallback` where it is missing or not a whole number.
int settingInt(const char* key, int fallback);
void setSettingInt(const char* key, int value);

/// The record of a first start: both switches true, level 1 current and unlocked, best score 0, no levels.
nlohmann::json firstStartSettings();
/// Start-up's repair of the keys the game reads: a missing `bestScore`, and a `currentLevel` (1 to 21),
/// `unlockedLevels` (1 to 20) or `bestScore` (a whole number) of the wrong type or out of range, are set to
/// their first-start values, with a console line each; a number for `unlockedLevels` is clamped into 1 to 20
/// instead (whole). Every other key is left as it is.
void repairSettings();

}  // namespace game
