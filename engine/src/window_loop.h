#pragma once
// The windowed loop's bookkeeping (engine-internal): one turn of the loop, the pacing of frames to the
// display or the clock, and the window's size on the desktop. Time comes in from outside, so tests run it
// on a clock of their own.
#include <chrono>
#include <utility>

namespace engine {
class Runtime;
}

namespace engine::detail {

class Renderer;
struct WindowState;

using LoopClock = std::chrono::steady_clock;

/// When each drawn frame is shown. Game time never depends on it: it is the frame count times the frame
/// length.
/// - In step with the display, the present itself waits for the next refresh, so the pacer adds no wait. It
///   watches that the waits happen: when 30 frames are shown in less than nine tenths of their time, the
///   display is not holding the presents back (some drivers claim vsync and do not wait), and pacing goes
///   over to the clock.
/// - By the clock, each frame is shown one frame length after the one before. A frame more than 250 ms late
///   is not caught up: the schedule starts again from that moment, so a stall never turns into a burst.
class FramePacer {
 public:
  FramePacer(LoopClock::duration frameLength, bool withDisplay, LoopClock::time_point start);

  /// A frame is drawn at `now`: the time to wait until before showing it (`now` for no wait).
  LoopClock::time_point next(LoopClock::time_point now);
  /// The frame has been shown at `now`.
  void shown(LoopClock::time_point now);
  /// No frames ran for a while (minimised): the schedule starts again from `now`.
  void restart(LoopClock::time_point now);

  bool withDisplay() const { return withDisplay_; }
  LoopClock::duration frameLength() const { return frameLength_; }

  /// A frame this late on its schedule starts the schedule afresh.
  static constexpr std::chrono::milliseconds kStall{250};
  /// How many frames shown in step with the display are timed together to tell whether it holds them.
  static constexpr int kCheckedFrames = 30;

 private:
  LoopClock::duration frameLength_;
  bool withDisplay_;
  LoopClock::time_point due_;         ///< by the clock: when the next frame is due
  LoopClock::time_point checkStart_;  ///< with the display: when the first of the frames timed was shown
  int checked_ = -1;                  ///< frames shown since `checkStart_`; -1 before the first
};

/// What the loop needs of time and of waiting.
class LoopTime {
 public:
  virtual ~LoopTime() = default;
  virtual LoopClock::time_point now() = 0;
  virtual void sleepUntil(LoopClock::time_point t) = 0;
  /// Waits up to `ms` for the window's next event (while minimised).
  virtual void waitForWindowEvent(int ms) = 0;
};
/// The steady clock and SDL's event wait.
LoopTime& realTime();

/// One turn of the windowed loop: the window's events; then, unless minimised, one frame (drawn by the
/// runtime when it has a window), the wait for its time, and `renderer`'s present. While minimised no frame
/// runs, and the turn waits for the window's next event. Gives false once the loop must end (the window
/// closed, an exit asked for).
bool windowTurn(Runtime& runtime, Renderer& renderer, WindowState& window, FramePacer& pacer, LoopTime& time);
/// Tells `runtime`'s present hook (testing::onPresent), if it has one, that a frame was shown at `shown`.
void presented(Runtime& runtime, LoopClock::time_point shown);

/// The largest size of `width` x `height`'s proportions that fits `maxWidth` x `maxHeight` (never larger
/// than asked, at least 1 x 1). Sizes that fit are kept as they are.
std::pair<int, int> fitInside(int width, int height, int maxWidth, int maxHeight);

}  // namespace engine::detail
