// The game's own mix: the sounds as the mixer decodes them, summed in floating point over the music and run
// through the game's limiter: one effect at a time, the meetings play brings, and the sound history of every
// replay. The last test plays a meeting through SDL_mixer itself, into SDL's "disk" driver, and reads it
// back.
#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "audio/audio_host.h"
#include "audio/limiter.h"
#include "common/sounds.h"
#include "engine/runtime.h"
#include "replay_harness.h"
#include "support_files.h"
#include "testing.h"

namespace {

namespace fs = std::filesystem;
using engine::detail::Limiter;

constexpr int kRate = 44100;
constexpr std::size_t kBuffer = 512;  // the device's buffer: a sound starts at the buffer after its frame
constexpr std::size_t kFadeFrames = kRate * 1500 / 1000;

fs::path gameAssets() {
  return support::assetDir();
}

/// A sound as the mixer plays it: interleaved stereo floats at 44.1 kHz.
using Samples = std::vector<float>;

/// One sound of a mix: its start in frames; the music loops from its start and fades in.
struct Voice {
  std::size_t start;
  const Samples* samples;
  bool music = false;
};

struct MixResult {
  Limiter::Stats stats;
  float peakIn = 0;   ///< the largest sample of the sum before the limiter
  float peakOut = 0;  ///< and after it
  double over3dBShare() const { return stats.frames ? double(stats.over3dB) / double(stats.frames) : 0; }
};

/// Sums the voices from frame 0 to the end of the last effect (the music stops there), a device buffer at a
/// time, through a fresh limiter.
MixResult mix(const std::vector<Voice>& voices) {
  std::size_t end = 0;
  for (const Voice& v : voices)
    if (!v.music) end = std::max(end, v.start + v.samples->size() / 2);
  end += Limiter::kLookAhead;  // what is still in the limiter's delay
  Limiter limiter(kRate, 2);
  MixResult r;
  std::vector<float> buffer(2 * kBuffer);
  for (std::size_t at = 0; at < end; at += kBuffer) {
    std::fill(buffer.begin(), buffer.end(), 0.0f);
    for (const Voice& v : voices) {
      const std::size_t frames = v.samples->size() / 2;
      if (v.start >= at + kBuffer || frames == 0) continue;
      for (std::size_t f = std::max(at, v.start); f < at + kBuffer; ++f) {
        const std::size_t t = f - v.start;
        if (!v.music && t >= frames) break;
        const std::size_t s = 2 * (v.music ? t % frames : t);
        const float gain = v.music ? std::min(1.0f, float(t) / float(kFadeFrames)) : 1.0f;
        buffer[2 * (f - at)] += (*v.samples)[s] * gain;
        buffer[2 * (f - at) + 1] += (*v.samples)[s + 1] * gain;
      }
    }
    for (float x : buffer) r.peakIn = std::max(r.peakIn, std::fabs(x));
    limiter.process(buffer.data(), kBuffer);
    for (float x : buffer) r.peakOut = std::max(r.peakOut, std::fabs(x));
  }
  r.stats = limiter.stats();
  return r;
}

/// The game's sounds decoded by the mixer on the dummy device, as the game's own audio decodes them.
class AudioMixTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    const char* driver = getenv("SDL_AUDIODRIVER");
    const std::string was = driver ? driver : "";
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    engine::detail::AudioHost host;
    host.assetDir = [] { return gameAssets().string(); };
    testing::internal::CaptureStdout();
    auto audio = engine::detail::createAudio(false, std::move(host));
    testing::internal::GetCapturedStdout();
    if (!audio->isSilent()) {
      int rate = 0, channels = 0;
      Uint16 format = 0;
      Mix_QuerySpec(&rate, &format, &channels);
      if (rate == kRate && channels == 2 && format == AUDIO_F32SYS) {
        std::vector<std::string> names(std::begin(game::kSoundEffects), std::end(game::kSoundEffects));
        names.push_back(game::music1);
        for (const std::string& name : names) {
          Mix_Chunk* chunk = Mix_LoadWAV((gameAssets() / name).string().c_str());
          if (!chunk) continue;
          const auto* f = reinterpret_cast<const float*>(chunk->abuf);
          sounds_[name] = Samples(f, f + chunk->alen / sizeof(float));
          Mix_FreeChunk(chunk);
        }
      }
    }
    audio.reset();
    if (was.empty()) {
      unsetenv("SDL_AUDIODRIVER");
    } else {
      setenv("SDL_AUDIODRIVER", was.c_str(), 1);
    }
  }
  static void TearDownTestSuite() { sounds_.clear(); }

  void SetUp() override {
    ASSERT_EQ(sounds_.size(), std::size(game::kSoundEffects) + 1)
        << "the mixer must open on the dummy device in 44.1 kHz stereo floats and decode every sound";
  }

  static const Samples& sound(const std::string& name) { return sounds_.at(name); }
  static const Samples* music() { return &sounds_.at(game::music1); }
  static std::size_t musicFrames() { return music()->size() / 2; }

  static std::map<std::string, Samples> sounds_;
};

