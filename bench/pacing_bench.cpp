// How evenly a windowed run shows its frames: the title screen (its demonstration playing) in a window for
// 660 frames, the moment each frame is shown recorded; the first 60 (start-up, first loads) are left out.
// Reports the median and 99th-percentile interval between frames and the worst deviation from 1/60 s.
// Goal: the 99th percentile within 2 ms of the frame length. Needs a display: bench/pacing.sh runs it under
// Xvfb; with no display (or the dummy video driver) it is skipped.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_support.h"
#include "engine/runtime.h"
#include "shell/main.h"
#include "support_files.h"
#include "testing.h"

namespace {

constexpr int kFrames = 660, kWarmUp = 60;

void BM_WindowedPacing(benchmark::State& state) {
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  if (!std::getenv("DISPLAY") || (driver && std::string(driver) == "dummy")) {
    state.SkipWithError("needs a display: run bench/pacing.sh (Xvfb)");
    return;
  }
  const support::TempDir temp("tumbra-pacing-bench");
  const std::filesystem::path& dataDir = temp.path();
  std::vector<double> intervals;
  for (auto _ : state) {
    std::filesystem::remove_all(dataDir);
    std::vector<std::chrono::steady_clock::time_point> shown;
    shown.reserve(kFrames);
    {
      bench::QuietStdout quiet;
      engine::RuntimeOptions options;
      options.silentAudio = true;
      options.seed = 1;
      options.dataDir = dataDir.string();
      options.frames = kFrames;
      engine::Runtime runtime(options);
      game::bootGame(runtime);
      engine::testing::onPresent(runtime,
                                 [&](std::chrono::steady_clock::time_point t) { shown.push_back(t); });

      runtime.run();
    }
    for (std::size_t i = kWarmUp + 1; i < shown.size(); ++i)
      intervals.push_back(std::chrono::duration<double, std::milli>(shown[i] - shown[i - 1]).count());
  }
  if (intervals.empty()) {
    state.SkipWithError("no frame was shown");
    return;
  }
  const double frameMs = 1000.0 / 60;
  double worst = 0;
  for (double ms : intervals) worst = std::max(worst, std::fabs(ms - frameMs));
  state.counters["median_ms"] = bench::percentile(intervals, 0.5);
  state.counters["p99_ms"] = bench::percentile(intervals, 0.99);
  state.counters["worst_dev_ms"] = worst;
  state.counters["frames"] = static_cast<double>(intervals.size());
}

}  // namespace

BENCHMARK(BM_WindowedPacing)->Unit(benchmark::kMillisecond)->Iterations(1);
