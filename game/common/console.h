#pragma once
// The game's console lines: one line each, flushed, so that a run's log stays in order with the engine's.
#include <iostream>
#include <string>

namespace game {

inline void consoleLine(const std::string& line) {
  std::cout << line << std::endl;
}

/// The program's own errors and warnings (a failed save, a refused file): on standard error, where a player
/// who started the game from the desktop sees them in the session's log, apart from the game's console lines.
inline void warningLine(const std::string& line) {
  std::cerr << line << std::endl;
}

}  // namespace game
