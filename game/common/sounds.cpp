// The sound switches, sound effects, level-ending sounds and the music channel.
#include "common/sounds.h"

#include <utility>

#include "common/mydata.h"
#include "engine/runtime.h"

namespace game {

bool soundOn = true;
bool musicOn = true;

void prepareSounds() {
  engine::Audio& audio = engine::rt().audio();
  audio.loadStream(music1, kMusicChannel);
  audio.reserveChannels(kMusicChannel);
  for (const char* effect : kSoundEffects) audio.load(effect);
}

void playSFX(const std::string& soundfile) {
  if (!soundOn) return;
  engine::rt().audio().play(soundfile);
}

void playgameMusic(const std::string& soundfile) {
  engine::Audio& audio = engine::rt().audio();
  audio.setVolume(kMusicChannel, musicOn ? 1.0f : 0.0f);
  // The title screen and every level call this while the music may already play: the same stream plays on
  // where it has got to rather than restarting with a fade-in at every scene change.
  if (audio.isPlaying(kMusicChannel) && myData().playingMusic == soundfile) return;
  audio.stop(kMusicChannel);
  engine::PlayOptions options;
  options.channel = kMusicChannel;
  options.loops = -1;
  options.fadeInMs = 1500;
  audio.play(soundfile, std::move(options));
  myData().playingMusic = soundfile;
}

void playEndingSound(const std::string& soundfile, std::function<void()> onComplete) {
  engine::PlayOptions options;
  options.onComplete = std::move(onComplete);
  engine::rt().audio().play(soundfile, std::move(options));
}

void setMusicVolume(float volume) {
  engine::rt().audio().setVolume(kMusicChannel, volume);
}

}  // namespace game
