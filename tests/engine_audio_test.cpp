// Sounds and their completions: the silent backend on a test clock, the mixer on the dummy device, lengths
// and load errors.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "audio/audio_host.h"
#include "engine/runtime.h"
#include "support_files.h"
#include "testing.h"

namespace {

namespace fs = std::filesystem;

// 16-bit PCM of `frames` frames of a quiet square wave.
std::string wav(int rate, int channels, int frames) {
  std::string out;
  // WAV numbers are little-endian. Writing the lowest byte first by shifts gives the same file
  // whatever the machine's own byte order.
  auto u32 = [&](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out += char((v >> (8 * i)) & 0xff);
  };
  auto u16 = [&](std::uint16_t v) {
    out += char(v & 0xff);
    out += char(v >> 8);
  };
  // Two bytes for each sample: 22050 stereo frames make 22050 * 2 * 2 = 88200 bytes.
  const std::uint32_t dataBytes = std::uint32_t(frames * channels * 2);
  out += "RIFF";
  // The RIFF size leaves out its own eight-byte header: 36 bytes of the remaining headers plus the
  // samples.
  u32(36 + dataBytes);
  out += "WAVEfmt ";
  u32(16);
  // Format 1 is plain PCM. The fields that follow must keep this order: channels, sample rate,
  // bytes per second, bytes per frame, bits per sample.
  u16(1);
  u16(std::uint16_t(channels));
  u32(std::uint32_t(rate));
  u32(std::uint32_t(rate * channels * 2));
  u16(std::uint16_t(channels * 2));
  u16(16);
  out += "data";
  u32(dataBytes);
  // The level flips between 1024 and -1024 every 50 frames, which is a 441 Hz tone at 44100 Hz.
  // All channels of a frame carry the same value.
  for (int f = 0; f < frames; ++f)
    for (int c = 0; c < channels; ++c) u16((f / 50) % 2 ? 0x0400 : 0xfc00);
  return out;
}

/// An asset folder of generated sounds, a game clock in frames and the event queue completions go to.
class EngineAudioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(dir_ / "audio");
    write("audio/half.wav", wav(44100, 2, 22050));     // 500 ms
    write("audio/quarter.wav", wav(44100, 2, 11025));  // 250 ms
    write("audio/long.wav", wav(44100, 2, 88200));     // 2 s
    write("audio/mono.wav", wav(22050, 1, 11025));     // 500 ms, converted on load
    // Present but not decodable, to set beside a missing file in the load-error test.
    write("audio/garbage.mp3", std::string(4000, '\x5a'));
    // Copied into a string because a later setenv may invalidate the pointer. Unset and empty are
    // kept alike, and TearDown unsets the variable for both.
    const char* driver = getenv("SDL_AUDIODRIVER");
    driver_ = driver ? driver : "";
  }
  void TearDown() override {
    // The audio goes first, while the driver it was opened under is still the one in the
    // environment.
    audio_.reset();
    if (driver_.empty()) {
      unsetenv("SDL_AUDIODRIVER");
    } else {
      setenv("SDL_AUDIODRIVER", driver_.c_str(), 1);
    }
  }

  void write(const std::string& name, const std::string& bytes) {
    // The stream is a temporary, closed at the end of the statement, so the bytes are in the file
    // before a test loads it.
    std::ofstream(dir_ / name, std::ios::binary) << bytes;
  }

  // Drops the old audio before building the next, since a plain assignment would have both alive
  // for a moment and SDL_mixer's device is shared by the whole process. The clock and the queue
  // are not reset; a test that calls this in a loop sets the clock back itself.
  engine::Audio& make(bool silent) {
    audio_.reset();
    engine::detail::AudioHost host;
    host.assetDir = [this] { return dir_.string(); };
    // Completions are only queued here and run in drain(), so a test decides when its callbacks
    // happen.
    host.post = [this](std::function<void()> fn) { queue_.push_back(std::move(fn)); };
    host.now = [this] { return now_; };
    testing::internal::CaptureStdout();
    audio_ = engine::detail::createAudio(silent, std::move(host));
    console_ = testing::internal::GetCapturedStdout();
    return *audio_;
  }

  static fs::path gameAssets() { return support::assetDir(); }

  /// The mixer on the dummy device, reading the game's own sounds.
  engine::Audio& mixerOnTheGamesAssets() {
    // No queue or clock is given to this host: it serves for measuring sounds, not for waiting on
    // completions.
    audio_.reset();
    engine::detail::AudioHost host;
    host.assetDir = [] { return gameAssets().string(); };
    // Has to be set before createAudio, which opens the device. TearDown puts the old value back.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    testing::internal::CaptureStdout();
    audio_ = engine::detail::createAudio(false, std::move(host));
    console_ = testing::internal::GetCapturedStdout();
    return *audio_;
  }

  // One frame: the clock moves on, the audio delivers what is due, the queue runs.
  void frame() {
    ++frame_;
    // Computed from the frame number rather than added up, so no rounding error gathers: frame 30
    // is exactly 500 ms, and tests can compare times for equality.
    now_ = frame_ * 1000.0 / 60.0;
    audio_->update(now_);
    drain();
  }
  void drain() {
    // The queue is moved out before it runs, so a callback that posts another leaves this loop's
    // vector alone; the new one waits for the next drain.
    auto q = std::move(queue_);
    queue_.clear();
    for (auto& fn : q) fn();
  }

  // Declared before dir_, which is initialised from it, and before audio_. Members are destroyed
  // in reverse, so the folder outlasts the audio reading from it.
  support::TempDir temp_{"tumbra-audio"};
  const fs::path dir_ = temp_.path();
  std::string driver_, console_;
  std::unique_ptr<engine::Audio> audio_;
  std::vector<std::function<void()>> queue_;
  int frame_ = 0;
  double now_ = 0;
};

