// The headless game as the replays and the level solver run it: 40 seconds of play of one level (2400 frames
// at 60 frames per second, until time up), with screenshots off. Goal: at least 1000 times faster than real
// time, that is under 40 ms a level.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "common/config.h"
#include "replay_harness.h"
#include "support_files.h"

namespace {

void enter(replay::Session& s, int level) {
  s.rt().scenes().gotoScene("level" + std::to_string(level), engine::Effect::CrossFade, game::kSceneMoveMs);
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

/// A winning replay, whole: start-up, the title screen, level select, the level and the move to the
/// level-complete screen.
void BM_WinningReplay(benchmark::State& state) {
  const std::string path = support::levelReplayPath(14).string();
  const replay::ReplayFile file = replay::readReplay(path);
  for (auto _ : state) {
    const replay::RunResult r = replay::runReplay(file, replay::resultScreen, 20000);
    if (r.scene != "nextlevel") state.SkipWithError(("the replay ends on " + r.scene).c_str());
  }
}
BENCHMARK(BM_WinningReplay)->Unit(benchmark::kMillisecond);

}  // namespace
