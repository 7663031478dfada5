// Start-up to the first frame drawn, in-process, as `tumbra --headless --frames 1 --screenshot 1:PATH` runs
// it: the runtime, the game's start-up on a first start (no settings file yet), the first frame, and that
// frame drawn at 1136 x 640 by the software renderer. The runtime's end (the program's exit) is counted
// apart. Goal: at most 250 ms to the frame drawn. Each iteration starts with a fresh runtime, so every image,
// sound and font is loaded again; only the process (its libraries, the file cache) is warm.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "bench_support.h"
#include "engine/runtime.h"
#include "render/renderer.h"
#include "shell/main.h"
#include "support_files.h"

namespace fs = std::filesystem;

namespace {

double millisSince(bench::Clock::time_point t) {
  return bench::microsSince(t) / 1000.0;
}

void BM_StartUpToFirstFrame(benchmark::State& state) {
  const support::TempDir temp("tumbra-startup-bench");
  const fs::path& dataDir = temp.path();
  const fs::path shot = dataDir / "first.png";
  double runtimeMs = 0, bootMs = 0, stepMs = 0, drawMs = 0, pngMs = 0, endMs = 0;
  for (auto _ : state) {
    fs::remove_all(dataDir);
    fs::create_directories(dataDir);
    bench::QuietStdout quiet;
    engine::RuntimeOptions options;
    options.headless = true;
    options.seed = 1;
    options.dataDir = dataDir.string();
    options.frames = 1;

    const auto start = bench::Clock::now();
    auto t = start;
    auto runtime = std::make_unique<engine::Runtime>(options);
    runtimeMs += millisSince(t);
    t = bench::Clock::now();
    game::bootGame(*runtime);
    bootMs += millisSince(t);
    t = bench::Clock::now();
    runtime->step();
    stepMs += millisSince(t);
    t = bench::Clock::now();
    auto renderer = engine::detail::Renderer::createSoftware(runtime->options().screenWidth,
                                                             runtime->options().screenHeight);
    renderer->draw(*runtime->stage(), runtime->metrics());
    drawMs += millisSince(t);
    state.SetIterationTime(bench::microsSince(start) / 1e6);

    t = bench::Clock::now();
    renderer->savePng(shot.string());
    pngMs += millisSince(t);
    t = bench::Clock::now();
    renderer.reset();
    runtime.reset();
    endMs += millisSince(t);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["runtime_ms"] = runtimeMs / n;
  state.counters["boot_ms"] = bootMs / n;
  state.counters["step_ms"] = stepMs / n;
  state.counters["draw_ms"] = drawMs / n;
  state.counters["png_ms"] = pngMs / n;
  state.counters["end_ms"] = endMs / n;
}
BENCHMARK(BM_StartUpToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