TEST_F(EngineAudioTest, SilentCompletionsArriveOnceAtTheDecodedLength) {
  struct Play {
    const char* path;
    double atMs;
    int channel = 0;
    int loops = 0;
  };
  struct Case {
    const char* name;
    std::vector<Play> plays;
    std::vector<double> doneAtMs;  // per play
  };
  // In the cut-off case the second sound takes channel 2 at 100 ms, and the first completes one
  // frame later, at about 116.7 ms, not at 500. One loop means two plays: 2 * 250 = 500 ms.
  const Case cases[] = {
      {"one sound", {{"audio/half.wav", 0}}, {500}},
      {"two overlapping", {{"audio/half.wav", 0}, {"audio/quarter.wav", 100}}, {500, 350}},
      {"the same sound twice", {{"audio/half.wav", 0}, {"audio/half.wav", 50}}, {500, 550}},
      {"cut off on its channel",
       {{"audio/half.wav", 0, 2}, {"audio/quarter.wav", 100, 2}},
       {100 + 1000.0 / 60, 350}},
      {"played twice over", {{"audio/quarter.wav", 0, 0, 1}}, {500}},
      {"converted on load", {{"audio/mono.wav", 0}}, {500}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::Audio& audio = make(true);
    ASSERT_TRUE(audio.isSilent());
    frame_ = 0;
    now_ = 0;
    // Keyed by play, with a list of times, so a completion that comes twice shows as a second
    // entry and one that never comes as a missing key.
    std::map<std::size_t, std::vector<double>> done;
    // The last completion is due at 550 ms; the rest of the run gives a repeated one time to show.
    while (now_ < 1500) {
      for (std::size_t i = 0; i < c.plays.size(); ++i) {
        const Play& p = c.plays[i];
        // Exact equality works because the start times 0, 50 and 100 ms fall on frames 0, 3 and 6.
        // A start between two frames would never be played.
        if (p.atMs != now_) continue;
        engine::PlayOptions o;
        o.channel = p.channel;
        o.loops = p.loops;
        o.onComplete = [&done, i, this] { done[i].push_back(now_); };
        EXPECT_GT(audio.play(p.path, o), 0);
      }
      frame();
    }
    ASSERT_EQ(done.size(), c.plays.size());
    for (std::size_t i = 0; i < c.plays.size(); ++i) {
      ASSERT_EQ(done[i].size(), 1u) << "play " << i;
      EXPECT_DOUBLE_EQ(done[i][0], c.doneAtMs[i]) << "play " << i;
    }
    EXPECT_EQ(engine::testing::record(audio).history().size(), c.plays.size());
  }
}

// The history lets its older half go when full; plays are still counted and found by number.
TEST_F(EngineAudioTest, PlaysAreFoundByNumberAfterTheHistoryLetsGoOfOlderOnes) {
  engine::Audio& audio = make(true);
  engine::testing::record(audio).setHistoryLimit(4);
  const char* paths[] = {"audio/half.wav", "audio/quarter.wav", "audio/mono.wav"};
  // Plays are numbered from 0. The sounds take turns, so the three that stay differ: 8 is mono, 9
  // is half and 10 is quarter.
  for (int i = 0; i < 11; ++i) audio.play(paths[i % 3]);
  EXPECT_EQ(engine::testing::record(audio).playCount(), 11u);
  ASSERT_EQ(engine::testing::record(audio).history().size(), 3u) << "halved at 4, twice";  // plays 8, 9, 10
  struct Case {
    std::size_t from;
    std::vector<std::size_t> plays;  // numbers of the plays given
    bool lost;
  };
  // 11 is one past the last play, so nothing is given and nothing is lost. 7 is the newest play
  // let go: asking from there reports the loss and still gives what is left.
  for (const Case& c : {Case{9, {9, 10}, false}, Case{8, {8, 9, 10}, false}, Case{11, {}, false},
                        Case{7, {8, 9, 10}, true}, Case{0, {8, 9, 10}, true}}) {
    SCOPED_TRACE("from play " + std::to_string(c.from));
    std::vector<std::string> got, want;
    for (const auto& p : engine::testing::record(audio).playsSince(c.from)) got.push_back(p.path);
    for (std::size_t n : c.plays) want.push_back(paths[n % 3]);
    EXPECT_EQ(got, want);
    EXPECT_EQ(engine::testing::record(audio).lostPlaysSince(c.from), c.lost);
  }
}

TEST_F(EngineAudioTest, SilentChannelsEndlessSoundsAndNoFreeChannel) {
  engine::Audio& audio = make(true);
  audio.reserveChannels(1);
  int ended = 0;
  engine::PlayOptions music;
  music.channel = 1;
  music.loops = -1;
  music.fadeInMs = 1000;
  music.onComplete = [&] { ++ended; };
  ASSERT_EQ(audio.play("audio/long.wav", music), 1);
  audio.setVolume(1, 0);
  // 600 frames are 10 s, five times the length of the sound, so only the endless loop can keep it
  // playing.
  for (int i = 0; i < 600; ++i) frame();
  EXPECT_TRUE(audio.isPlaying(1)) << "a silent track plays on";
  EXPECT_EQ(ended, 0);
  EXPECT_EQ(audio.volume(1), 0);

  // Any free channel skips the reserved one; with every other channel busy the completion comes at once.
  std::vector<int> used;
  int cutShort = 0;
  // Channel 1 holds the music and 2 to 16 are free, which is room for fifteen plays. The sixteenth
  // finds none and gets 0.
  for (int i = 0; i < 16; ++i) {
    engine::PlayOptions o;
    o.onComplete = [&] { ++cutShort; };
    used.push_back(audio.play("audio/long.wav", o));
  }
  EXPECT_EQ(used.front(), 2);
  EXPECT_EQ(used[14], 16);
  EXPECT_EQ(used.back(), 0);
  // Drained without a frame, so the clock stands still: the completion must have been posted by
  // the play call itself.
  drain();
  EXPECT_EQ(cutShort, 1);

  audio.stop(1);
  frame();
  EXPECT_EQ(ended, 1);
  EXPECT_FALSE(audio.isPlaying(1));
  audio.stop(0);
  // Over 3 s, longer than the 2 s sounds would have run, so a stopped sound that completed again
  // at its natural end would push the count past 16.
  for (int i = 0; i < 200; ++i) frame();
  EXPECT_EQ(cutShort, 16) << "every play ended exactly once";
  EXPECT_EQ(ended, 1);
}

TEST_F(EngineAudioTest, LoadErrorsNameTheFileAndTheFolder) {
  // Both backends must give the same kind of error, naming the path as asked for and the folder it
  // was looked up in.
  for (bool silent : {true, false}) {
    engine::Audio& audio = make(silent);
    for (const std::string path : {"audio/missing.mp3", "audio/garbage.mp3"}) {
      SCOPED_TRACE(path);
      try {
        audio.load(path);
        ADD_FAILURE() << "no error";
      } catch (const engine::FatalError& e) {
        EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find(dir_.string()), std::string::npos) << e.what();
      }
    }
  }
}

