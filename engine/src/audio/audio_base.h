#pragma once
// What both audio backends share: the channel count and limits, the mixer's device and the base class that
// holds the asset folder, the sound cache, the play history and channel bookkeeping (engine-internal).
#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "audio/audio_host.h"
#include "console_line.h"
#include "engine/runtime.h"  // FatalError
#include "files.h"
#include "testing.h"

namespace engine::detail {

constexpr int kChannels = 16;
// The largest sound file read whole: some minutes of music.
constexpr std::size_t kMaxSoundBytes = std::size_t(64) << 20;
constexpr int kFrequency = 44100;
// Samples per device buffer. A heard sound starts up to a buffer after the frame that played it: 512 are
// 11.6 ms at 44.1 kHz (a driver may round it). The decode-only device is never heard: a small buffer keeps
// SDL's drain wait at close (two buffers) short, which every headless run pays at its end.
constexpr int kDeviceChunk = 512;
constexpr int kDecoderChunk = 256;
constexpr double kFallbackLengthMs = 1000;

constexpr const char* kConsoleSource = "audio";

/// The mixer open on a device: the real one to play, or the "dummy" driver only to decode.
class MixerDevice {
 public:
  static std::unique_ptr<MixerDevice> open(bool dummy, std::string* error) {
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    if (Mix_QuerySpec(&frequency, &format, &channels) > 0) dummy = false;  // already open: share its device
    if (dummy) {
      // Overrides SDL_AUDIODRIVER for this one initialisation; the environment stays as it was.
      SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    }
    const int init = SDL_InitSubSystem(SDL_INIT_AUDIO);
    if (dummy) SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    if (init != 0) {
      *error = SDL_GetError();
      return nullptr;
    }
    if (dummy) {
      const char* driver = SDL_GetCurrentAudioDriver();
      if ((!driver || std::strcmp(driver, "dummy") != 0) && SDL_AudioInit("dummy") != 0) {
        *error = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
      }
    }
    Mix_Init(MIX_INIT_MP3);
    if (Mix_OpenAudio(kFrequency, AUDIO_F32SYS, 2, dummy ? kDecoderChunk : kDeviceChunk) != 0) {
      *error = Mix_GetError();
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      return nullptr;
    }
    auto device = std::unique_ptr<MixerDevice>(new MixerDevice);
    Mix_QuerySpec(&device->frequency_, &format, &device->channels_);
    device->bytesPerSample_ = SDL_AUDIO_BITSIZE(format) / 8;
    return device;
  }
  ~MixerDevice() {
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  double lengthMs(const Mix_Chunk& chunk) const {
    const double bytesPerFrame = double(channels_) * bytesPerSample_;
    return bytesPerFrame > 0 && frequency_ > 0 ? std::floor(chunk.alen / bytesPerFrame) * 1000.0 / frequency_
                                               : 0;
  }
  int frequency() const { return frequency_; }
  int channels() const { return channels_; }

 private:
  MixerDevice() = default;
  int frequency_ = 0, channels_ = 0, bytesPerSample_ = 0;
};

struct ChunkDeleter {
  void operator()(Mix_Chunk* c) const { Mix_FreeChunk(c); }
};
using ChunkPtr = std::unique_ptr<Mix_Chunk, ChunkDeleter>;

/// What both backends share: the asset folder, the sound cache, the play history and channel bookkeeping.
class AudioBase : public Audio, public testing::SoundRecord {
 public:
  explicit AudioBase(AudioHost host) : host_(std::move(host)) { volumes_.fill(1.0f); }

  void reserveChannels(int count) override { reserved_ = std::clamp(count, 0, kChannels); }
  float volume(int channel) const override {
    return validChannel(channel) ? volumes_[channel - 1] : volumes_[0];
  }
  const std::vector<testing::Played>& history() const override { return history_; }
  std::size_t playCount() const override { return plays_; }
  void setHistoryLimit(std::size_t limit) override {
    historyLimit_ = std::max<std::size_t>(limit, 2);
    if (history_.size() > historyLimit_)
      history_.erase(history_.begin(), history_.end() - static_cast<std::ptrdiff_t>(historyLimit_ / 2));
  }

 protected:
  static bool validChannel(int channel) { return channel >= 1 && channel <= kChannels; }

  std::string folder() const { return host_.assetDir ? host_.assetDir() : std::string("."); }

  /// The file's bytes; a missing or unreadable file is fatal.
  std::string readAsset(const std::string& path) const {
    std::string error;
    std::optional<std::string> bytes = readRegularFile(folder() + "/" + path, kMaxSoundBytes, &error);
    if (!bytes)
      throw FatalError("audio: cannot open sound '" + path + "' in folder '" + folder() + "': " + error);
    return std::move(*bytes);
  }

  [[noreturn]] void undecodable(const std::string& path, const std::string& why) const {
    throw FatalError("audio: cannot decode sound '" + path + "' in folder '" + folder() + "': " + why);
  }

  /// Decodes with the open mixer; an undecodable file is fatal.
  ChunkPtr decode(const std::string& path) const {
    const std::string bytes = readAsset(path);
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
    ChunkPtr chunk(rw ? Mix_LoadWAV_RW(rw, 1) : nullptr);
    if (!chunk) undecodable(path, Mix_GetError());
    return chunk;
  }

  /// Checks a stream to be and gives its bytes; the stream then plays on `channel`.
  std::string openStream(const std::string& path, int channel) {
    if (!validChannel(channel))
      throw FatalError("audio: no channel " + std::to_string(channel) + " for the stream '" + path + "'");
    std::string bytes = readAsset(path);
    if (lengthFromHeaders(bytes) <= 0) undecodable(path, "no MP3 frames or WAV data in it");
    stream_ = path;
    streamChannel_ = channel;
    return bytes;
  }
  bool isStream(const std::string& path) const { return streamChannel_ > 0 && path == stream_; }

  void completeNow(std::function<void()> fn) {
    if (fn && host_.post) host_.post(std::move(fn));
  }

  double now() const { return host_.now ? host_.now() : 0.0; }

  void recordPlay(const std::string& path, int channel, const PlayOptions& options) {
    // Only the recent plays: a long run must not grow without bound.
    if (history_.size() >= historyLimit_)
      history_.erase(history_.begin(), history_.begin() + static_cast<std::ptrdiff_t>(historyLimit_ / 2));
    history_.push_back(testing::Played{path, channel, now(), options.loops, options.fadeInMs});
    ++plays_;
  }

  static float clampVolume(float volume) {
    return std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
  }

  AudioHost host_;
  int reserved_ = 0;
  std::array<float, kChannels> volumes_;
  std::vector<testing::Played> history_;
  std::size_t historyLimit_ = 2048;
  std::size_t plays_ = 0;
  std::string stream_;     // the stream's path
  int streamChannel_ = 0;  // its channel; 0 before a stream is loaded
};

/// The mixer on `device`; one lives at a time (`mixerBackendLive`).
std::unique_ptr<Audio> createMixerAudio(AudioHost host, std::unique_ptr<MixerDevice> device);
bool mixerBackendLive();
std::unique_ptr<Audio> createSilentAudio(AudioHost host);

}  // namespace engine::detail
