#pragma once
// The sound-effect and music functions every scene uses.
#include <functional>
#include <string>

namespace game {

/// The process-wide sound switches: true at every start (`resetGameState`), never saved; set by the pause
/// overlay.
extern bool soundOn;
extern bool musicOn;

/// The game's one music stream, played on channel 1, which is reserved for it.
inline constexpr const char* music1 = "audio/music1.mp3";
inline constexpr int kMusicChannel = 1;
/// The click of every button.
inline constexpr const char* kTouchSound = "audio/touchSound.mp3";
/// Every sound effect and level-ending sound the game plays: all decoded at start-up, so that nothing in play
/// waits for a decode.
inline constexpr const char* kSoundEffects[] = {
    kTouchSound,           "audio/jump.mp3",      "audio/jumpOnGround.mp3", "audio/breakBlock.mp3",
    "audio/eat.mp3",       "audio/jumpMonster.mp3", "audio/failSound.mp3",  "audio/fallSound.mp3",
    "audio/hurt.mp3",      "audio/winSound.mp3",
};

/// Start-up's step: opens `music1` as the stream of channel 1, reserves channel 1, then decodes every sound
/// effect. The switches are set true before it, by `resetGameState`.
void prepareSounds();
/// Plays a sound effect once when `soundOn` holds; nothing otherwise.
void playSFX(const std::string& soundfile);
/// Sets channel 1's volume from `musicOn`, then plays the stream there, looping without end, fading in over
/// 1500 ms.
void playgameMusic(const std::string& soundfile);
/// A level-ending sound: played whatever `soundOn` says; `onComplete` runs once when it ends or is cut off.
void playEndingSound(const std::string& soundfile, std::function<void()> onComplete);
/// Sets channel 1's volume at once, without restarting the stream (the pause overlay's music switch).
void setMusicVolume(float volume);

}  // namespace game