TEST_F(EngineAudioTest, SilentBackendTakesOverWhenNoDeviceOpens) {
  // SDL knows no driver of this name, so opening the device fails on any machine.
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  engine::Audio& audio = make(false);
  EXPECT_TRUE(audio.isSilent());
  EXPECT_NE(console_.find("no audio device"), std::string::npos) << console_;
  EXPECT_DOUBLE_EQ(audio.lengthMs("audio/half.wav"), 500) << "still decoded to be measured";
  bool done = false;
  engine::PlayOptions o;
  o.onComplete = [&] { done = true; };
  audio.play("audio/quarter.wav", o);
  // Frame 15 is exactly 250 ms, the length of the sound; the sixteenth is one to spare.
  for (int i = 0; i < 16; ++i) frame();
  EXPECT_TRUE(done);
}

TEST_F(EngineAudioTest, MixerCompletesCutOffAndStoppedSoundsOnce) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  engine::Audio& audio = make(false);
  // A machine where even the dummy device will not open skips the test instead of failing it.
  if (audio.isSilent()) GTEST_SKIP() << "no dummy audio device: " << console_;
  EXPECT_DOUBLE_EQ(audio.lengthMs("audio/long.wav"), 2000);
  audio.reserveChannels(1);
  std::vector<std::string> done;
  auto play = [&](const std::string& path, int channel) {
    engine::PlayOptions o;
    o.channel = channel;
    // The path is captured by value: the callback runs in a later frame, when the temporary string
    // behind the reference is gone.
    o.onComplete = [&done, path] { done.push_back(path); };
    return audio.play(path, o);
  };
  EXPECT_EQ(play("audio/long.wav", 3), 3);
  EXPECT_TRUE(audio.isPlaying(3));
  EXPECT_EQ(play("audio/half.wav", 3), 3);  // cuts the long one off
  frame();
  EXPECT_EQ(done, std::vector<std::string>{"audio/long.wav"});
  audio.stop(3);
  frame();
  EXPECT_EQ(done, (std::vector<std::string>{"audio/long.wav", "audio/half.wav"}));
  EXPECT_GE(play("audio/long.wav", 0), 2) << "the reserved channel is left alone";
  audio.stop(0);
  // The second frame is there to catch a completion delivered twice, which would make the count 4.
  frame();
  frame();
  EXPECT_EQ(done.size(), 3u);
}

