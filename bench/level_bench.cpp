// Building each level with its images already loaded: the create handler's whole cost inside the move to the
// level. The largest is level 14 (41 layout objects, 17 of them bricks). Goal: at most 2 ms.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "bench_support.h"
#include "common/config.h"
#include "engine/physics.h"
#include "engine/runtime.h"
#include "level/construction.h"
#include "level/level.h"
#include "levels/level_definition.h"
#include "support_files.h"

namespace {

int gLevel = 1;  // the level the scene builds

/// A scene that only builds the level: no show or hide, so the move's end starts nothing.
class BuildOnly : public engine::Scene {
 public:
  void create() override { state_ = game::buildLevel(*this, gLevel, game::levelDefinition(gLevel)); }
  void destroy() override {
    engine::rt().timers().cancel(state_->timeTimer);
    state_.reset();
  }

 private:
  std::shared_ptr<game::LevelSceneState> state_;
};

void BM_BuildLevel(benchmark::State& state) {
  gLevel = static_cast<int>(state.range(0));
  const support::TempDir temp("tumbra-level-bench");
  const std::filesystem::path& dataDir = temp.path();
  engine::RuntimeOptions options;
  options.headless = true;
  options.silentAudio = true;
  options.dataDir = dataDir.string();
  engine::Runtime runtime(options);
  runtime.setContentArea(570, 320, 60, game::kMaxVisibleAspect);
  engine::SceneManager& scenes = runtime.scenes();
  scenes.registerScene("build", [] { return std::make_unique<BuildOnly>(); });

  // One build first, so that every image, sheet and font is decoded before the timing starts.
  scenes.gotoScene("build");
  int objects = 0;
  bench::forEachObject(scenes.currentScene()->view(), [&](const engine::ObjectPtr&) { ++objects; });
  state.counters["objects"] = objects;
  state.counters["bodies"] = static_cast<double>(scenes.currentScene()->physics().bodyCount());
  scenes.removeScene("build");
  runtime.step();

  for (auto _ : state) {
    scenes.gotoScene("build");
    state.PauseTiming();
    scenes.removeScene("build");
    runtime.step();  // frees the removed scene, its tweens and its bodies
    state.ResumeTiming();
  }
}
BENCHMARK(BM_BuildLevel)->DenseRange(1, 20)->Unit(benchmark::kMicrosecond);

/// The same build as the first in a fresh runtime: the level's images are read from their files too.
void BM_BuildLevelLoadingImages(benchmark::State& state) {
  gLevel = static_cast<int>(state.range(0));
  const support::TempDir temp("tumbra-level-bench");
  const std::filesystem::path& dataDir = temp.path();
  engine::RuntimeOptions options;
  options.headless = true;
  options.silentAudio = true;
  options.dataDir = dataDir.string();
  for (auto _ : state) {
    state.PauseTiming();
    {
      engine::Runtime runtime(options);
      runtime.setContentArea(570, 320, 60, game::kMaxVisibleAspect);
      engine::SceneManager& scenes = runtime.scenes();
      scenes.registerScene("build", [] { return std::make_unique<BuildOnly>(); });
      state.ResumeTiming();
      scenes.gotoScene("build");
      state.PauseTiming();
    }
    state.ResumeTiming();
  }
}
BENCHMARK(BM_BuildLevelLoadingImages)->DenseRange(1, 20)->Unit(benchmark::kMillisecond);

}  // namespace
