// The settings file as start-up reads it: decoded, then repaired. Whatever the file holds, the record the
// game keeps has its read keys in range, and what a save writes reads back as the same record.
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "common/mydata.h"

namespace {

void check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "broken: %s\n", what);
    __builtin_trap();
  }
}

bool within(const char* key, int lo, int hi) {
  const int v = game::settingInt(key, lo - 1);
  return game::myData().settings[key].is_number_integer() && v >= lo && v <= hi;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The repair's console lines would drown the fuzzer's own output.
  std::freopen("/dev/null", "w", stdout);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string why;
  std::optional<nlohmann::json> decoded = game::decodeSettings(text, &why);
  if (!decoded) {
    check(!why.empty(), "a refused file has a reason");
    return 0;
  }
  check(decoded->is_object(), "the record is an object");

  nlohmann::json& settings = game::myData().settings;
  settings = std::move(*decoded);
  game::repairSettings();
  check(settings["bestScore"].is_number_integer(), "bestScore is a whole number");
  if (settings.contains("currentLevel")) check(within("currentLevel", 1, 21), "currentLevel in 1..21");
  if (settings.contains("unlockedLevels")) check(within("unlockedLevels", 1, 20), "unlockedLevels in 1..20");

  const nlohmann::json repaired = settings;
  game::repairSettings();
  check(settings == repaired, "a second repair changes nothing");

  std::string saved;
  try {
    saved = settings.dump();
  } catch (const nlohmann::json::exception&) {
    check(false, "a decoded record can be written");
  }
  std::optional<nlohmann::json> reread = game::decodeSettings(saved);
  check(reread && *reread == settings, "what a save writes reads back as the same record");
  return 0;
}