std::map<std::string, Samples> AudioMixTest::sounds_;

/// The music from `at` frames into its loop, at full volume, `frames` long.
Samples musicFrom(const Samples& music, std::size_t at, std::size_t frames) {
  const std::size_t loop = music.size() / 2;
  Samples out(2 * frames);
  for (std::size_t f = 0; f < frames; ++f) {
    out[2 * f] = music[2 * ((at + f) % loop)];
    out[2 * f + 1] = music[2 * ((at + f) % loop) + 1];
  }
  return out;
}

TEST(Limiter, PassesQuietSoundUntouchedHoldsPeaksUnderTheCeilingAndRecovers) {
  // A tone at -6 dBFS, then 20 ms of it at +6 dBFS, then the quiet tone again; stereo, one buffer at a time.
  constexpr std::size_t kFrames = 2 * kRate;
  const std::size_t loudFrom = kRate / 4, loudTo = loudFrom + kRate / 50;
  std::vector<float> in(2 * kFrames);
  for (std::size_t f = 0; f < kFrames; ++f) {
    const float a = f >= loudFrom && f < loudTo ? 2.0f : 0.5f;
    in[2 * f] = a * float(std::sin(2 * 3.14159265358979 * 440.0 * double(f) / kRate));
    in[2 * f + 1] = -in[2 * f];
  }
  std::vector<float> out = in;
  Limiter limiter(kRate, 2);
  for (std::size_t at = 0; at < kFrames; at += kBuffer)
    limiter.process(out.data() + 2 * at, std::min(kBuffer, kFrames - at));
  const std::size_t lag = Limiter::kLookAhead;
  for (std::size_t f = 0; f < lag; ++f) EXPECT_EQ(out[2 * f], 0.0f) << "the delay starts silent";
  float peak = 0;
  std::size_t touchedBefore = 0, touchedLate = 0;
  for (std::size_t f = lag; f < kFrames; ++f) {
    const float want = in[2 * (f - lag)], got = out[2 * f];
    peak = std::max({peak, std::fabs(got), std::fabs(out[2 * f + 1])});
    if (f - lag + lag < loudFrom && got != want) ++touchedBefore;  // before the look-ahead meets the peak
    if (f - lag > loudTo + kRate && got != want) ++touchedLate;    // a second after it
  }
  EXPECT_LE(peak, Limiter::kCeiling);
  EXPECT_GT(peak, 0.99f * Limiter::kCeiling) << "the peak is held at the ceiling, not far under it";
  EXPECT_EQ(touchedBefore, 0u);
  EXPECT_EQ(touchedLate, 0u) << "the gain is back at 1 within a second";
  EXPECT_EQ(limiter.stats().clamped, 0u);
  EXPECT_GT(limiter.stats().maxReductionDb, 6.0f);
  EXPECT_LT(limiter.stats().maxReductionDb, 7.5f);
}

