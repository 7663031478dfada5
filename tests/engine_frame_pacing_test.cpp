// The windowed loop's pacing and the window's fit on the desktop, on a clock the test drives.
#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "window_loop.h"

namespace {

using engine::detail::FramePacer;
using engine::detail::LoopClock;
using std::chrono::microseconds;
using std::chrono::milliseconds;

constexpr auto kFrame =
    std::chrono::duration_cast<LoopClock::duration>(std::chrono::duration<double>(1.0 / 60));

// Runs frames that each take the given work time on the pacer, the present taking `displayWait`; gives when
// each frame started.
struct PacedRun {
  explicit PacedRun(bool withDisplay) : pacer(kFrame, withDisplay, now) {}
  std::vector<LoopClock::time_point> run(const std::vector<milliseconds>& work,
                                         microseconds displayWait = microseconds(0)) {
    std::vector<LoopClock::time_point> starts;
    for (milliseconds w : work) {
      starts.push_back(now);
      now += w;
      const LoopClock::time_point until = pacer.next(now);
      EXPECT_GE(until, now) << "never a wait into the past";
      now = until + displayWait;  // the present
      pacer.shown(now);
    }
    return starts;
  }
  LoopClock::time_point now{};
  FramePacer pacer;
};

double ms(LoopClock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

TEST(FramePacing, ByTheClockFramesStartOneFrameLengthApartAndALongStallIsNotCaughtUp) {
  struct Case {
    const char* what;
    std::vector<milliseconds> work;
    std::vector<double> startsMs;  ///< when each frame starts, from the first
  };
  const double f = ms(kFrame);
  const Case cases[] = {
      {"quick frames wait for their time",
       {milliseconds(2), milliseconds(5), milliseconds(1)},
       {0, f, 2 * f}},
      // 100 ms late: under the stall limit, so the next frames run at once until back on schedule.
      {"a late frame is caught up",
       {milliseconds(100), milliseconds(1), milliseconds(1), milliseconds(1), milliseconds(1),
        milliseconds(1), milliseconds(1), milliseconds(1)},
       {0, 100, 101, 102, 103, 104, 105, 7 * f}},
      // 400 ms: the schedule starts again from the moment the frame ended, no burst of frames follows.
      {"a stall starts the schedule afresh",
       {milliseconds(400), milliseconds(1), milliseconds(1)},
       {0, 400, 400 + f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PacedRun paced(false);
    const auto starts = paced.run(c.work);
    ASSERT_EQ(starts.size(), c.startsMs.size());
    for (std::size_t i = 0; i < starts.size(); ++i)
      EXPECT_NEAR(ms(starts[i] - starts[0]), c.startsMs[i], 0.01) << "frame " << i;
    EXPECT_FALSE(paced.pacer.withDisplay());
  }
}

TEST(FramePacing, InStepWithTheDisplayThePresentWaitsAndPacingFallsBackToTheClockWhenItDoesNot) {
  struct Case {
    const char* what;
    milliseconds work;
    microseconds present;
    bool held;
  };
  const Case cases[] = {
      {"presents held to the refresh", milliseconds(3), microseconds(13667), true},
      {"presents that return at once", milliseconds(1), microseconds(0), false},
      {"frames that take 12 ms and presents that do not wait", milliseconds(12), microseconds(0), false},
  };
  const int checked = FramePacer::kCheckedFrames;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PacedRun paced(true);
    const auto starts = paced.run(std::vector<milliseconds>(3 * checked, c.work), c.present);
    EXPECT_EQ(paced.pacer.withDisplay(), c.held);
    const double own = ms(c.work + c.present);
    for (std::size_t i = 1; i < starts.size(); ++i) {
      // The display's own pace throughout, or until the frames shown have been timed.
      const bool byDisplay = c.held || static_cast<int>(i) <= checked;
      const double want = byDisplay ? own : ms(kFrame);
      if (!byDisplay && static_cast<int>(i) == checked + 1) continue;  // the change-over
      EXPECT_NEAR(ms(starts[i] - starts[i - 1]), want, 0.01) << "frame " << i;
    }
  }
}

TEST(FramePacing, ARestartAfterAMinimisedSpellBeginsTheScheduleThen) {
  PacedRun paced(false);
  paced.run({milliseconds(2), milliseconds(2)});
  paced.now += std::chrono::seconds(5);  // minimised
  paced.pacer.restart(paced.now);
  const LoopClock::time_point back = paced.now;
  const auto starts = paced.run({milliseconds(2), milliseconds(2), milliseconds(2)});
  EXPECT_NEAR(ms(starts[1] - back), ms(kFrame), 0.01) << "one frame length after the restart, not a burst";
  EXPECT_NEAR(ms(starts[2] - back), 2 * ms(kFrame), 0.01);
}

TEST(WindowFit, AWindowLargerThanTheDesktopIsScaledDownKeepingItsProportions) {
  struct Case {
    int w, h, maxW, maxH;
    int fitW, fitH;
  };
  const Case cases[] = {
      {1136, 640, 1280, 800, 1136, 640},    // fits: kept
      {2048, 1536, 1280, 800, 1066, 800},   // too tall
      {2048, 1152, 1280, 1024, 1280, 720},  // too wide
      {3000, 3000, 1000, 800, 800, 800},    // both: the tighter side decides
      {1280, 800, 1280, 800, 1280, 800},    // exactly the usable area
      {1136, 640, 0, 0, 1136, 640},         // no usable area known: as asked
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " in " + std::to_string(c.maxW) + "x" +
                 std::to_string(c.maxH));
    const auto [w, h] = engine::detail::fitInside(c.w, c.h, c.maxW, c.maxH);
    EXPECT_EQ(w, c.fitW);
    EXPECT_EQ(h, c.fitH);
  }
}

}  // namespace
