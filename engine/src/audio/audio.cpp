// Sounds on SDL_mixer, and the silent backend that times them on the game clock.
//
// Effects are chunks, decoded whole when loaded (Mix_LoadWAV decodes MP3 too). The stream is SDL_mixer's
// music, decoded as it plays; it stands for its channel: that channel's volume is the music volume, and its
// end comes through the same completion path as every chunk's. SDL_mixer reports a finished channel or
// music on its audio thread (or on the caller's thread for a halt or a cut-off); the hooks only queue the
// channel number, and update() turns finished channels into completions on the main thread.
//
// The device takes 32-bit floats: SDL_mixer sums the sounds without saturating, and the post-mix hook runs
// the limiter over the whole sum before the device sees it.
#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <deque>
#include <limits>
#include <map>
#include <mutex>
#include <optional>
#include <string_view>

#include "audio/audio_host.h"
#include "audio/limiter.h"
#include "console_line.h"
#include "engine/runtime.h"  // FatalError
#include "files.h"

namespace engine::detail {

namespace {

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

// Channels SDL_mixer reported finished, in order, filled on the audio thread.
std::mutex gFinishedMutex;
std::vector<int> gFinished;
bool gMixerBackendLive = false;  // main thread only
std::atomic<int> gStreamChannel{-1};  // the mixer channel index the music stands for

void onChannelFinished(int channel) {
  std::lock_guard<std::mutex> lock(gFinishedMutex);
  gFinished.push_back(channel);
}

void onMusicFinished() {
  if (const int channel = gStreamChannel.load(); channel >= 0) onChannelFinished(channel);
}

std::vector<int> takeFinished() {
  std::vector<int> out;
  std::lock_guard<std::mutex> lock(gFinishedMutex);
  out.swap(gFinished);
  return out;
}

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

std::uint32_t le32(const unsigned char* p) {
  return std::uint32_t(p[3]) << 24 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[1]) << 8 | p[0];
}

double wavLengthMs(const unsigned char* d, std::size_t n) {
  std::uint32_t byteRate = 0;
  for (std::size_t at = 12; at + 8 <= n;) {
    const std::uint32_t size = le32(d + at + 4);
    if (std::memcmp(d + at, "fmt ", 4) == 0 && at + 8 + 16 <= n) byteRate = le32(d + at + 8 + 8);
    if (std::memcmp(d + at, "data", 4) == 0)
      return byteRate ? std::min<double>(size, n - at - 8) * 1000.0 / byteRate : 0;
    at += 8 + size + (size & 1);
  }
  return 0;
}

double mp3LengthMs(const unsigned char* d, std::size_t n) {
  static const int kRatesV1[15] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320};
  static const int kRatesV2[15] = {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160};
  static const int kSampleRates[3] = {44100, 48000, 32000};
  std::size_t at = 0;
  if (n >= 10 && std::memcmp(d, "ID3", 3) == 0) {
    at = 10 + ((d[6] & 0x7f) << 21 | (d[7] & 0x7f) << 14 | (d[8] & 0x7f) << 7 | (d[9] & 0x7f));
    if (d[5] & 0x10) at += 10;  // footer
  }
  // Counted in whole samples at the first frame's rate, so that a length comes out exactly as a decode of the
  // same samples would give it.
  long long samples = 0;
  int firstRate = 0;
  bool first = true;
  while (at + 4 <= n) {
    const unsigned char b1 = d[at + 1], b2 = d[at + 2];
    const int version = (b1 >> 3) & 3;  // 3 = MPEG 1, 2 = MPEG 2, 0 = MPEG 2.5
    const int layer = (b1 >> 1) & 3;    // 1 = Layer III
    const int bitrateIndex = b2 >> 4, rateIndex = (b2 >> 2) & 3;
    if (d[at] != 0xff || (b1 & 0xe0) != 0xe0 || version == 1 || layer != 1 || bitrateIndex == 0 ||
        bitrateIndex == 15 || rateIndex == 3) {
      ++at;  // not a frame header: resynchronise
      continue;
    }
    const bool v1 = version == 3;
    const int rate = kSampleRates[rateIndex] >> (v1 ? 0 : version == 2 ? 1 : 2);
    const int bitrate = (v1 ? kRatesV1 : kRatesV2)[bitrateIndex] * 1000;
    const std::size_t frameBytes = std::size_t((v1 ? 144 : 72) * bitrate / rate + ((b2 >> 1) & 1));
    bool counts = true;
    if (firstRate == 0) firstRate = rate;
    if (first) {
      // An encoder's info frame holds no sound; its LAME tag tells the samples added before and after it.
      const std::string_view frame(reinterpret_cast<const char*>(d + at), std::min(frameBytes, n - at));
      const std::size_t tag = std::min(frame.find("Xing"), frame.find("Info"));
      if (tag != std::string_view::npos && tag < 64) {
        counts = false;
        const std::size_t lame = frame.find("LAME", tag);
        if (lame != std::string_view::npos && lame + 24 <= frame.size()) {
          const unsigned char* p = d + at + lame + 21;
          const int delay = p[0] << 4 | p[1] >> 4, padding = (p[1] & 0x0f) << 8 | p[2];
          samples -= delay + padding;
        }
      }
      first = false;
    }
    if (counts) samples += v1 ? 1152 : 576;
    at += std::max<std::size_t>(frameBytes, 4);
  }
  return firstRate > 0 ? double(std::max(samples, 0LL)) * 1000.0 / firstRate : 0;
}

