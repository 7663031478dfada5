// The engine's own work in one frame, without drawing or physics: the clock, 20 repeating timers, 100 running
// tweens, 10 playing sprites, frame listeners and a touch hit-tested through a scene of 200 objects. The
// goal: at most 20 microseconds a frame.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/runtime.h"
#include "support_files.h"

namespace {

// A throwaway asset folder with the one sprite sheet the frame needs.
void makeAssets(const std::filesystem::path& folder) {
  std::filesystem::copy_file(support::assetDir() / "images" / "block.png", folder / "block.png");
}

void BM_EngineFrame(benchmark::State& state) {
  const support::TempDir temp("tumbra-bench");
  makeAssets(temp.path());
  const std::string assets = temp.path().string();
  engine::RuntimeOptions o;
  o.headless = true;
  o.silentAudio = true;
  o.assetDir = assets;
  o.dataDir = assets;
  engine::Runtime rt(o);
  rt.setContentArea(570, 320, 60);
  rt.scenes().registerScene("level", [] { return std::make_unique<engine::Scene>(); });
  rt.scenes().gotoScene("level");
  rt.step();
  const engine::GroupPtr& view = rt.scenes().currentScene()->view();

  // A level's worth of objects to hit-test through, a few of them touchable.
  for (int i = 0; i < 200; ++i) {
    auto r = engine::newRect(view, float(i % 20) * 28.5f, float(i / 20) * 32, 28, 30);
    if (i % 25 == 0) r->touch.add("t", [](const engine::TouchEvent&) { return false; });
  }
  // 100 tweens that run for the whole benchmark, on 50 objects, half of them tagged.
  for (int i = 0; i < 100; ++i) {
    engine::TweenDef def;
    def.time = 1 << 30;
    def.x = 500;
    def.alpha = 0.5f;
    def.tag = i % 2 ? "itemTrans" : "";
    rt.tweens().to(view->child(static_cast<std::size_t>(i % 50)), def);
  }
  std::int64_t ticks = 0;
  for (int i = 0; i < 20; ++i)
    rt.timers().performWithDelay(
        50 + 10 * i, [&ticks](const engine::TimerEvent&) { ++ticks; }, 0);
  auto sheet = engine::newImageSheet("block.png", {4, 4, 4});
  for (int i = 0; i < 10; ++i) {
    auto s = engine::newSprite(view, sheet, {{"spin", 1, 4, 200, 0}});
    s->play();
  }
  std::int64_t frames = 0;
  for (int i = 0; i < 5; ++i)
    rt.enterFrame.add("f" + std::to_string(i), [&frames](const engine::FrameEvent&) {
      ++frames;
      return false;
    });

  rt.setMultitouch(true);  // moves of a finger that never began are still hit-tested
  for (auto _ : state) {
    rt.queueTouch(1, 285, 160, engine::TouchPhase::Moved);
    rt.step();
  }
  benchmark::DoNotOptimize(ticks);
  state.counters["tweens"] = static_cast<double>(rt.tweens().count());
  state.counters["timers"] = static_cast<double>(rt.timers().count());
}
BENCHMARK(BM_EngineFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
