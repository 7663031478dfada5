// The silent backend, which times sounds on the game clock.
#include <cstdint>
#include <limits>
#include <map>

#include "audio/audio_base.h"

namespace engine::detail {

namespace {

/// Plays nothing; each sound lasts its length on the game clock, read from the file's headers. Nothing is
/// decoded but a file whose headers tell no length (neither MP3 nor WAV), with the "dummy" driver.
class SilentAudio final : public AudioBase {
 public:
  explicit SilentAudio(AudioHost host) : AudioBase(std::move(host)) {}

  bool isSilent() const override { return true; }
  void load(const std::string& path) override { lengthMs(path); }
  void loadStream(const std::string& path, int channel) override {
    if (streamChannel_ > 0) finish(streamChannel_);
    lengths_[path] = lengthFromHeaders(openStream(path, channel));
  }

  int play(const std::string& path, PlayOptions options) override {
    if (isStream(path)) options.channel = streamChannel_;
    const double length = lengthMs(path);
    const double start = now();
    int used = 0;
    if (validChannel(options.channel)) {
      used = options.channel;
    } else if (options.channel == 0) {
      for (int c = reserved_ + 1; c <= kChannels && used == 0; ++c)
        if (!channels_[c - 1].active || channels_[c - 1].endAt <= start) used = c;
    } else {
      consoleLine(kConsoleSource, "no channel " + std::to_string(options.channel) + " for '" + path + "'");
    }
    recordPlay(path, used, options);
    if (used == 0) {
      completeNow(std::move(options.onComplete));
      return 0;
    }
    finish(used);  // the sound it cuts off (or one that ended before the clock was looked at)
    Channel& ch = channels_[used - 1];
    ch.active = true;
    ch.endAt = options.loops < 0 ? std::numeric_limits<double>::infinity()
                                 : start + length * (double(options.loops) + 1.0);
    ch.order = ++plays_;
    ch.onComplete = std::move(options.onComplete);
    return used;
  }

  void stop(int channel) override {
    if (channel <= 0) {
      for (int c = 1; c <= kChannels; ++c) finish(c);
    } else if (validChannel(channel)) {
      finish(channel);
    }
  }

  void setVolume(int channel, float volume) override {
    volume = clampVolume(volume);
    if (channel <= 0) {
      volumes_.fill(volume);
    } else if (validChannel(channel)) {
      volumes_[channel - 1] = volume;
    }
  }

  bool isPlaying(int channel) const override {
    return validChannel(channel) && channels_[channel - 1].active && channels_[channel - 1].endAt > now();
  }

  double lengthMs(const std::string& path) override {
    auto it = lengths_.find(path);
    if (it == lengths_.end()) it = lengths_.emplace(path, measure(path)).first;
    return it->second;
  }

  void update(double nowMs) override {
    // Due sounds end in the order they were due, then in the order they started.
    for (;;) {
      int next = 0;
      for (int c = 1; c <= kChannels; ++c) {
        const Channel& ch = channels_[c - 1];
        if (!ch.active || ch.endAt > nowMs) continue;
        if (next == 0 || ch.endAt < channels_[next - 1].endAt ||
            (ch.endAt == channels_[next - 1].endAt && ch.order < channels_[next - 1].order))
          next = c;
      }
      if (next == 0) break;
      finish(next);
    }
  }

 private:
  struct Channel {
    bool active = false;
    double endAt = 0;
    std::uint64_t order = 0;
    std::function<void()> onComplete;
  };

  void finish(int channel) {
    Channel& ch = channels_[channel - 1];
    if (!ch.active) return;
    ch.active = false;
    completeNow(std::move(ch.onComplete));
    ch.onComplete = nullptr;
  }

  double measure(const std::string& path) {
    const std::string bytes = readAsset(path);
    if (const double ms = lengthFromHeaders(bytes); ms > 0) return ms;
    // Neither MP3 nor WAV: only a decode can tell.
    if (!triedDecoder_) {
      triedDecoder_ = true;
      std::string error;
      decoder_ = MixerDevice::open(true, &error);
      if (!decoder_)
        consoleLine(kConsoleSource, "cannot open a decoder (" + error + "); sound lengths are estimated");
    }
    if (decoder_) return decoder_->lengthMs(*decode(path));
    consoleLine(kConsoleSource,
                "cannot measure '" + path + "'; taking " + std::to_string(int(kFallbackLengthMs)) + " ms");
    return kFallbackLengthMs;
  }

  bool triedDecoder_ = false;
  std::unique_ptr<MixerDevice> decoder_;  // opened for the first file that needs it
  std::map<std::string, double> lengths_;
  std::array<Channel, kChannels> channels_;
  std::uint64_t plays_ = 0;
};

}  // namespace

std::unique_ptr<Audio> createSilentAudio(AudioHost host) {
  return std::make_unique<SilentAudio>(std::move(host));
}

}  // namespace engine::detail
