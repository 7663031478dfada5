// The headless game as the replays and the level solver run it: 40 seconds of play of one level (2400 frames
// at 60 frames per second, until time up), with screenshots off. Goal: at least 1000 times faster than real
// time, that is under 40 ms a level.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "../tools/replay_harness.h"

namespace {

void enter(replay::Session& s, int level) {
  s.rt().scenes().gotoScene("level" + std::to_string(level), engine::Effect::CrossFade, 333);
  replay::stepUntil(
      s, [&] { return s.levelLive(); }, 600);
}

/// The player stands still: the items bob, the monsters jump, the snakes patrol, the countdown runs out.
void BM_PlayLevelUntilTimeUp(benchmark::State& state) {
  const int level = static_cast<int>(state.range(0));
  replay::Session s(engine::RuntimeOptions{}, replay::allUnlockedSettings());
  replay::stepUntil(
      s, [&] { return s.sceneName() == "menu" && !s.moving(); }, 600);
  const int frames = 40 * s.rt().metrics().fps;
  for (auto _ : state) {
    state.PauseTiming();
    s.rt().scenes().gotoScene("menu");
    s.step();
    enter(s, level);
    state.ResumeTiming();
    s.steps(frames);
  }
  state.counters["frames"] = frames;
  state.SetLabel(s.watch().last() ? s.watch().last()->describe() : "");
}
BENCHMARK(BM_PlayLevelUntilTimeUp)->Arg(1)->Arg(7)->Arg(14)->Arg(20)->Unit(benchmark::kMillisecond);

/// The player runs right and jumps every half second, so that contacts begin and end all the time.
void BM_PlayLevelRunning(benchmark::State& state) {
  const int level = static_cast<int>(state.range(0));
  replay::Session s(engine::RuntimeOptions{}, replay::allUnlockedSettings());
  replay::stepUntil(
      s, [&] { return s.sceneName() == "menu" && !s.moving(); }, 600);
  const int frames = 40 * s.rt().metrics().fps;
  for (auto _ : state) {
    state.PauseTiming();
    s.rt().scenes().gotoScene("menu");
    s.step();
    enter(s, level);
    state.ResumeTiming();
    s.rt().queueKey("right", "down");
    for (int f = 0; f < frames; ++f) {
      if (f % 30 == 0) s.rt().queueKey("up", "down");
      if (f % 30 == 1) s.rt().queueKey("up", "up");
      s.step();
    }
    s.rt().queueKey("right", "up");
  }
  state.counters["frames"] = frames;
}
BENCHMARK(BM_PlayLevelRunning)->Arg(1)->Arg(14)->Unit(benchmark::kMillisecond);

}  // namespace
