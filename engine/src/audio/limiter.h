#pragma once
// The peak limiter on the summed output, before the device (engine-internal).
//
// The mixer sums in floating point, so effects that meet may pass full scale. The limiter looks ahead a short
// window: each frame's gain is the smallest its window needs (a peak over the ceiling needs ceiling/peak),
// and that minimum is averaged over the window again, so the gain is down before a peak comes out of the
// delay and back up smoothly after it. Releases over about 80 ms. A last clamp at the ceiling catches the
// rounding that could leave a sample a hair over it; the statistics count how often that happened.
#include <array>
#include <cstddef>
#include <cstdint>

namespace engine::detail {

class Limiter {
 public:
  /// The output's ceiling: -1 dBFS.
  static constexpr float kCeiling = 0.891251f;
  static constexpr float kTarget = kCeiling * 0.99999f;
  /// A gain this close to 1 (under 0.01 dB down) is taken as 1: in floats the release would stall short of it.
  static constexpr float kUnity = 0.999f;
  /// Frames of look-ahead (and of delay): 1.45 ms at 44.1 kHz.
  static constexpr int kLookAhead = 64;

  struct Stats {
    std::uint64_t frames = 0;       ///< frames processed
    std::uint64_t reduced = 0;      ///< frames whose gain was below 1 (under kUnity)
    std::uint64_t over3dB = 0;      ///< frames whose gain was more than 3 dB down
    std::uint64_t clamped = 0;      ///< samples the last clamp had to hold at the ceiling
    float maxReductionDb = 0;       ///< the deepest reduction, in dB
  };

  static constexpr int kMaxChannels = 8;

  /// `rate` in frames per second; `channels` interleaved, 1 to kMaxChannels.
  Limiter(int rate, int channels);

  /// Limits `frames` interleaved frames in place; the output lags the input by kLookAhead frames.
  void process(float* samples, std::size_t frames);

  const Stats& stats() const { return stats_; }

 private:
  static constexpr int kWindow = kLookAhead + 1;  // a peak's gain must hold over every average that meets it

  int channels_;
  float release_;  // share of the way back to 1 the held gain goes each frame
  float held_ = 1;
  // The held gains of the last kWindow frames, and their running minimum (a queue of indexes whose gains
  // rise from the front).
  std::array<float, kWindow> gains_{};
  std::array<std::uint64_t, kWindow> minQueue_{};
  int minFront_ = 0, minSize_ = 0;
  // The minima of the last kLookAhead frames and their sum: the gain is their mean.
  std::array<float, kLookAhead> minima_{};
  double minimaSum_ = kLookAhead;
  // The delayed input.
  std::array<float, kMaxChannels * kLookAhead> delay_{};
  std::uint64_t at_ = 0;  // frames seen
  Stats stats_;
};

}  // namespace engine::detail
