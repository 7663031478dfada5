// Timers on game time.
#include "engine/timer.h"

#include <algorithm>

#include "engine/runtime.h"

namespace engine {

namespace {
// Frame times are computed from frame counts: a tick due on a frame boundary may miss it by rounding.
constexpr double kTimeSlackMs = 1e-6;

double clockNow(double fallback) {
  return Runtime::exists() ? Runtime::current().timeMs() : fallback;
}
}  // namespace

TimerHandle Timers::performWithDelay(int delayMs, std::function<void(const TimerEvent&)> fn, int iterations) {
  if (!fn) return {};
  Entry e;
  e.id = nextId_++;
  e.delay = std::max(0, delayMs);
  e.iterations = std::max(0, iterations);
  e.due = clockNow(now_) + e.delay;
  e.fn = std::move(fn);
  timers_.push_back(std::move(e));
  return TimerHandle{timers_.back().id};
}

void Timers::pause(TimerHandle handle) {
  for (auto& e : timers_) {
    if (e.id != handle.id || e.paused) continue;
    e.paused = true;
    e.remaining = std::max(0.0, e.due - clockNow(now_));
  }
}

void Timers::resume(TimerHandle handle) {
  for (auto& e : timers_) {
    if (e.id != handle.id || !e.paused) continue;
    e.paused = false;
    e.due = clockNow(now_) + e.remaining;
  }
}

void Timers::cancel(TimerHandle handle) {
  std::erase_if(timers_, [&](const Entry& e) { return e.id == handle.id; });
}

bool Timers::isActive(TimerHandle handle) const {
  return std::any_of(timers_.begin(), timers_.end(), [&](const Entry& e) { return e.id == handle.id; });
}

bool Timers::isPaused(TimerHandle handle) const {
  return std::any_of(timers_.begin(), timers_.end(),
                     [&](const Entry& e) { return e.id == handle.id && e.paused; });
}

void Timers::update(double nowMs) {
  now_ = nowMs;
  // The ticks due now, by due time and then by creation. Each timer ticks at most once per update, so a delay
  // shorter than a frame ticks once a frame.
  struct Due {
    double due;
    std::uint64_t id;
  };
  std::vector<Due> due;
  for (const auto& e : timers_)
    if (!e.paused && e.due <= nowMs + kTimeSlackMs) due.push_back(Due{e.due, e.id});
  if (due.empty()) return;
  std::sort(due.begin(), due.end(),
            [](const Due& a, const Due& b) { return a.due != b.due ? a.due < b.due : a.id < b.id; });

  for (const Due& d : due) {
    // Earlier callbacks may have cancelled, paused or made timers: look each up afresh.
    auto it = std::find_if(timers_.begin(), timers_.end(), [&](const Entry& e) { return e.id == d.id; });
    if (it == timers_.end() || it->paused || it->due > nowMs + kTimeSlackMs) continue;
    const int count = ++it->fired;
    const bool last = it->iterations > 0 && count >= it->iterations;
    // Moved out for the call: the callback may make timers, and the list may then move in memory.
    std::function<void(const TimerEvent&)> fn = std::move(it->fn);
    if (last)
      timers_.erase(it);  // run out: gone before its last callback
    else
      it->due += it->delay;  // the cadence holds: the next tick is one delay after this one was due
    fn(TimerEvent{count, TimerHandle{d.id}});
    if (!last) {
      auto back = std::find_if(timers_.begin(), timers_.end(), [&](const Entry& e) { return e.id == d.id; });
      if (back != timers_.end()) back->fn = std::move(fn);
    }
  }
}

}  // namespace engine
