#pragma once
// Timers on game time.
#include <cstdint>
#include <functional>
#include <vector>

namespace engine {

struct TimerHandle {
  std::uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
};

struct TimerEvent {
  int count = 0;  ///< 1 on the first tick
  TimerHandle source;
};

/// `performWithDelay(delay, fn, iterations)` calls `fn` every `delay` ms of game time, `iterations` times (0 = without
/// end). Pause keeps the time left to the next tick; resume goes on from there. Pausing, resuming or cancelling a
/// timer that was cancelled or has run out does nothing. A callback that must not outlive its object holds it
/// weakly.
class Timers {
 public:
  TimerHandle performWithDelay(int delayMs, std::function<void(const TimerEvent&)> fn, int iterations = 1);
  void pause(TimerHandle handle);
  void resume(TimerHandle handle);
  void cancel(TimerHandle handle);
  bool isActive(TimerHandle handle) const;
  bool isPaused(TimerHandle handle) const;
  std::size_t count() const { return timers_.size(); }

  /// Fires the ticks due by game time `nowMs`, in order of due time (then of creation).
  void update(double nowMs);
  void clear() { timers_.clear(); }

 private:
  struct Entry {
    std::uint64_t id;
    int delay;
    int iterations;
    int fired = 0;
    double due;
    bool paused = false;
    double remaining = 0;  // while paused
    bool cancelled = false;
    std::function<void(const TimerEvent&)> fn;
  };
  std::vector<Entry> timers_;
  std::uint64_t nextId_ = 1;
  double now_ = 0;
};

}  // namespace engine
