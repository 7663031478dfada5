// The sound switches, sound effects, level-ending sounds and the music channel.
#include <gtest/gtest.h>

#include "common/mydata.h"
#include "common/sounds.h"
#include "shell_fixture.h"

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
  for (const auto& p : rt().audio().history()) {
    if (p.path != game::music1) {
      EXPECT_NE(p.channel, game::kMusicChannel) << p.path;
    }
  }
}

TEST_F(ShellTest, PlaySfxIsSilentWhileSoundIsOff) {
  boot();
  steps(1);
  const std::size_t before = rt().audio().history().size();
  game::soundOn = false;
  game::playSFX("audio/eat.mp3");
  game::playSFX("audio/jump.mp3");
  steps(2);
  EXPECT_EQ(rt().audio().history().size(), before);
  game::soundOn = true;
  game::playSFX("audio/eat.mp3");
  ASSERT_EQ(rt().audio().history().size(), before + 1);
  EXPECT_EQ(rt().audio().history().back().path, "audio/eat.mp3");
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
    ASSERT_FALSE(rt().audio().history().empty());
    steps(1);
  }
  const auto& first = rt().audio().history();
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

}  // namespace
}  // namespace shelltest
