// The command line: words separated by NUL bytes. Any words either give options or stop with help or a
// message, never anything else.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/runtime.h"

namespace {

// Ends the process on a broken promise, because a plain return would count as a passed input.
void check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "broken: %s\n", what);
    __builtin_trap();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> words = {"tumbra"};
  std::string word;
  // A NUL ends a word, so the bytes "a", NUL, NUL, "b" give the words "tumbra", "a", "" and "b".
  // Reading stops at 64 words, the program name included.
  for (std::size_t i = 0; i < size && words.size() < 64; ++i) {
    if (data[i] == 0) {
      words.push_back(word);
      word.clear();
    } else {
      word += static_cast<char>(data[i]);
    }
  }
  if (!word.empty()) words.push_back(word);
  std::vector<char*> argv;
  // These pointers reach into the strings of `words`, which must not grow or change from here on.
  for (std::string& w : words) argv.push_back(w.data());
  // The closing null is what `main` gets too; the count passed below leaves it out.
  argv.push_back(nullptr);

  std::string error;
  bool help = false;
  const std::optional<engine::RuntimeOptions> o =
      engine::parseOptions(static_cast<int>(words.size()), argv.data(), &error, &help);
  if (!o) {
    check(help || !error.empty(), "a refused command line says why");
    return 0;
  }
  check(!help, "options given with help");
  check(o->screenWidth > 0 && o->screenHeight > 0, "the screen has a size");
  check(o->frames >= -1, "frames is -1 or more");
  for (const auto& [frame, path] : o->screenshots) check(frame >= 1 && !path.empty(), "a screenshot frame");
  for (const auto& [frame, path] : o->dumps) check(frame >= 1 && !path.empty(), "a dump frame");
  return 0;
}
