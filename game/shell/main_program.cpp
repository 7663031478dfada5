// The program `tumbra`.
#include "shell/main.h"

int main(int argc, char** argv) {
  return game::runGame(argc, argv);
}
