// The documents folder: whole-file reads, and writes that replace a file in one rename.
#include "engine/storage.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <system_error>

#include "console_line.h"
#include "files.h"
#include "testing.h"

namespace engine {

namespace {

namespace fs = std::filesystem;

// A negative value turns the hook off. Being process-wide, it reaches every Storage's writeFile: 0
// stops a write before its temporary file exists, 2 once the content is written but not flushed,
// and 5 after the rename, when the new file is in place although the call returns false.
int gStopWritesAfterStep = -1;  // testing::stopWritesAfterStep

// The first usable source wins: XDG_DATA_HOME, then HOME, then the user database, then the working
// directory. With HOME=/home/u and no XDG_DATA_HOME the result is /home/u/.local/share/tumbra.
fs::path defaultDir() {
  // XDG: a relative XDG_DATA_HOME is invalid and ignored.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/') return fs::path(xdg) / "tumbra";
  const char* home = std::getenv("HOME");
  // An empty HOME counts as unset. The string getpwuid points at lives in storage that a later
  // call may overwrite, so it goes into a path at once.
  if (!home || !home[0]) {
    if (const passwd* pw = getpwuid(getuid())) home = pw->pw_dir;
  }
  return fs::path(home && home[0] ? home : ".") / ".local" / "share" / "tumbra";
}

void setError(std::string* error, std::string text) {
  if (error) *error = std::move(text);
}

std::string errnoText(int err) {
  return std::strerror(err);
}

// Names stay inside the documents folder.
bool validName(const std::string& name, std::string* error) {
  const fs::path p(name);
  // An embedded NUL is refused because the c_str() calls below would cut the path there and reach
  // another file than the one named.
  bool ok = !name.empty() && !p.is_absolute() && name.find('\0') == std::string::npos;
  // Compared by path component, not by substring: "saves/../x" is refused while "a..b" passes.
  for (const auto& part : p)
    if (part == "..") ok = false;
  if (!ok) setError(error, "not a file name in the documents folder: '" + name + "'");
  return ok;
}

}  // namespace

Storage::Storage(std::filesystem::path dir) : dir_(dir.empty() ? defaultDir() : std::move(dir)) {}

std::optional<std::string> Storage::readFile(const std::string& name, std::string* error,
                                             std::size_t maxBytes) const {
  if (!validName(name, error)) return std::nullopt;
  return detail::readRegularFile(pathOf(name).string(), maxBytes, error);
}

bool Storage::writeFile(const std::string& name, const std::string& content, std::string* error) const {
  if (!validName(name, error)) return false;
  const fs::path target = pathOf(name);
  const fs::path folder = target.parent_path();
  std::error_code ec;
  // The returned bool is false for a folder that already exists, so only the error code tells a
  // failure.
  fs::create_directories(folder, ec);
  if (ec) {
    setError(error, "cannot create folder " + folder.string() + ": " + ec.message());
    return false;
  }
  const std::string file = target.string();
  std::string temp;

  // The steps in order; the test hook stops the write after that many, as a dying process would, leaving the
  // temporary file where it is.
  int steps = 0;
  int fd = -1;
  auto died = [&] {
    if (gStopWritesAfterStep < 0 || steps < gStopWritesAfterStep) return false;
    if (fd >= 0) ::close(fd);
    setError(error, "write of " + file + " stopped after step " + std::to_string(steps) + " (test hook)");
    return true;
  };
  // Takes the error number by value, since the close and unlink here may overwrite errno before
  // the message is built. Unlike a stop by the test hook, a real failure removes the temporary
  // file.
  auto fail = [&](const std::string& what, int err) {
    if (fd >= 0) ::close(fd);
    if (!temp.empty()) ::unlink(temp.c_str());
    setError(error, "cannot " + what + ": " + errnoText(err));
    return false;
  };

  if (died()) return false;
  fd = detail::createTempBeside(file, &temp);
  if (fd < 0) {
    // A folder the player may not write in, holding a file they may: that file is replaced in place.
    if (errno == EACCES || errno == EPERM) return writeInPlace(file, content, errno, error);
    return fail("create a temporary file beside " + file, errno);
  }
  ++steps;
  if (died()) return false;
  if (!detail::writeAll(fd, content.data(), content.size())) return fail("write " + temp, errno);
  ++steps;
  if (died()) return false;
  // The data must reach the disk before the rename; otherwise a power cut could leave the target's
  // name on an empty or partial file.
  if (::fsync(fd) != 0) return fail("flush " + temp, errno);
  ++steps;
  if (died()) return false;
  const int closed = ::close(fd);
  // Cleared before the result is looked at: Linux frees the descriptor even when close fails, and
  // fail() would close the same number again, which another thread may own by then.
  fd = -1;
  if (closed != 0) return fail("close " + temp, errno);
  ++steps;
  if (died()) return false;
  if (::rename(temp.c_str(), file.c_str()) != 0) return fail("rename " + temp + " to " + file, errno);
  ++steps;
  if (died()) return false;
  // The rename itself reaches the disk with the folder's entry.
  if (const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dirFd >= 0) {
    ::fsync(dirFd);
    ::close(dirFd);
  }
  // The folder's flush is best effort. Its failure does not fail the call, because the new content
  // already stands under its name.
  return true;
}

// Reached when the temporary file was refused with EACCES or EPERM; tempErr keeps that first
// reason, so a failure reports both. The open has no O_CREAT, so a target that does not exist is
// an error here.
bool Storage::writeInPlace(const std::string& file, const std::string& content, int tempErr,
                           std::string* error) const {
  // Never through a link: one planted by whoever may write the folder would aim the write elsewhere.
  const int fd = ::open(file.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  auto fail = [&](const std::string& what, int err) {
    if (fd >= 0) ::close(fd);
    setError(error, "cannot create a temporary file beside " + file + " (" + errnoText(tempErr) + "), nor " +
                        what + ": " + errnoText(err));
    return false;
  };
  if (fd < 0) return fail("write it in place", errno);
  struct stat st {};
  if (::fstat(fd, &st) != 0) return fail("write it in place", errno);
  // O_NONBLOCK keeps the open from hanging on a pipe, and this check then turns away whatever is
  // not a regular file. S_ISREG sets no errno, hence the explicit EINVAL.
  if (!S_ISREG(st.st_mode)) return fail("write it in place", EINVAL);
  // The old tail is cut only after the new bytes are written: 100 bytes over a file of 250 leave
  // 250 until ftruncate drops the last 150.
  if (!detail::writeAll(fd, content.data(), content.size()) || ::ftruncate(fd, off_t(content.size())) != 0)
    return fail("write it in place", errno);
  if (::fsync(fd) != 0) return fail("flush it in place", errno);
  const int closed = ::close(fd);
  // fail() is not used here, as it would close the descriptor a second time.
  if (closed != 0) {
    setError(error, "cannot close " + file + " written in place: " + errnoText(errno));
    return false;
  }
  // Only a write that succeeded gets this far, and the flag keeps repeated saves from repeating
  // the warning.
  if (!toldInPlace_) {
    toldInPlace_ = true;
    warningLine("storage", "no temporary file can be made beside " + file + " (" + errnoText(tempErr) +
                               "): it is written in place");
  }
  return true;
}

// Returns how many files went. A refused name or a folder that cannot be opened counts as 0 rather
// than as an error.
int Storage::removeLeftovers(const std::string& name) const {
  if (!validName(name, nullptr)) return 0;
  const fs::path target = pathOf(name);
  const std::string base = target.filename().string();
  DIR* folder = ::opendir(target.parent_path().c_str());
  if (!folder) return 0;
  int removed = 0;
  // This descriptor belongs to the DIR stream and is closed by closedir. The entry names are
  // relative to the folder, so the calls below resolve them against it and not against the working
  // directory.
  const int folderFd = ::dirfd(folder);
  while (const dirent* entry = ::readdir(folder)) {
    if (!detail::isTempOf(entry->d_name, base)) continue;
    // Only what a save left: a regular file, looked at where it is (never through a link).
    struct stat st {};
    if (::fstatat(folderFd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) &&
        ::unlinkat(folderFd, entry->d_name, 0) == 0)
      ++removed;
  }
  ::closedir(folder);
  return removed;
}

// An existing file called newName is replaced. No folder is created here, so a newName in a folder
// that does not exist fails.
bool Storage::renameFile(const std::string& name, const std::string& newName, std::string* error) const {
  if (!validName(name, error) || !validName(newName, error)) return false;
  const std::string from = pathOf(name).string(), to = pathOf(newName).string();
  if (::rename(from.c_str(), to.c_str()) != 0) {
    setError(error, "cannot rename " + from + " to " + to + ": " + errnoText(errno));
    return false;
  }
  return true;
}

namespace testing {

// The setting stays until it is changed, so a test has to put -1 back for later writes to
// complete.
void stopWritesAfterStep(int steps) {
  gStopWritesAfterStep = steps;
}

}  // namespace testing

}  // namespace engine
