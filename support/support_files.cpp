/*
 * Paths into the source tree start from TUMBRA_SOURCE_DIR, fixed at compile time, so the working
 * directory does not matter; a TempDir owns its folder until destruction.
 */
#include "support_files.h"

#include <stdlib.h>

#include <cstdio>

#include "engine/runtime.h"

namespace support {

const std::filesystem::path& sourceDir() {
  static const std::filesystem::path dir = TUMBRA_SOURCE_DIR;
  return dir;
}

std::filesystem::path assetDir() {
  return sourceDir() / "assets";
}

std::filesystem::path replaysDir() {
  return sourceDir() / "replays";
}

std::filesystem::path levelReplayPath(int n, const std::filesystem::path& folder) {
  char name[32];
  std::snprintf(name, sizeof name, "level%02d.txt", n);
  return folder / name;
}

TempDir::TempDir(const std::string& prefix) {
  // mkdtemp writes over the six X's, so the pattern needs a writable buffer.
  std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
  if (!mkdtemp(pattern.data())) throw engine::FatalError("cannot make a scratch folder under " + pattern);
  path_ = pattern;
}

TempDir::~TempDir() {
  // With an error_code, a failed removal does not throw from the destructor.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

}  // namespace support
