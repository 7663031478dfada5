// Sounds on SDL_mixer.
//
// Effects are chunks, decoded whole when loaded (Mix_LoadWAV decodes MP3 too). The stream is SDL_mixer's
// music, decoded as it plays; it stands for its channel: that channel's volume is the music volume, and its
// end comes through the same completion path as every chunk's. SDL_mixer reports a finished channel or
// music on its audio thread (or on the caller's thread for a halt or a cut-off); the hooks only queue the
// channel number, and update() turns finished channels into completions on the main thread.
//
// The device takes 32-bit floats: SDL_mixer sums the sounds without saturating, and the post-mix hook runs
// the limiter over the whole sum before the device sees it.
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <map>
#include <mutex>

#include "audio/audio_base.h"
#include "audio/limiter.h"

namespace engine::detail {

namespace {

// Channels SDL_mixer reported finished, in order, filled on the audio thread.
std::mutex gFinishedMutex;
std::vector<int> gFinished;
bool gMixerBackendLive = false;       // main thread only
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

}  // namespace

std::unique_ptr<Audio> createMixerAudio(AudioHost host, std::unique_ptr<MixerDevice> device) {
  return std::make_unique<MixerAudio>(std::move(host), std::move(device));
}

bool mixerBackendLive() {
  return gMixerBackendLive;
}

}  // namespace engine::detail