/// What both backends share: the asset folder, the sound cache, the play history and channel bookkeeping.
class AudioBase : public Audio {
 public:
  explicit AudioBase(AudioHost host) : host_(std::move(host)) { volumes_.fill(1.0f); }

  void reserveChannels(int count) override { reserved_ = std::clamp(count, 0, kChannels); }
  float volume(int channel) const override {
    return validChannel(channel) ? volumes_[channel - 1] : volumes_[0];
  }
  const std::vector<Played>& history() const override { return history_; }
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
    history_.push_back(Played{path, channel, now(), options.loops, options.fadeInMs});
    ++plays_;
  }

  static float clampVolume(float volume) {
    return std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
  }

  AudioHost host_;
  int reserved_ = 0;
  std::array<float, kChannels> volumes_;
  std::vector<Played> history_;
  std::size_t historyLimit_ = 2048;
  std::size_t plays_ = 0;
  std::string stream_;     // the stream's path
  int streamChannel_ = 0;  // its channel; 0 before a stream is loaded
};

struct MusicDeleter {
  void operator()(Mix_Music* m) const { Mix_FreeMusic(m); }
};
using MusicPtr = std::unique_ptr<Mix_Music, MusicDeleter>;

/// Plays through SDL_mixer on a device.
class MixerAudio final : public AudioBase {
 public:
  MixerAudio(AudioHost host, std::unique_ptr<MixerDevice> device)
      : AudioBase(std::move(host)),
        device_(std::move(device)),
        limiter_(device_->frequency(), device_->channels()) {
    Mix_AllocateChannels(kChannels);
    takeFinished();
    Mix_ChannelFinished(onChannelFinished);
    Mix_HookMusicFinished(onMusicFinished);
    Mix_SetPostMix(&MixerAudio::postMix, this);
    gMixerBackendLive = true;
  }
  ~MixerAudio() override {
    Mix_ChannelFinished(nullptr);
    Mix_HookMusicFinished(nullptr);
    gStreamChannel = -1;
    Mix_HaltMusic();
    Mix_HaltChannel(-1);
    Mix_SetPostMix(nullptr, nullptr);  // under the device's lock: no mix runs past this
    takeFinished();
    music_.reset();
    chunks_.clear();
    device_.reset();
    gMixerBackendLive = false;
    reportLimiter();
  }

  bool isSilent() const override { return false; }
  void load(const std::string& path) override {
    if (!isStream(path)) chunk(path);
  }
  void loadStream(const std::string& path, int channel) override {
    if (music_) stopStream();
    music_.reset();
    streamBytes_ = openStream(path, channel);
    SDL_RWops* rw = SDL_RWFromConstMem(streamBytes_.data(), int(streamBytes_.size()));
    music_.reset(rw ? Mix_LoadMUS_RW(rw, 1) : nullptr);
    if (!music_) undecodable(path, Mix_GetError());
    gStreamChannel = channel - 1;
    Mix_VolumeMusic(int(std::lround(volumes_[channel - 1] * MIX_MAX_VOLUME)));
  }
  void reserveChannels(int count) override {
    AudioBase::reserveChannels(count);
    Mix_ReserveChannels(reserved_);
  }

  int play(const std::string& path, PlayOptions options) override {
    if (isStream(path)) return playStream(path, std::move(options));
    Mix_Chunk* c = chunk(path);
    int used = -1;
    if (options.channel == 0 || validChannel(options.channel)) {
      const int which = options.channel - 1;          // -1: the first free channel past the reserved ones
      const int loops = std::max(options.loops, -1);  // any negative count: without end
      used = options.fadeInMs > 0 ? Mix_FadeInChannel(which, c, loops, options.fadeInMs)
                                  : Mix_PlayChannel(which, c, loops);
    } else {
      consoleLine(kConsoleSource, "no channel " + std::to_string(options.channel) + " for '" + path + "'");
    }
    return started(path, used, std::move(options));
  }

  void stop(int channel) override {
    if (channel <= 0) {
      Mix_HaltChannel(-1);
      stopStream();
    } else if (validChannel(channel)) {
      Mix_HaltChannel(channel - 1);
      if (channel == streamChannel_) stopStream();
    }
  }

