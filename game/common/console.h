#pragma once
// The game's console lines: one line each, flushed, so that a run's log stays in order with the engine's.
#include <iostream>
#include <string>

namespace game {

inline void consoleLine(const std::string& line) {
  std::cout << line << std::endl;
}

}  // namespace game
