// The config file reader and the ad key's form.
#include "common/config_file.h"

#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>

#include "common/console.h"
#include "common/mydata.h"
#include "engine/runtime.h"

namespace game {

namespace {

constexpr const char* kAdKeyEnv = "TUMBRA_AD_APP_KEY";
constexpr const char* kConfigFile = "config.json";

}  // namespace

std::string configSetting(const char* envVar, const char* key) {
  // A variable set to an empty text counts as unset and falls through to the file.
  if (const char* fromEnv = std::getenv(envVar); fromEnv && *fromEnv) return fromEnv;
  engine::Storage& storage = engine::rt().storage();
  std::error_code ec;
  // A missing file gives no warning; with `ec`, a failed look also counts as missing instead of
  // throwing.
  if (!std::filesystem::exists(storage.pathOf(kConfigFile), ec)) return {};
  std::string error;
  std::optional<std::string> text = storage.readFile(kConfigFile, &error);
  if (!text) {
    warningLine(std::string(kConfigFile) + "\tcannot be read: " + error);
    return {};
  }
  // Depth is measured before parsing, as the parser's memory grows with it: 256 levels pass, 257
  // are refused.
  if (jsonNestedDeeperThan(*text, kMaxSettingsDepth)) {
    warningLine(std::string(kConfigFile) + "\tis nested too deeply; " + key + " not read");
    return {};
  }
  const nlohmann::json config = nlohmann::json::parse(*text, nullptr, /*allow_exceptions=*/false);
  // With exceptions off, broken JSON comes back as a discarded value, which is no object either,
  // so it ends here too.
  if (!config.is_object()) {
    warningLine(std::string(kConfigFile) + "\tdoes not hold a JSON object; " + key + " not read");
    return {};
  }
  auto it = config.find(key);
  if (it == config.end()) return {};
  // Without this test, `get` would throw on a number or null.
  if (!it->is_string()) {
    warningLine(std::string(kConfigFile) + "\t" + key + " is not a string; not read");
    return {};
  }
  return it->get<std::string>();
}

std::string adAppKey() {
  return configSetting(kAdKeyEnv, "adAppKey");
}

bool isValidAdAppKey(const std::string& key) {
  if (key.size() != 48) return false;
  // Capitals fail as well: "A" to "F" lie outside both ranges.
  for (char c : key)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

}  // namespace game
