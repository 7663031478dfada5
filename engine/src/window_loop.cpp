// The windowed loop's turn, its frame pacing and the window's fit on the desktop.
#include "window_loop.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <thread>

#include "engine/runtime.h"
#include "render/renderer.h"
#include "window_events.h"

namespace engine::detail {

FramePacer::FramePacer(LoopClock::duration frameLength, bool withDisplay, LoopClock::time_point start)
    : frameLength_(frameLength), withDisplay_(withDisplay), due_(start) {}

LoopClock::time_point FramePacer::next(LoopClock::time_point now) {
  if (withDisplay_) return now;
  due_ += frameLength_;
  if (due_ > now) return due_;
  if (now - due_ > kStall) due_ = now;
  return now;
}

void FramePacer::shown(LoopClock::time_point now) {
  if (!withDisplay_) return;
  if (checked_ >= 0 && ++checked_ < kCheckedFrames) return;
  if (checked_ == kCheckedFrames && (now - checkStart_) * 10 < frameLength_ * kCheckedFrames * 9) {
    // The display does not hold the presents back: pace by the clock from here.
    withDisplay_ = false;
    due_ = now;
    return;
  }
  checkStart_ = now;
  checked_ = 0;
}

void FramePacer::restart(LoopClock::time_point now) {
  due_ = now;
  checked_ = -1;
}

namespace {

class RealTime final : public LoopTime {
 public:
  LoopClock::time_point now() override { return LoopClock::now(); }
  void sleepUntil(LoopClock::time_point t) override { std::this_thread::sleep_until(t); }
  void waitForWindowEvent(int ms) override { detail::waitForWindowEvent(ms); }
};

}  // namespace

LoopTime& realTime() {
  static RealTime time;
  return time;
}

bool windowTurn(Runtime& runtime, Renderer& renderer, WindowState& window, FramePacer& pacer,
                LoopTime& time) {
  pumpWindowEvents(runtime, renderer, window);
  if (window.quit) runtime.system().requestExit();
  if (runtime.system().exitRequested()) return false;
  if (window.sleeping) {
    // Minimised: no frames run, so game time stands still.
    time.waitForWindowEvent(100);
    pacer.restart(time.now());
    return true;
  }
  runtime.step();
  if (window.suspendPending) {
    window.suspendPending = false;  // "applicationSuspend" went out in this frame
    window.sleeping = true;
  }
  // Drawn: shown at its time, so that the frames reach the screen evenly however long each took to make.
  // By the clock, the drawing is made complete first: the present at the frame's time only shows it.
  if (!pacer.withDisplay()) renderer.finish();
  const LoopClock::time_point now = time.now();
  const LoopClock::time_point until = pacer.next(now);
  if (until > now) time.sleepUntil(until);
  renderer.present();
  const LoopClock::time_point shown = time.now();
  pacer.shown(shown);
  presented(runtime, shown);
  return !runtime.system().exitRequested();
}

std::pair<int, int> fitInside(int width, int height, int maxWidth, int maxHeight) {
  width = std::max(1, width);
  height = std::max(1, height);
  if (maxWidth <= 0 || maxHeight <= 0 || (width <= maxWidth && height <= maxHeight)) return {width, height};
  const double scale =
      std::min(static_cast<double>(maxWidth) / width, static_cast<double>(maxHeight) / height);
  return {std::max(1, static_cast<int>(std::floor(width * scale))),
          std::max(1, static_cast<int>(std::floor(height * scale)))};
}

}  // namespace engine::detail
