// The sound switches, sound effects, level-ending sounds and the music channel.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "common/mydata.h"
#include "common/sounds.h"
#include "shell_fixture.h"
#include "support_files.h"
#include "testing.h"

namespace shelltest {
namespace {

TEST_F(ShellTest, TheSwitchesAreTrueAtEveryStartWhateverTheFileSays) {
  writeFile("settings.json", R"({"soundOn": false, "musicOn": false, "currentLevel": 2})");
  game::soundOn = false;
  game::musicOn = false;
  boot();
  EXPECT_TRUE(game::soundOn);
  EXPECT_TRUE(game::musicOn);
  EXPECT_EQ(game::myData().settings["soundOn"], false);
  steps(1);
  EXPECT_EQ(played("audio/touchSound.mp3"), 1);  // the start's touch sound is heard
  game::playSFX("audio/eat.mp3");
  EXPECT_EQ(played("audio/eat.mp3"), 1);
}

TEST_F(ShellTest, StartUpReservesTheMusicChannel) {
  boot();
  steps(1);
  for (int i = 0; i < 8; ++i) game::playSFX("audio/jump.mp3");
  for (const auto& p : engine::testing::record(rt().audio()).history()) {
    if (p.path != game::music1) {
      EXPECT_NE(p.channel, game::kMusicChannel) << p.path;
    }
  }
}

TEST_F(ShellTest, PlaySfxIsSilentWhileSoundIsOff) {
  boot();
  steps(1);
  const std::size_t before = engine::testing::record(rt().audio()).history().size();
  game::soundOn = false;
  game::playSFX("audio/eat.mp3");
  game::playSFX("audio/jump.mp3");
  steps(2);
  EXPECT_EQ(engine::testing::record(rt().audio()).history().size(), before);
  game::soundOn = true;
  game::playSFX("audio/eat.mp3");
  ASSERT_EQ(engine::testing::record(rt().audio()).history().size(), before + 1);
  EXPECT_EQ(engine::testing::record(rt().audio()).history().back().path, "audio/eat.mp3");
}

TEST_F(ShellTest, AnEndingSoundPlaysWhileSoundIsOffAndCompletesOnce) {
  boot();
  steps(1);
  game::soundOn = false;
  int completions = 0;
  game::playEndingSound("audio/hurt.mp3", [&completions] { ++completions; });
  EXPECT_EQ(played("audio/hurt.mp3"), 1);
  steps(framesFor(rt().audio().lengthMs("audio/hurt.mp3")) + 2);
  EXPECT_EQ(completions, 1);
  steps(framesFor(1000));
  EXPECT_EQ(completions, 1);
}

TEST_F(ShellTest, PlaygameMusicSetsTheVolumeFromMusicOnAndPlaysOnChannelOne) {
  boot();
  steps(1);
  for (bool on : {false, true}) {
    SCOPED_TRACE(on);
    game::musicOn = on;
    game::playgameMusic(game::music1);
    EXPECT_EQ(rt().audio().volume(game::kMusicChannel), on ? 1.0f : 0.0f);
    EXPECT_TRUE(rt().audio().isPlaying(game::kMusicChannel));
    ASSERT_FALSE(engine::testing::record(rt().audio()).history().empty());
    steps(1);
  }
  const auto& first = engine::testing::record(rt().audio()).history();
  int musicPlays = 0;
  for (const auto& p : first) {
    if (p.path != game::music1) continue;
    ++musicPlays;
    EXPECT_EQ(p.channel, game::kMusicChannel);
  }
  // A second call while the stream plays lets it play on rather than restart.
  EXPECT_EQ(musicPlays, 1);

  // The pause overlay's switch: the stream plays on, only the volume changes.
  game::setMusicVolume(0);
  EXPECT_EQ(rt().audio().volume(game::kMusicChannel), 0.0f);
  EXPECT_TRUE(rt().audio().isPlaying(game::kMusicChannel));
  game::setMusicVolume(1);
  EXPECT_EQ(rt().audio().volume(game::kMusicChannel), 1.0f);
  EXPECT_EQ(played(game::music1), 1);
  steps(framesFor(3000));
  EXPECT_TRUE(rt().audio().isPlaying(game::kMusicChannel));
}

TEST_F(ShellTest, StartUpHasEverySoundReadyAndAHeadlessRunOpensNoAudioAtAll) {
  // The game's sounds in a folder of their own; once start-up is done, their files go, and every effect must
  // still play and be measured: nothing waits for a file or a decode in play. Both backends: the mixer on
  // the dummy device, and the silent one of a headless run, which opens no audio device, not even to decode.
  namespace fs = std::filesystem;
  const fs::path assets = dir_ / "assets";
  fs::create_directories(assets / "audio");
  for (const auto& e : fs::directory_iterator(support::assetDir() / "audio"))
    fs::copy_file(e.path(), assets / "audio" / e.path().filename());
  for (bool headless : {true, false}) {
    SCOPED_TRACE(headless ? "headless" : "the mixer");
    for (const auto& e : fs::directory_iterator(support::assetDir() / "audio"))
      fs::copy_file(e.path(), assets / "audio" / e.path().filename(), fs::copy_options::overwrite_existing);
    engine::RuntimeOptions o = options();
    o.assetDir = assets.string();
    o.headless = headless;
    o.silentAudio = headless;
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    boot(o);
    EXPECT_EQ(rt().audio().isSilent(), headless);
    if (headless) {
      EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u) << "a headless run opened an audio device";
    }
    for (const char* effect : game::kSoundEffects) fs::remove(assets / effect);
    for (const char* effect : game::kSoundEffects) {
      EXPECT_NO_THROW(EXPECT_GT(rt().audio().lengthMs(effect), 0)) << effect;
      EXPECT_NO_THROW(game::playSFX(effect)) << effect;
    }
    game::playgameMusic(game::music1);
    EXPECT_TRUE(rt().audio().isPlaying(game::kMusicChannel));
    runtime_.reset();
  }
}

TEST_F(ShellTest, TheMusicIsTheMixersStreamWithTheMusicChannelsVolumeAndFadeIn) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  engine::RuntimeOptions o = options();
  o.headless = false;
  o.silentAudio = false;
  boot(o);
  ASSERT_FALSE(rt().audio().isSilent());
  game::musicOn = false;
  game::playgameMusic(game::music1);
  // Streamed: SDL_mixer's music, not a chunk on a mixer channel; fading in; muted by the switch.
  EXPECT_EQ(Mix_PlayingMusic(), 1);
  EXPECT_EQ(Mix_FadingMusic(), MIX_FADING_IN);
  EXPECT_EQ(Mix_Playing(game::kMusicChannel - 1), 0);
  EXPECT_EQ(Mix_VolumeMusic(-1), 0);
  EXPECT_TRUE(rt().audio().isPlaying(game::kMusicChannel));
  game::setMusicVolume(1);
  EXPECT_EQ(Mix_VolumeMusic(-1), MIX_MAX_VOLUME);
  // It plays on across a second call, and a stop of its channel ends it with one completion.
  game::playgameMusic(game::music1);
  EXPECT_EQ(played(game::music1), 1);
  int completions = 0;
  engine::PlayOptions again;
  again.channel = game::kMusicChannel;
  again.loops = -1;
  again.onComplete = [&completions] { ++completions; };
  rt().audio().play(game::music1, again);
  rt().audio().stop(game::kMusicChannel);
  EXPECT_EQ(Mix_PlayingMusic(), 0);
  steps(2);
  EXPECT_EQ(completions, 1);
}

}  // namespace
}  // namespace shelltest