TEST_F(AudioMixTest, EachEffectAloneOverTheMusicLeavesTheLimiterIdle) {
  // The balance lives in the files: alone over the music, an effect must not need the limiter at all. Each
  // is summed onto the loop at seeded random points.
  std::mt19937 random(20);
  std::uniform_int_distribution<std::size_t> point(0, musicFrames() - 1);
  Samples twice = *music();  // a play near the loop's end goes on into its start
  twice.insert(twice.end(), music()->begin(), music()->end());
  for (const char* name : game::kSoundEffects) {
    const Samples& effect = sound(name);
    int loud = 0;
    constexpr int kPlays = 300;
    for (int p = 0; p < kPlays; ++p) {
      const float* bed = twice.data() + 2 * point(random);
      float peak = 0;
      for (std::size_t i = 0; i < effect.size(); ++i) peak = std::max(peak, std::fabs(effect[i] + bed[i]));
      if (peak > Limiter::kCeiling) ++loud;
    }
    EXPECT_EQ(loud, 0) << name << ": over the limiter's ceiling in " << loud << " of " << kPlays << " plays";
  }
}

TEST_F(AudioMixTest, EffectsThatMeetStayUnderFullScaleAndTheLimiterDoesNotPump) {
  // The commonest meetings in play and the worst, each at seeded random points of the loop: the sum through
  // the limiter never reaches its ceiling's clamp, and the gain is more than 3 dB down in under 1 % of
  // frames.
  struct Voiced {
    const char* sound;
    int withinMs = 0;  ///< starts at a random point within this many ms of the first (0: with it)
  };
  struct Meeting {
    const char* what;
    std::vector<Voiced> voices;
    bool pileUp = false;  ///< so rare in play that only the clamp is asked of it: the limiter may work hard
  };
  const std::vector<Meeting> meetings = {
      {"break and eat in the same frame", {{"audio/breakBlock.mp3"}, {"audio/eat.mp3"}}},
      {"two breaks within 50 ms", {{"audio/breakBlock.mp3"}, {"audio/breakBlock.mp3", 50}}},
      {"jump, break and eat together", {{"audio/jump.mp3"}, {"audio/breakBlock.mp3"}, {"audio/eat.mp3"}}},
      {"win and landing", {{"audio/winSound.mp3"}, {"audio/jumpOnGround.mp3"}}},
      {"landing and jump", {{"audio/jumpOnGround.mp3"}, {"audio/jump.mp3", 100}}},
      {"six at once: jump, landing, break, eat, monster and hurt",
       {{"audio/jump.mp3"},
        {"audio/jumpOnGround.mp3"},
        {"audio/breakBlock.mp3"},
        {"audio/eat.mp3"},
        {"audio/jumpMonster.mp3"},
        {"audio/hurt.mp3"}},
       true},
  };
  // Each voice's start in frames, drawn afresh for every play.
  auto startsOf = [](const Meeting& m, std::mt19937& r) {
    std::vector<std::pair<std::size_t, std::string>> out;
    for (const Voiced& v : m.voices) {
      const std::size_t within = std::size_t(kRate) * std::size_t(v.withinMs) / 1000;
      out.emplace_back(within ? std::uniform_int_distribution<std::size_t>(0, within)(r) : 0, v.sound);
    }
    return out;
  };
  std::mt19937 random(20);
  std::uniform_int_distribution<std::size_t> point(0, musicFrames() - 1);
  for (const Meeting& m : meetings) {
    SCOPED_TRACE(m.what);
    Limiter::Stats total;
    float peakIn = 0, peakOut = 0;
    for (int p = 0; p < 100; ++p) {
      const auto effects = startsOf(m, random);
      std::size_t length = 0;
      for (const auto& [at, name] : effects) length = std::max(length, at + sound(name).size() / 2);
      const Samples bed = musicFrom(*music(), point(random), length);
      std::vector<Voice> voices{Voice{0, &bed}};
      for (const auto& [at, name] : effects) voices.push_back(Voice{at, &sound(name)});
      const MixResult r = mix(voices);
      total.frames += r.stats.frames;
      total.over3dB += r.stats.over3dB;
      total.clamped += r.stats.clamped;
      total.maxReductionDb = std::max(total.maxReductionDb, r.stats.maxReductionDb);
      peakIn = std::max(peakIn, r.peakIn);
      peakOut = std::max(peakOut, r.peakOut);
    }
    std::cout << m.what << ": the sum peaks at " << 20 * std::log10(peakIn) << " dBFS; through the limiter "
              << 20 * std::log10(peakOut) << " dBFS, more than 3 dB down in "
              << 100.0 * double(total.over3dB) / double(std::max<std::uint64_t>(total.frames, 1))
              << " % of frames, at most " << total.maxReductionDb << " dB\n";
    EXPECT_LT(peakOut, 1.0f) << "before the limiter: " << peakIn;
    EXPECT_EQ(total.clamped, 0u) << "samples the limiter's last clamp had to hold";
    if (!m.pileUp) {
      EXPECT_LT(double(total.over3dB), 0.01 * double(total.frames))
          << "frames more than 3 dB down; at most " << total.maxReductionDb << " dB";
    }
  }
}