  void setVolume(int channel, float volume) override {
    volume = clampVolume(volume);
    const int level = int(std::lround(volume * MIX_MAX_VOLUME));
    if (channel <= 0) {
      volumes_.fill(volume);
      Mix_Volume(-1, level);
      Mix_VolumeMusic(level);
    } else if (validChannel(channel)) {
      volumes_[channel - 1] = volume;
      Mix_Volume(channel - 1, level);
      if (channel == streamChannel_) Mix_VolumeMusic(level);
    }
  }

  bool isPlaying(int channel) const override {
    if (!validChannel(channel)) return false;
    return Mix_Playing(channel - 1) != 0 || (channel == streamChannel_ && music_ && Mix_PlayingMusic() != 0);
  }

  double lengthMs(const std::string& path) override {
    return isStream(path) ? lengthFromHeaders(streamBytes_) : device_->lengthMs(*chunk(path));
  }

  void update(double) override {
    // Every play on a channel ends exactly once, in order: the n-th end of a channel is its n-th play.
    for (int channel : takeFinished()) {
      if (channel < 0 || channel >= kChannels || plays_[channel].empty()) continue;
      std::function<void()> fn = std::move(plays_[channel].front());
      plays_[channel].pop_front();
      completeNow(std::move(fn));
    }
  }

 private:
  static void SDLCALL postMix(void* self, Uint8* stream, int bytes) {
    auto* audio = static_cast<MixerAudio*>(self);
    const int channels = std::max(audio->device_->channels(), 1);
    audio->limiter_.process(reinterpret_cast<float*>(stream),
                            std::size_t(bytes) / sizeof(float) / std::size_t(channels));
  }

  /// Books a play that got mixer channel `used` (-1: none): its completion waits for that channel's end.
  int started(const std::string& path, int used, PlayOptions options) {
    // A sound cut off by this play has queued its channel inside the call, ahead of this one.
    if (used >= 0) {
      plays_[used].push_back(std::move(options.onComplete));
    } else {
      completeNow(std::move(options.onComplete));
    }
    recordPlay(path, used + 1, options);
    return used + 1;
  }

  int playStream(const std::string& path, PlayOptions options) {
    stopStream();  // its end is queued before the new play's start
    // SDL_mixer counts plays, not repeats; 0 and 1 both play once.
    const int loops = options.loops < 0 ? -1 : options.loops + 1;
    const int result = options.fadeInMs > 0 ? Mix_FadeInMusic(music_.get(), loops, options.fadeInMs)
                                            : Mix_PlayMusic(music_.get(), loops);
    if (result != 0) consoleLine(kConsoleSource, "cannot play the stream '" + path + "': " + Mix_GetError());
    return started(path, result == 0 ? streamChannel_ - 1 : -1, std::move(options));
  }

  void stopStream() {
    if (music_ && Mix_PlayingMusic()) Mix_HaltMusic();  // calls the finished hook
  }

  /// One console line when the limiter has had to act, with what it did.
  void reportLimiter() const {
    const Limiter::Stats& s = limiter_.stats();
    if (s.reduced == 0 || s.frames == 0) return;
    char line[200];
    std::snprintf(line, sizeof line,
                  "limiter: %llu frames; gain lowered in %.3f %% of them, by more than 3 dB in %.3f %%, at "
                  "most %.1f dB; %llu samples clamped",
                  static_cast<unsigned long long>(s.frames), 100.0 * double(s.reduced) / double(s.frames),
                  100.0 * double(s.over3dB) / double(s.frames), double(s.maxReductionDb),
                  static_cast<unsigned long long>(s.clamped));
    consoleLine(kConsoleSource, line);
  }

  Mix_Chunk* chunk(const std::string& path) {
    auto it = chunks_.find(path);
    if (it == chunks_.end()) it = chunks_.emplace(path, decode(path)).first;
    return it->second.get();
  }

  std::unique_ptr<MixerDevice> device_;
  Limiter limiter_;  // on the audio thread, in the post-mix hook
  std::map<std::string, ChunkPtr> chunks_;
  std::string streamBytes_;  // the stream's file, read once; SDL_mixer decodes from it as it plays
  MusicPtr music_;
  std::array<std::deque<std::function<void()>>, kChannels> plays_;
};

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

double lengthFromHeaders(const std::string& bytes) {
  const auto* d = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t n = bytes.size();
  if (n >= 12 && std::memcmp(d, "RIFF", 4) == 0 && std::memcmp(d + 8, "WAVE", 4) == 0)
    return wavLengthMs(d, n);
  return mp3LengthMs(d, n);
}

std::unique_ptr<Audio> createAudio(bool silent, AudioHost host) {
  std::string error;
  if (!silent) {
    if (gMixerBackendLive) {
      consoleLine(kConsoleSource, "the mixer is in use; this one is silent");
    } else if (auto device = MixerDevice::open(false, &error)) {
      return std::make_unique<MixerAudio>(std::move(host), std::move(device));
    } else {
      consoleLine(kConsoleSource, "no audio device (" + error + "); sounds are silent");
    }
  }
  return std::make_unique<SilentAudio>(std::move(host));
}

}  // namespace engine::detail
