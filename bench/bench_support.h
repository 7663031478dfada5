#pragma once
// What the game benchmarks share: a quiet console, percentiles, and a level played headless, from its replay
// when replays/levelNN.txt exists, else by a simple script (run right, jump twice a second).
#include <stdio.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/config.h"
#include "engine/runtime.h"
#include "level/level_scene.h"
#include "replay_harness.h"
#include "support_files.h"

namespace bench {

/// The game's console lines ("system: vibrate", ...) go to /dev/null while one lives, so that the
/// benchmark's own report stays readable. The report is written between benchmarks, never inside one.
class QuietStdout {
 public:
  QuietStdout() {
    std::cout.flush();
    std::fflush(stdout);
    saved_ = ::dup(STDOUT_FILENO);
    if (std::FILE* null = std::fopen("/dev/null", "w")) {
      ::dup2(::fileno(null), STDOUT_FILENO);
      std::fclose(null);
    }
  }
  ~QuietStdout() {
    std::cout.flush();
    std::fflush(stdout);
    if (saved_ >= 0) {
      ::dup2(saved_, STDOUT_FILENO);
      ::close(saved_);
    }
  }
  QuietStdout(const QuietStdout&) = delete;
  QuietStdout& operator=(const QuietStdout&) = delete;

 private:
  int saved_ = -1;
};

/// The value below which a fraction `p` (0..1) of the samples lie (nearest rank).
inline double percentile(std::vector<double> samples, double p) {
  if (samples.empty()) return 0;
  const auto k =
      static_cast<std::size_t>(std::clamp(p * double(samples.size()), 1.0, double(samples.size())));
  std::nth_element(samples.begin(), samples.begin() + (k - 1), samples.end());
  return samples[k - 1];
}

using Clock = std::chrono::steady_clock;
inline double microsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

/// The replay of level `n`, when it has been recorded.
inline std::optional<std::filesystem::path> levelReplay(int n) {
  const std::filesystem::path p = support::levelReplayPath(n);
  if (std::filesystem::exists(p)) return p;
  return std::nullopt;
}

/// The replay of the whole game, when it has been recorded.
inline std::optional<std::filesystem::path> wholeGameReplay() {
  const std::filesystem::path p = support::replaysDir() / "whole_game.txt";
  if (std::filesystem::exists(p)) return p;
  return std::nullopt;
}

/// At most this many frames of one level are played: its 40 seconds, and a little over.
inline constexpr int kMaxLevelFrames = 2500;

/// Plays of level `n` in one headless process. The first comes as a player's would, from the title screen
/// (by its replay, else straight to the level); it loads every image, sound and glyph the play needs. Later
/// plays enter the level again from the title screen and feed it the same inputs, counted from the frame
/// the level went live: they show the cost of a frame once those loads are behind.
///
/// `play(frame)` runs the frames of one play, calling `frame(stepOnce)` for each: the caller times
/// `stepOnce()`, which runs the runtime's step and nothing else.
class LevelPlay {
 public:
  explicit LevelPlay(int n) : name_("level" + std::to_string(n)) {
    if (auto path = levelReplay(n)) {
      replay_ = true;
      const replay::ReplayFile file = replay::readReplay(path->string());
      script_ = engine::parseInputScript(file.script);
      if (!script_.empty()) scriptEnd_ = script_.back().frame;
      session_ = replay::Session::forReplay(file);
    } else {
      session_ = std::make_unique<replay::Session>(engine::RuntimeOptions{}, replay::allUnlockedSettings());
    }
  }

  bool fromReplay() const { return replay_; }
  engine::Runtime& rt() { return session_->rt(); }

  /// Runs one play; gives the number of frames played.
  template <class Frame>
  int play(Frame&& frame) {
    enter();
    // Every play draws from the generator as seeded afresh when the level goes live (the replays fix the
    // seed, so that is their own): the title screen's demonstration and the screens between draw a different
    // number of times before each play, and the debris of a broken brick would fall otherwise from the second
    // on.
    rt().system().seedRandom(0);
    const std::int64_t live = rt().frame();
    if (inputs_.empty()) inputs_ = playInputs(live);
    std::size_t next = 0;
    int played = 0;
    const bool byRuntime = replay_ && plays_ == 0;  // the runtime feeds the replay's own script
    while (played < kMaxLevelFrames && onLevel()) {
      const std::int64_t upcoming = rt().frame() + 1 - live;
      for (; next < inputs_.size() && inputs_[next].frame <= upcoming; ++next)
        if (!byRuntime) replay::queueEvent(rt(), inputs_[next]);
      frame([this] { rt().step(); });
      ++played;
    }
    ++plays_;
    return played;
  }

  /// The level's state while it is shown.
  std::shared_ptr<game::LevelSceneState> state() {
    auto* scene = dynamic_cast<game::LevelScene*>(rt().scenes().currentScene());
    return scene ? scene->state() : nullptr;
  }

 private:
  bool onLevel() { return session_->levelLive() && rt().scenes().currentSceneName() == name_; }

  // Unmeasured: the screens up to the first frame of play.
  void enter() {
    auto& scenes = rt().scenes();
    if (plays_ > 0 || !replay_) {
      // What is left of the replay's own script is played out first: its taps belong to other screens.
      while (rt().frame() < scriptEnd_) rt().step();
      replay::stepUntil(
          *session_, [&] { return !session_->moving(); }, 3000);
      scenes.gotoScene("menu");
      replay::stepUntil(
          *session_, [&] { return scenes.currentSceneName() == "menu" && !session_->moving(); }, 3000);
      scenes.removeScene(name_);
      rt().step();
      scenes.gotoScene(name_, engine::Effect::CrossFade, game::kSceneMoveMs);
    }
    for (int i = 0; i < 20000 && !onLevel(); ++i) rt().step();
  }

  // The inputs of one play, frames counted from the frame the level went live.
  std::vector<engine::ScriptEvent> playInputs(std::int64_t live) const {
    std::vector<engine::ScriptEvent> out;
    if (replay_) {
      for (engine::ScriptEvent e : script_) {
        if (e.frame <= live) continue;
        e.frame -= live;
        out.push_back(e);
      }
      return out;
    }
    // Run right and jump twice a second.
    auto key = [&](std::int64_t f, const char* name, const char* phase) {
      engine::ScriptEvent e;
      e.frame = f;
      e.isKey = true;
      e.key = engine::KeyEvent{name, phase};
      out.push_back(e);
    };
    key(1, "right", "down");
    for (int f = 1; f <= kMaxLevelFrames; f += 30) {
      key(f, "up", "down");
      key(f + 2, "up", "up");
    }
    return out;
  }

  std::string name_;
  bool replay_ = false;
  int plays_ = 0;
  std::vector<engine::ScriptEvent> script_, inputs_;
  std::int64_t scriptEnd_ = 0;
  std::unique_ptr<replay::Session> session_;
};

/// Every display object under `root`, depth first in draw order.
template <class Fn>
void forEachObject(const engine::ObjectPtr& root, Fn&& fn) {
  fn(root);
  if (root->type() == engine::DisplayObject::Type::Group)
    for (const auto& child : static_cast<const engine::Group&>(*root).children()) forEachObject(child, fn);
}

}  // namespace bench
