#pragma once
// The engine's console lines: "source: text", one line each, flushed so that a run's log keeps its order.
#include <cstdio>
#include <string>

namespace engine {

inline void consoleLine(const char* source, const std::string& text) {
  std::fprintf(stdout, "%s: %s\n", source, text.c_str());
  std::fflush(stdout);
}

/// The program's own errors and warnings (a failed write, a refused file): "source: text" on standard error.
inline void warningLine(const char* source, const std::string& text) {
  std::fprintf(stderr, "%s: %s\n", source, text.c_str());
  std::fflush(stderr);
}

}  // namespace engine