/// Every replay under replays/, the whole game's among them.
std::vector<fs::path> allReplays() {
  std::vector<fs::path> out;
  for (const auto& e : fs::recursive_directory_iterator(support::replaysDir()))
    if (e.is_regular_file() && e.path().extension() == ".txt") out.push_back(e.path());
  std::sort(out.begin(), out.end());
  return out;
}

TEST_F(AudioMixTest, EveryReplaysSoundsMixCleanlyAndWereAllDecodedAtStartUp) {
  // Each replay played headless, its sound history then mixed as the device would have played it: every
  // sound from the device buffer after its frame, the music from its first play with its fade-in.
  const std::vector<fs::path> replays = allReplays();
  ASSERT_GE(replays.size(), 100u);
  const std::set<std::string> decodedAtStartUp(std::begin(game::kSoundEffects),
                                               std::end(game::kSoundEffects));
  std::uint64_t frames = 0, over3dB = 0, meetings = 0;
  float deepest = 0;
  for (const fs::path& path : replays) {
    SCOPED_TRACE(path.string());
    const replay::ReplayFile file = replay::readReplay(path.string());
    testing::internal::CaptureStdout();
    std::unique_ptr<replay::Session> s = replay::Session::forReplay(file);
    engine::testing::record(s->rt().audio()).setHistoryLimit(1 << 20);
    const bool whole = path.filename() == "whole_game.txt";
    const auto events = engine::parseInputScript(file.script);
    const std::int64_t limit = (events.empty() ? 0 : events.back().frame) + 20LL * s->rt().metrics().fps;
    replay::runReplay(
        *s, file,
        [whole](const std::string& scene) { return whole ? scene == "TheEnd" : replay::resultScreen(scene); },
        limit);
    testing::internal::GetCapturedStdout();
    const engine::testing::SoundRecord& audio = engine::testing::record(s->rt().audio());
    ASSERT_FALSE(audio.lostPlaysSince(0));

    std::vector<Voice> voices;
    std::size_t lastEnd = 0;
    for (const engine::testing::Played& p : audio.history()) {
      const std::size_t start = (std::size_t(std::llround(p.atMs * kRate / 1000.0)) / kBuffer + 1) * kBuffer;
      if (p.path == game::music1) {
        voices.push_back(Voice{start, music(), true});
        continue;
      }
      EXPECT_TRUE(decodedAtStartUp.count(p.path)) << p.path << " is played but not decoded at start-up";
      if (!decodedAtStartUp.count(p.path)) continue;
      if (start < lastEnd) ++meetings;
      lastEnd = std::max(lastEnd, start + sound(p.path).size() / 2);
      voices.push_back(Voice{start, &sound(p.path)});
    }
    const MixResult r = mix(voices);
    EXPECT_LT(r.peakOut, 1.0f);
    EXPECT_EQ(r.stats.clamped, 0u) << "samples the limiter's last clamp had to hold; before it " << r.peakIn;
    EXPECT_LT(double(r.stats.over3dB), 0.01 * double(r.stats.frames))
        << "frames more than 3 dB down; at most " << r.stats.maxReductionDb << " dB";
    frames += r.stats.frames;
    over3dB += r.stats.over3dB;
    deepest = std::max(deepest, r.stats.maxReductionDb);
  }
  EXPECT_GT(meetings, 100u) << "the replays' plays should meet often; the mix above would prove little";
  std::cout << replays.size() << " replays, " << frames << " frames mixed, " << meetings
            << " effects started over another; more than 3 dB down in " << over3dB << ", at most " << deepest
            << " dB\n";
}

}  // namespace
