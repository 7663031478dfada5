#pragma once
// What tests, tools and benchmarks watch and break in the engine, and a game never uses: the sounds asked
// for, the vibrations and pages, the moment each frame is shown, writes stopped on the way. It sits under
// engine/src/, so that the game's include path never reaches it.
#include <algorithm>
#include <chrono>
#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "engine/ads.h"
#include "engine/audio.h"
#include "engine/runtime.h"
#include "engine/system.h"

namespace engine::testing {

/// One play request, as asked.
struct Played {
  std::string path;
  int channel;
  double atMs;
  int loops = 0;  ///< as asked: extra plays, -1 without end
  int fadeInMs = 0;
};

/// The plays an audio backend was asked for. Every backend keeps one.
class SoundRecord {
 public:
  virtual ~SoundRecord() = default;
  /// The recent play requests, oldest first: when the history reaches its limit (2048 unless set), its older
  /// half goes. Count plays with `playCount`, not with indexes into the history.
  virtual const std::vector<Played>& history() const = 0;
  /// Play requests since the start, those the history has let go included: the history's entry `i` is the
  /// play numbered `playCount() - history().size() + i`, counting from 0.
  virtual std::size_t playCount() const = 0;
  /// For tests and tools that must see the history drop plays soon; at least 2.
  virtual void setHistoryLimit(std::size_t limit) = 0;

  /// The plays numbered `from` (as `playCount` counts) and after that the history still holds, oldest first.
  std::span<const Played> playsSince(std::size_t from) const {
    const std::vector<Played>& h = history();
    const std::size_t oldest = playCount() - h.size();
    return std::span<const Played>(h).subspan(std::min(from > oldest ? from - oldest : 0, h.size()));
  }
  /// Whether the history has let go of any play numbered `from` or after.
  bool lostPlaysSince(std::size_t from) const { return from < playCount() - history().size(); }
};

/// The vibrations and pages the system was asked for (each also a console line).
class SystemRecord {
 public:
  virtual ~SystemRecord() = default;
  virtual int vibrations() const = 0;
  virtual const std::vector<std::string>& openedURLs() const = 0;
};

/// The advertising requests so far, as "show banner", "hide banner", "show video"...
struct AdRecord {
  static const std::vector<std::string>& requests(const AdService& ads) { return ads.requests_; }
};
inline const std::vector<std::string>& adRequests(const AdService& ads) { return AdRecord::requests(ads); }

/// The record of a runtime's audio, or of a backend made apart from a runtime.
SoundRecord& record(Audio& audio);
const SoundRecord& record(const Audio& audio);
const SystemRecord& record(const System& system);

/// Called after each frame `runtime` shows in a window, with the moment it was shown (the pacing benchmark).
/// Kept by the runtime: it goes with it.
void onPresent(Runtime& runtime, std::function<void(std::chrono::steady_clock::time_point)> fn);

/// Every storage's writes stop after this many of their steps (open, write, flush, close, rename), as if the
/// process had died there. -1 = never, as at start.
void stopWritesAfterStep(int steps);

}  // namespace engine::testing
