// The peak limiter on the summed output.
#include "audio/limiter.h"

#include <algorithm>
#include <cmath>

namespace engine::detail {

Limiter::Limiter(int rate, int channels) : channels_(std::clamp(channels, 1, kMaxChannels)) {
  // Back to within 1/e of unity gain in 80 ms.
  release_ = 1.0f - std::exp(-1.0f / (0.080f * float(std::max(rate, 1))));
  gains_.fill(1.0f);
  minima_.fill(1.0f);
}

void Limiter::process(float* samples, std::size_t frames) {
  for (std::size_t f = 0; f < frames; ++f, ++at_) {
    float* frame = samples + f * std::size_t(channels_);
    float peak = 0;
    for (int c = 0; c < channels_; ++c) peak = std::max(peak, std::fabs(frame[c]));
    // Aimed a hair under the ceiling, so that rounding in the averages never leaves the clamp anything.
    const float needed = peak > kTarget ? kTarget / peak : 1.0f;
    const float released = held_ + (1.0f - held_) * release_;
    held_ = std::min(needed, released > kUnity ? 1.0f : released);  // in floats it would stall short of 1

    // The smallest held gain of the last kWindow frames: the one that leaves the window goes first.
    if (minSize_ > 0 && minQueue_[std::size_t(minFront_)] + kWindow <= at_) {
      minFront_ = (minFront_ + 1) % kWindow;
      --minSize_;
    }
    gains_[std::size_t(at_ % kWindow)] = held_;
    while (minSize_ > 0) {
      const int back = (minFront_ + minSize_ - 1) % kWindow;
      if (gains_[std::size_t(minQueue_[std::size_t(back)] % kWindow)] < held_) break;
      --minSize_;
    }
    minQueue_[std::size_t((minFront_ + minSize_) % kWindow)] = at_;
    ++minSize_;
    const float minimum = gains_[std::size_t(minQueue_[std::size_t(minFront_)] % kWindow)];

    // Their mean over the look-ahead: every frame of the average held the peak's gain or less.
    const std::size_t m = std::size_t(at_ % kLookAhead);
    minimaSum_ += double(minimum) - double(minima_[m]);
    minima_[m] = minimum;
    if (m == 0) {  // summed afresh once a window, so that no rounding builds up over a long run
      minimaSum_ = 0;
      for (float v : minima_) minimaSum_ += v;
    }
    const float gain = std::min(1.0f, float(minimaSum_ / kLookAhead));

    // Out goes the frame that came in kLookAhead frames ago; in goes this one.
    float* delayed = delay_.data() + (at_ % kLookAhead) * std::size_t(channels_);
    for (int c = 0; c < channels_; ++c) {
      float out = delayed[c] * gain;
      if (std::fabs(out) > kCeiling) {
        out = std::copysign(kCeiling, out);
        ++stats_.clamped;
      }
      delayed[c] = frame[c];
      frame[c] = out;
    }
    ++stats_.frames;
    if (gain < 1.0f) {
      ++stats_.reduced;
      const float db = -20.0f * std::log10(std::max(gain, 1e-6f));
      if (db > 3.0f) ++stats_.over3dB;
      stats_.maxReductionDb = std::max(stats_.maxReductionDb, db);
    }
  }
}

}  // namespace engine::detail
