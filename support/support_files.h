#pragma once
// Files for the tests, tools and benchmarks: the source tree, the replays in it, and scratch folders.
#include <filesystem>
#include <string>

namespace support {

/// The source tree's top folder, where the assets, the replays and the docs are read from.
const std::filesystem::path& sourceDir();

/// The game's asset folder in the source tree.
std::filesystem::path assetDir();

/// The replays' folder in the source tree: a replay of each level for the default device, and a folder of
/// them for each other device class.
std::filesystem::path replaysDir();

/// The replay of level `n` in `folder`: levelNN.txt. Whether it exists is the caller's to see.
std::filesystem::path levelReplayPath(int n, const std::filesystem::path& folder = replaysDir());

/// A folder of its own under the system's temporary folder, named `prefix` and six random characters, made
/// when this is and removed with all it holds when this goes. Throws engine::FatalError when it cannot be
/// made.
class TempDir {
 public:
  explicit TempDir(const std::string& prefix);
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace support
