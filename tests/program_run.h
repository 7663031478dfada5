#pragma once
// Runs the real program headless-ready (no display, no sound device) and keeps what it printed.
#include <sys/wait.h>

#include <cstdio>
#include <string>

struct ProgramRun {
  int exitCode = -1;
  std::string output;  ///< stdout and stderr together
};

inline ProgramRun runProgram(const std::string& args) {
  const std::string command =
      std::string("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ") + TUMBRA_PROGRAM + " " + args + " 2>&1";
  ProgramRun run;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return run;
  char buf[4096];
  while (std::size_t n = std::fread(buf, 1, sizeof buf, pipe)) run.output.append(buf, n);
  const int status = pclose(pipe);
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}
