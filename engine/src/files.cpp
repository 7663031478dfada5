// Reads that never block and writes that never leave half a file.
#include "files.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace engine::detail {

namespace {

// Callers may pass a null `error` when they don't want the text; the failure still shows in their
// return value.
void setError(std::string* error, std::string text) {
  if (error) *error = std::move(text);
}

std::string errnoText(int err) {
  return std::strerror(err);
}

// Expects a mode already known not to be a regular file. The text starts with the path so that it
// can stand alone for a read or follow "cannot write " in writeWholeFile.
std::string kindRefused(const std::string& path, mode_t mode) {
  if (S_ISDIR(mode)) return path + " is a folder, not a file";
  return path + " is not a regular file";
}

}  // namespace

// Opens first and then asks the descriptor for its kind, so the file that was checked is the one
// that gets read even if the name is pointed elsewhere in between. O_NONBLOCK serves the open
// alone and is cleared before returning. The caller owns the descriptor and must close it.
int openRegularFile(const std::string& path, std::string* error) {
  // Non-blocking: opening a FIFO would otherwise wait for a writer before its kind could be seen.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    setError(error, "cannot open " + path + ": " + errnoText(errno));
    return -1;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    setError(error, "cannot read " + path + ": " + errnoText(errno));
    ::close(fd);
    return -1;
  }
  if (!S_ISREG(st.st_mode)) {
    setError(error, kindRefused(path, st.st_mode));
    ::close(fd);
    return -1;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

std::optional<std::string> readRegularFile(const std::string& path, std::size_t maxBytes, std::string* error) {
  const int fd = openRegularFile(path, error);
  if (fd < 0) return std::nullopt;
  struct stat st {};
  // Refuses an oversized file before reading any of it. The test for a positive size keeps the
  // cast to unsigned meaningful, and a file that reports size 0 goes on to the loop, which counts
  // the bytes that really arrive.
  if (::fstat(fd, &st) == 0 && st.st_size > 0 && std::uint64_t(st.st_size) > maxBytes) {
    setError(error,
             path + " is " + std::to_string(st.st_size) + " bytes, more than " + std::to_string(maxBytes));
    ::close(fd);
    return std::nullopt;
  }
  std::string content;
  char buf[16384];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n == 0) break;
    if (n < 0) {
      // A signal interrupted the call before it read anything, so the same read is tried again.
      if (errno == EINTR) continue;
      setError(error, "cannot read " + path + ": " + errnoText(errno));
      ::close(fd);
      return std::nullopt;
    }
    // Checked before appending, so `content` never outgrows the limit. With a limit of 20000, a
    // first read of 16384 fits and a further 5000 would make 21384, which is refused; exactly
    // 20000 passes.
    if (content.size() + std::size_t(n) > maxBytes) {  // grew while we read it
      setError(error, path + " is more than " + std::to_string(maxBytes) + " bytes");
      ::close(fd);
      return std::nullopt;
    }
    content.append(buf, std::size_t(n));
  }
  ::close(fd);
  // An empty file gives an empty string, which is distinct from the nullopt of a failure.
  return content;
}

// Ownership moves from the descriptor to the FILE and then to the SDL stream, and each failure
// closes whichever holds it at that point. After fdopen succeeds, fclose also closes the
// descriptor.
SDL_RWops* openRegularStream(const std::string& path, std::string* error) {
  const int fd = openRegularFile(path, error);
  if (fd < 0) return nullptr;
  FILE* file = ::fdopen(fd, "rb");
  if (!file) {
    setError(error, "cannot read " + path + ": " + errnoText(errno));
    ::close(fd);
    return nullptr;
  }
  SDL_RWops* rw = SDL_RWFromFP(file, SDL_TRUE);
  if (!rw) {
    setError(error, "cannot read " + path + ": " + SDL_GetError());
    std::fclose(file);
  }
  return rw;
}

// The temporary shares the target's folder so that writeWholeFile can rename it into place without
// crossing file systems. Only a name already taken leads to another try, up to eight; other errors
// end the loop at once.
int createTempBeside(const std::string& target, std::string* tempPath) {
  for (int attempt = 0; attempt < 8; ++attempt) {
    std::uint64_t bits = 0;
    if (::getrandom(&bits, sizeof bits, 0) != sizeof bits) break;
    // Room for ".tmp-" (5), 16 digits and the terminating zero: 22 of the 24 bytes.
    char suffix[24];
    std::snprintf(suffix, sizeof suffix, ".tmp-%016llx", static_cast<unsigned long long>(bits));
    *tempPath = target + suffix;
    // Exclusive and no-follow: a file or a link already at that name is never written through.
    const int fd = ::open(tempPath->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd >= 0) return fd;
    if (errno != EEXIST) break;
  }
  const int err = errno;
  tempPath->clear();  // what is at that name is not ours
  errno = err;
  return -1;
}

bool isTempOf(std::string_view name, std::string_view base) {
  // "<base>.tmp-" and hexadecimal digits: the random names, and the process numbers earlier builds used.
  const std::string_view mark = ".tmp-";
  // At least one digit must follow the mark. For the base "a.txt" that means 5 + 5 characters and
  // one more, so names shorter than 11 are refused.
  if (name.size() <= base.size() + mark.size() || !name.starts_with(base)) return false;
  name.remove_prefix(base.size());
  if (!name.starts_with(mark)) return false;
  name.remove_prefix(mark.size());
  if (name.size() > 16) return false;
  for (const char c : name)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

// A write may take only part of the data: if 4096 of 10000 bytes go out, the pointer moves on by
// 4096 and 5904 remain. A size of 0 succeeds without a call.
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

bool writeWholeFile(const std::string& path, std::string_view bytes, std::string* error) {
  // A device, a FIFO or a folder at that name stays what it is.
  if (struct stat st {}; ::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    setError(error, "cannot write " + kindRefused(path, st.st_mode));
    return false;
  }
  std::string temp;
  int fd = createTempBeside(path, &temp);
  if (fd < 0) {
    setError(error, "cannot create a file beside " + path + ": " + errnoText(errno));
    return false;
  }
  // Takes the error number as an argument because the close and unlink here may change errno
  // before the message is built.
  auto fail = [&](const std::string& what, int err) {
    if (fd >= 0) ::close(fd);
    ::unlink(temp.c_str());
    setError(error, "cannot " + what + ": " + errnoText(err));
    return false;
  };
  if (!writeAll(fd, bytes.data(), bytes.size())) return fail("write " + temp, errno);
  const int closed = ::close(fd);
  // Marks the descriptor as finished with, even when close reported an error, so that `fail`
  // doesn't close that number a second time.
  fd = -1;
  if (closed != 0) return fail("close " + temp, errno);
  // The rename swaps the name over in one step, so a reader opening `path` finds either the old
  // content or the complete new one.
  if (::rename(temp.c_str(), path.c_str()) != 0) return fail("rename " + temp + " to " + path, errno);
  return true;
}

}  // namespace engine::detail
