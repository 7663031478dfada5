// Input scripts and replays (a replay is an input script with header comments): any text either gives events
// in frame order or throws FatalError naming the line, and nothing else happens.
#include <cstdint>
#include <cstdio>
#include <string>

#include "engine/runtime.h"

namespace {

void check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "broken: %s\n", what);
    __builtin_trap();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<engine::ScriptEvent> events;
  try {
    events = engine::parseInputScript(text);
  } catch (const engine::FatalError& e) {
    check(std::string_view(e.what()).starts_with("input script line "), "a fault names its line");
    return 0;
  }
  std::int64_t last = 0;
  for (const engine::ScriptEvent& e : events) {
    check(e.frame >= last, "frames never go back");
    last = e.frame;
    if (e.isKey) {
      check(!e.key.keyName.empty(), "a key has a name");
      check(e.key.phase == "down" || e.key.phase == "up", "a key goes down or up");
    }
  }
  return 0;
}
