// A replay file as the replay tests and tools read it: the header (the command line and the settings file to
// start with), then the input script. Any file either reads whole or throws FatalError, and what it holds
// goes through the same readers as the program's own command line, settings file and input script.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "replay_harness.h"

namespace {

void check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "broken: %s\n", what);
    __builtin_trap();
  }
}

std::string gPath;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  gPath =
      (std::filesystem::temp_directory_path() / ("tumbra-fuzz-replay-" + std::to_string(getpid()))).string();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  {
    std::ofstream out(gPath, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  replay::ReplayFile file;
  try {
    file = replay::readReplay(gPath);
  } catch (const engine::FatalError&) {
    std::remove(gPath.c_str());
    return 0;
  }
  std::remove(gPath.c_str());  // the run leaves nothing in the temporary folder
  check(file.script.size() == size, "the script is the whole file");

  std::vector<std::string> words = {"tumbra"};
  words.insert(words.end(), file.options.begin(), file.options.end());
  std::vector<char*> argv;
  for (std::string& w : words) {
    check(!w.empty() && w.find_first_of(" \t\n") == std::string::npos, "options are words");
    argv.push_back(w.data());
  }
  std::string error;
  bool help = false;
  if (!engine::parseOptions(static_cast<int>(argv.size()), argv.data(), &error, &help))
    check(help || !error.empty(), "refused options say why");

  if (file.settings) game::decodeSettings(*file.settings);
  try {
    engine::parseInputScript(file.script);
  } catch (const engine::FatalError&) {
  }
  return 0;
}
