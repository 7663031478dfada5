#pragma once
// Files as the program reads and writes them (engine-internal): reads that never wait on a FIFO or a device,
// and writes that leave the whole new file or the old one, never half of either.
#include <SDL.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace engine::detail {

/// Opens `path` for reading without ever waiting for a writer, and only when it is a regular file (a link to
/// one is fine). -1, with `error` naming the file and why, otherwise.
int openRegularFile(const std::string& path, std::string* error);

/// The whole of a regular file of at most `maxBytes`; nothing, with `error` naming the file and why,
/// otherwise.
std::optional<std::string> readRegularFile(const std::string& path, std::size_t maxBytes, std::string* error);

/// A stream on a regular file for SDL's loaders, closed with the stream; null, with `error`, otherwise.
SDL_RWops* openRegularStream(const std::string& path, std::string* error);

/// Creates a new file beside `target`, named "<target>.tmp-" and 16 random hexadecimal digits: exclusively,
/// never through a link, writable by its owner (and readable as the umask allows). The open descriptor, its
/// name in `tempPath`; -1 with errno set when it cannot be made.
int createTempBeside(const std::string& target, std::string* tempPath);

/// Whether `name` is one of those temporaries of the file `base`.
bool isTempOf(std::string_view name, std::string_view base);

/// Writes `size` bytes to `fd`, whatever the write calls take at a time. False with errno set on a failure.
bool writeAll(int fd, const char* data, std::size_t size);

/// Writes `bytes` to `path` whole or not at all: a temporary beside it, every write and the close checked,
/// then renamed over it. An existing `path` that is not a regular file is left alone and refused.
bool writeWholeFile(const std::string& path, std::string_view bytes, std::string* error);

}  // namespace engine::detail
