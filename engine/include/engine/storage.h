#pragma once
// The app's documents folder: whole-file reads and writes that never leave half a file.
#include <filesystem>
#include <optional>
#include <string>

namespace engine {

class Storage {
 public:
  /// `dir` empty: $XDG_DATA_HOME/tumbra, or ~/.local/share/tumbra.
  explicit Storage(std::filesystem::path dir = {});
  const std::filesystem::path& documentsDir() const { return dir_; }
  std::filesystem::path pathOf(const std::string& name) const { return dir_ / name; }

  /// The whole file, or nothing when it cannot be opened; `error` says why. Files above `maxBytes` and any
  /// but regular files (a link to one is fine) are refused; a FIFO or a device is never waited on.
  std::optional<std::string> readFile(const std::string& name, std::string* error = nullptr,
                                      std::size_t maxBytes = 16u << 20) const;
  /// Writes a temporary file in the same folder, flushes it to disk and renames it over `name`. False, with
  /// the reason in `error`, when creating the folder, opening, writing, flushing or renaming fails; the old
  /// file is then whole. The temporary is created exclusively under a random name, never through a link.
  /// Where the folder allows no new file but `name` may be written, it is written in place, flushed and
  /// synced, and the first such write of the storage says so on standard error.
  bool writeFile(const std::string& name, const std::string& content, std::string* error = nullptr) const;
  /// Removes the temporary files that writes of `name` killed on the way left beside it: regular files of
  /// their name pattern only. Gives how many.
  int removeLeftovers(const std::string& name) const;
  /// Renames `name` to `newName`, replacing it.
  bool renameFile(const std::string& name, const std::string& newName, std::string* error = nullptr) const;

 private:
  bool writeInPlace(const std::string& file, const std::string& content, int tempErr,
                    std::string* error) const;
  std::filesystem::path dir_;
  mutable bool toldInPlace_ = false;
};

}  // namespace engine
