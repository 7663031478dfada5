// run_replay: plays replay files headless, as the replay tests do, and tells how each ended: the scenes
// shown, each level played and how its play ended, and the settings file at the end. Exit code 0 when every
// file wins: it ends on the level-complete screen or the final screen, and every play of a level in it
// reached the exit. 1 otherwise: a file that ends on "gameover" (the defeats under replays/defeats/ do, and
// are run by their own test), one that loses a level on the way, one still playing at its end, one that
// cannot be read.
//
// Usage: run_replay FILE...
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <iostream>

#include "replay_harness.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << "usage: run_replay FILE...\n";
    return 2;
  }
  // The game's console lines are not what this tool reports.
  std::cout.flush();
  const int saved = dup(1);
  dup2(open("/dev/null", O_WRONLY), 1);
  int rc = 0;
  for (int i = 1; i < argc; ++i) {
    std::string out;
    try {
      const replay::ReplayFile file = replay::readReplay(argv[i]);
      const replay::RunResult r = replay::runReplay(file, replay::resultScreen, 200000);
      out += std::string(argv[i]) + ": " + r.path() + " (frame " + std::to_string(r.frame) + ")\n";
      for (const replay::LevelReport& level : r.levels) out += "  " + level.describe() + "\n";
      out += "  settings file: " + r.settings.dump() + "\n";
      const bool allWon =
          !r.levels.empty() && std::all_of(r.levels.begin(), r.levels.end(), [](const replay::LevelReport& l) {
            return l.end == replay::End::Won;
          });
      if (!(allWon && (r.scene == "nextlevel" || r.scene == "TheEnd"))) {
        out += "  not won\n";
        rc = 1;
      }
    } catch (const std::exception& e) {
      out += std::string(argv[i]) + ": " + e.what() + "\n";
      rc = 1;
    }
    if (write(saved, out.data(), out.size()) < 0) rc = 1;
  }
  return rc;
}
