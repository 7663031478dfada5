// The documents folder: whole-file reads, and writes that replace a file in one rename.
#include "engine/storage.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <system_error>

namespace engine {

namespace {

namespace fs = std::filesystem;

fs::path defaultDir() {
  // XDG: a relative XDG_DATA_HOME is invalid and ignored.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/') return fs::path(xdg) / "tumbra";
  const char* home = std::getenv("HOME");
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
  bool ok = !name.empty() && !p.is_absolute() && name.find('\0') == std::string::npos;
  for (const auto& part : p)
    if (part == "..") ok = false;
  if (!ok) setError(error, "not a file name in the documents folder: '" + name + "'");
  return ok;
}

bool writeAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= std::size_t(n);
  }
  return true;
}

}  // namespace

Storage::Storage(std::filesystem::path dir) : dir_(dir.empty() ? defaultDir() : std::move(dir)) {}

std::optional<std::string> Storage::readFile(const std::string& name, std::string* error,
                                             std::size_t maxBytes) const {
  if (!validName(name, error)) return std::nullopt;
  const std::string file = pathOf(name).string();
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    setError(error, "cannot open " + file + ": " + errnoText(errno));
    return std::nullopt;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    setError(error, "cannot read " + file + ": " + errnoText(errno));
    ::close(fd);
    return std::nullopt;
  }
  if (S_ISDIR(st.st_mode)) {
    setError(error, file + " is a folder, not a file");
    ::close(fd);
    return std::nullopt;
  }
  if (st.st_size > 0 && std::uint64_t(st.st_size) > maxBytes) {
    setError(error,
             file + " is " + std::to_string(st.st_size) + " bytes, more than " + std::to_string(maxBytes));
    ::close(fd);
    return std::nullopt;
  }
  std::string content;
  char buf[16384];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      setError(error, "cannot read " + file + ": " + errnoText(errno));
      ::close(fd);
      return std::nullopt;
    }
    if (content.size() + std::size_t(n) > maxBytes) {  // grew while we read it
      setError(error, file + " is more than " + std::to_string(maxBytes) + " bytes");
      ::close(fd);
      return std::nullopt;
    }
    content.append(buf, std::size_t(n));
  }
  ::close(fd);
  return content;
}

bool Storage::writeFile(const std::string& name, const std::string& content, std::string* error) const {
  if (!validName(name, error)) return false;
  const fs::path target = pathOf(name);
  const fs::path folder = target.parent_path();
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec) {
    setError(error, "cannot create folder " + folder.string() + ": " + ec.message());
    return false;
  }
  const std::string file = target.string();
  const std::string temp = file + ".tmp-" + std::to_string(::getpid());

  // The steps in order; failAfterStep stops the write after that many, as a dying process would, leaving the
  // temporary file where it is.
  int steps = 0;
  int fd = -1;
  auto died = [&] {
    if (failAfterStep < 0 || steps < failAfterStep) return false;
    if (fd >= 0) ::close(fd);
    setError(error, "write of " + file + " stopped after step " + std::to_string(steps) + " (test hook)");
    return true;
  };
  auto fail = [&](const std::string& what, int err) {
    if (fd >= 0) ::close(fd);
    ::unlink(temp.c_str());
    setError(error, "cannot " + what + ": " + errnoText(err));
    return false;
  };

  if (died()) return false;
  fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return fail("open " + temp, errno);
  ++steps;
  if (died()) return false;
  if (!writeAll(fd, content.data(), content.size())) return fail("write " + temp, errno);
  ++steps;
  if (died()) return false;
  if (::fsync(fd) != 0) return fail("flush " + temp, errno);
  ++steps;
  if (died()) return false;
  const int closed = ::close(fd);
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
  return true;
}

bool Storage::renameFile(const std::string& name, const std::string& newName, std::string* error) const {
  if (!validName(name, error) || !validName(newName, error)) return false;
  const std::string from = pathOf(name).string(), to = pathOf(newName).string();
  if (::rename(from.c_str(), to.c_str()) != 0) {
    setError(error, "cannot rename " + from + " to " + to + ": " + errnoText(errno));
    return false;
  }
  return true;
}

}  // namespace engine