TEST_F(EngineAudioTest, GeneratedSoundsDecodeToTheLengthTheirHeadersGive) {
  engine::Audio& audio = make(true);
  int checked = 0;
  for (const auto& entry : fs::directory_iterator(dir_ / "audio")) {
    if (entry.path().extension() != ".wav") continue;
    const std::string name = "audio/" + entry.path().filename().string();
    SCOPED_TRACE(name);
    std::ifstream in(entry.path(), std::ios::binary);
    // The headers' length is held against the decoder's within half a sample at 44.1 kHz, about
    // 0.011 ms.
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The mono file is converted to 44.1 kHz stereo on load; its length stays to the sample.
    EXPECT_NEAR(engine::detail::lengthFromHeaders(bytes), audio.lengthMs(name), 0.5 / 44.1);
    ++checked;
  }
  // Keeps the loop from passing on an empty folder: SetUp writes four .wav files, and the garbage
  // .mp3 is skipped by its extension.
  EXPECT_EQ(checked, 4);
}

TEST_F(EngineAudioTest, TheGamesSoundsDecodeToExactlyTheSamplesTheyWereMadeWith) {
  // The samples assets/src/sounds.py makes. The game's flow waits on the level-ending sounds and the replays
  // depend on their lengths; a decoder that kept the encoder's delay and padding would be over a thousand
  // samples long, and a gap would open on the music loop's downbeat.
  const std::map<std::string, long> made = {
      {"audio/touchSound.mp3", 3969},  {"audio/jump.mp3", 11466},      {"audio/jumpOnGround.mp3", 7938},
      {"audio/breakBlock.mp3", 20286}, {"audio/eat.mp3", 11907},       {"audio/jumpMonster.mp3", 18522},
      {"audio/failSound.mp3", 99225},  {"audio/fallSound.mp3", 59535}, {"audio/hurt.mp3", 57330},
      {"audio/winSound.mp3", 99225},   {"audio/music1.mp3", 1411200},
  };
  const fs::path folder = gameAssets();
  engine::Audio& audio = mixerOnTheGamesAssets();
  ASSERT_FALSE(audio.isSilent()) << "the mixer must decode: " << console_;
  for (const auto& [name, samples] : made) {
    SCOPED_TRACE(name);
    std::ifstream in(folder / name, std::ios::binary);
    ASSERT_TRUE(in);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // At 44.1 samples to the millisecond, touchSound's 3969 samples are 90 ms. Rounding absorbs
    // the floating-point error but not a difference of one whole sample.
    EXPECT_EQ(std::lround(audio.lengthMs(name) * 44.1), samples) << "decoded";
    // The frame headers and the encoder's tag give the same, for when nothing can decode the file.
    EXPECT_EQ(std::lround(engine::detail::lengthFromHeaders(bytes) * 44.1), samples) << "from the headers";
  }
}

TEST_F(EngineAudioTest, TheRuntimesCompletionArrivesWhenItsClockReachesTheLength) {
  engine::RuntimeOptions o;
  o.headless = true;
  o.assetDir = dir_.string();
  testing::internal::CaptureStdout();
  engine::Runtime rt(o);
  testing::internal::GetCapturedStdout();
  ASSERT_TRUE(rt.audio().isSilent()) << "headless runs are always silent";
  std::vector<double> doneAt;
  engine::PlayOptions play;
  play.onComplete = [&] { doneAt.push_back(rt.timeMs()); };
  rt.audio().play("audio/half.wav", play);
  rt.steps(30);  // 500 ms: due now, delivered at the next frame's start
  EXPECT_TRUE(doneAt.empty());
  rt.steps(30);
  // The callback sees 500, not the time of the frame after, so it ran before the clock moved on.
  // Comparing the whole list also shows it ran once in 60 frames.
  EXPECT_EQ(doneAt, std::vector<double>{500});
  EXPECT_EQ(engine::testing::record(rt.audio()).history().back().path, "audio/half.wav");
}

}  // namespace
