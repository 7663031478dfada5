// Device facts, opening web pages, and the one random generator.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/ads.h"
#include "support_files.h"
#include "system_impl.h"
#include "testing.h"

namespace {

engine::RuntimeOptions headless() {
  engine::RuntimeOptions o;
  o.headless = true;
  return o;
}

TEST(EngineSystemTest, DeviceFactsComeFromTheOptionsOrTheDesktop) {
  auto plain = engine::detail::createSystem(headless());
  EXPECT_EQ(plain->platformName(), "Linux");
  EXPECT_NE(plain->model().rfind("iP", 0), 0u) << plain->model();
  EXPECT_FALSE(plain->model().empty());
  EXPECT_EQ(plain->pixelWidth(), 1136);
  EXPECT_EQ(plain->pixelHeight(), 640);

  engine::RuntimeOptions o = headless();
  o.device = "iPad";
  o.platform = "Android";
  o.screenWidth = 768;  // given upright: reported in landscape
  o.screenHeight = 1024;
  auto set = engine::detail::createSystem(o);
  EXPECT_EQ(set->model(), "iPad");
  EXPECT_EQ(set->platformName(), "Android");
  EXPECT_EQ(set->pixelWidth(), 1024);
  EXPECT_EQ(set->pixelHeight(), 768);
}

TEST(EngineSystemTest, OnlyPlainWebAddressesOpen) {
  struct Case {
    std::string url;
    bool opens;
  };
  const Case cases[] = {
      {"https://example.com/tumbra", true},
      {"http://example.com/a?b=c&d=e#f", true},
      {"HTTPS://example.com", true},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"https://example.com/a b", false},
      {"https://example.com/\n--help", false},
      {"https://example.com/\x7f", false},
      {"https://example.com/caf\xc3\xa9", false},
      {"https://\xc3\xa9xample.com/", false},
      {"https://user@example.com/", false},
      {"https://example.com:443@elsewhere.example/", false},
      {"https://:443/", false},
      {"https://example.com/a@b", true},
      {"https://example.com/" + std::string(2048 - 20, 'a'), true},
      {"https://example.com/" + std::string(2049 - 20, 'a'), false},
      {"https://", false},
      {"https:///etc/passwd", false},
      {"ftp://example.com", false},
      {"-https://example.com", false},
      {"", false},
  };
  auto system = engine::detail::createSystem(headless());
  std::vector<std::string> opened;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    EXPECT_EQ(engine::isOpenableURL(c.url), c.opens);
    testing::internal::CaptureStdout();
    EXPECT_EQ(system->openURL(c.url), c.opens);
    EXPECT_NE(testing::internal::GetCapturedStdout(), "") << "a console line either way";
    if (c.opens) opened.push_back(c.url);
  }
  EXPECT_EQ(engine::testing::record(*system).openedURLs(), opened);
}

TEST(EngineSystemTest, AnAddressReachesXdgOpenAsOneArgumentWithoutAShell) {
  namespace fs = std::filesystem;
  const support::TempDir temp("tumbra-open");
  const fs::path& dir = temp.path();
  {
    std::ofstream script(dir / "xdg-open");
    script << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > \"$(dirname \"$0\")/args.tmp\"\n"
           << "mv \"$(dirname \"$0\")/args.tmp\" \"$(dirname \"$0\")/args\"\n";
  }
  fs::permissions(dir / "xdg-open", fs::perms::owner_all);
  const char* path = getenv("PATH");
  const std::string savedPath = path ? path : "";
  setenv("PATH", (dir.string() + ":" + savedPath).c_str(), 1);

  engine::RuntimeOptions o;  // not headless: the page is really handed on
  auto system = engine::detail::createSystem(o);
  const std::string url = "https://example.com/a?b=1&c=$(touch${IFS}" + (dir / "shell-ran").string() + ")";
  testing::internal::CaptureStdout();
  EXPECT_TRUE(system->openURL(url));
  testing::internal::GetCapturedStdout();
  setenv("PATH", savedPath.c_str(), 1);
  for (int i = 0; i < 500 && !fs::exists(dir / "args"); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  std::ifstream in(dir / "args");
  std::string count, arg;
  std::getline(in, count);
  std::getline(in, arg);
  EXPECT_EQ(count, "1");
  EXPECT_EQ(arg, url);
  EXPECT_FALSE(fs::exists(dir / "shell-ran"));
}

TEST(EngineSystemTest, RandomCoversTheClosedRangeAndRepeatsForTheSameSeed) {
  struct Case {
    int lo, hi;
  };
  const Case cases[] = {{1, 6}, {0, 1}, {-3, 3}, {5, 5}, {7, 2}, {INT_MIN, INT_MAX}};
  engine::RuntimeOptions o = headless();
  o.seed = 1234;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.lo) + ".." + std::to_string(c.hi));
    auto a = engine::detail::createSystem(o), b = engine::detail::createSystem(o);
    const int lo = std::min(c.lo, c.hi), hi = std::max(c.lo, c.hi);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
      const int v = a->random(c.lo, c.hi);
      ASSERT_EQ(v, b->random(c.lo, c.hi));
      ASSERT_GE(v, lo);
      ASSERT_LE(v, hi);
      seen.insert(v);
    }
    if (std::int64_t(hi) - lo < 100) {
      EXPECT_EQ(seen.size(), std::size_t(hi - lo + 1)) << "every value, both ends included";
    }
  }
}

