#pragma once
// Music on a reserved channel and one-shot sounds with completions, on SDL_mixer or a silent backend.
#include <functional>
#include <memory>
#include <string>

namespace engine {

struct PlayOptions {
  int channel = 0;  ///< 0 = any free channel that is not reserved
  int loops = 0;    ///< extra plays; -1 = without end
  int fadeInMs = 0;
  /// Runs exactly once, on the main thread through the event queue, when the sound ends or is cut off.
  std::function<void()> onComplete;
};

/// Sounds are asset paths such as "audio/eat.mp3", decoded whole once and cached; one of them may instead be
/// the stream, read and decoded as it plays. Channels are numbered from 1; the first `reserveChannels(n)` are
/// left to explicit requests. Every play of a one-shot sound may overlap others. The sounds are summed in
/// floating point and a limiter keeps the sum under full scale.
///
/// When no audio device opens, and always in headless runs, the silent backend is used: nothing is heard,
/// nothing is decoded, and each completion arrives after the sound's length (read from the file's headers) on
/// the game clock.
class Audio {
 public:
  virtual ~Audio() = default;
  virtual bool isSilent() const = 0;
  /// Loads and decodes; a missing or undecodable file is fatal (one console line naming it, non-zero exit).
  virtual void load(const std::string& path) = 0;
  /// Opens `path` as the stream of `channel`: every play of it plays there, read from the file and decoded as
  /// it goes, and the channel's volume is the stream's. One stream at a time: a second call replaces the first
  /// (stopping it). A missing file, or one that cannot be opened as a stream, is fatal as for `load`.
  virtual void loadStream(const std::string& path, int channel) = 0;
  virtual void reserveChannels(int count) = 0;
  /// Plays; gives the channel used, or 0 when none was free (the completion then runs at once, queued).
  virtual int play(const std::string& path, PlayOptions options = {}) = 0;
  virtual void stop(int channel) = 0;
  virtual void setVolume(int channel, float volume) = 0;
  virtual float volume(int channel) const = 0;
  virtual bool isPlaying(int channel) const = 0;
  /// The decoded length in ms.
  virtual double lengthMs(const std::string& path) = 0;
  /// Delivers due completions; called by the runtime once per frame with the game time.
  virtual void update(double nowMs) = 0;
};

}  // namespace engine