TEST(EngineSystemTest, ASeedGivesTheSameNumbersInEveryBuild) {
  // Replays depend on it: the generator and its mapping to a range are ours, not the library's.
  engine::RuntimeOptions o = headless();
  o.seed = 2024;
  auto system = engine::detail::createSystem(o);
  std::vector<int> drawn;
  for (int i = 0; i < 8; ++i) drawn.push_back(system->random(1, 100));
  EXPECT_EQ(drawn, (std::vector<int>{13, 51, 85, 61, 24, 81, 51, 72}));
}

TEST(EngineSystemTest, AFixedSeedOutlastsTheGamesOwnSeeding) {
  engine::RuntimeOptions o = headless();
  o.seed = 42;
  auto fixed = engine::detail::createSystem(o);
  std::vector<int> first;
  for (int i = 0; i < 20; ++i) first.push_back(fixed->random(1, 1000));
  fixed->seedRandom(1700000000);
  EXPECT_EQ(fixed->seed(), 42u);
  std::vector<int> again;
  for (int i = 0; i < 20; ++i) again.push_back(fixed->random(1, 1000));
  EXPECT_EQ(again, first);

  auto clocked = engine::detail::createSystem(headless());
  clocked->seedRandom(1700000000);
  EXPECT_EQ(clocked->seed(), 1700000000u);
}

TEST(EngineSystemTest, VibrationAndExitAreRecorded) {
  auto system = engine::detail::createSystem(headless());
  testing::internal::CaptureStdout();
  system->vibrate();
  system->vibrate();
  EXPECT_NE(testing::internal::GetCapturedStdout().find("vibrate"), std::string::npos);
  EXPECT_EQ(engine::testing::record(*system).vibrations(), 2);
  EXPECT_FALSE(system->exitRequested());
  system->requestExit();
  EXPECT_TRUE(system->exitRequested());
}

TEST(EngineSystemTest, AdsLogRequestsDeliverInitOnTheNextUpdateAndNeverShowTheKey) {
  engine::AdService ads;
  std::vector<engine::AdEvent> events;
  testing::internal::CaptureStdout();
  ads.init("secret-app-key", [&](const engine::AdEvent& e) { events.push_back(e); });
  ads.init("secret-app-key", [&](const engine::AdEvent& e) { events.push_back(e); });
  EXPECT_TRUE(events.empty()) << "not before the next frame";
  ads.update();
  ads.update();
  ads.show("banner");
  ads.hide("banner");
  ads.show("video");
  const std::string console = testing::internal::GetCapturedStdout();
  ASSERT_EQ(events.size(), 1u) << "initialised once";
  EXPECT_EQ(events[0].phase, "init");
  EXPECT_FALSE(events[0].isError);
  EXPECT_TRUE(ads.initialised());
  EXPECT_EQ(engine::testing::adRequests(ads), (std::vector<std::string>{"show banner", "hide banner", "show video"}));
  EXPECT_NE(console.find("ads: init"), std::string::npos) << console;
  EXPECT_EQ(console.find("secret"), std::string::npos) << console;
}

}  // namespace
