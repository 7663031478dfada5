// The settings file across start-up and the save points.
#include <gtest/gtest.h>

#include <chrono>

#include "common/mydata.h"
#include "shell_fixture.h"
#include "testing.h"

namespace shelltest {
namespace {

using nlohmann::json;

// Start-up writes the record to disk before any frame runs. The touch sound and the move to the
// menu wait for the first step, which delivers the queued start event.
TEST_F(ShellTest, FirstStartWritesTheFirstStartRecordAndFadesToMenu) {
  const std::string console = boot();
  EXPECT_NE(console.find("settings.json\tfile not found"), std::string::npos) << console;
  // The file is compared as text, so the layout and key order count as well. The check in memory
  // compares parsed values only.
  EXPECT_EQ(readFile("settings.json"), kFirstStartFile);
  EXPECT_FALSE(exists("settings.json.bad"));
  EXPECT_EQ(game::myData().settings, json::parse(kFirstStartFile));

  steps(1);  // "applicationStart"
  EXPECT_EQ(played("audio/touchSound.mp3"), 1);
  EXPECT_EQ(rt().scenes().currentSceneName(), "menu");
  EXPECT_TRUE(rt().scenes().isMoving());
  steps(framesFor(250));
  EXPECT_FALSE(rt().scenes().isMoving());
}

TEST_F(ShellTest, AFileThatHoldsNoSettingsObjectIsKeptAsideAndReplaced) {
  // The list runs from empty and blank text through valid JSON that is not an object to broken
  // JSON and bytes that are not UTF-8. All of them must take the same path.
  const char* cases[] = {"",
                         "   \n",
                         "[1,2,3]",
                         "42",
                         "null",
                         "\"settings\"",
                         "true",
                         "{\"currentLevel\": 3",
                         "{currentLevel: 3}",
                         "\xff\xfe{}"};
  for (const char* text : cases) {
    SCOPED_TRACE(::testing::Message() << "file: [" << text << "]");
    // The copy kept in the round before has to go. Otherwise this round's file would be kept under
    // the next numbered name, and the check below would read the old text.
    std::filesystem::remove(dir_ / "settings.json.bad");
    writeFile("settings.json", text);
    const std::string console = boot();
    EXPECT_EQ(readFile("settings.json"), kFirstStartFile);
    EXPECT_EQ(readFile("settings.json.bad"), text);
    EXPECT_NE(console.find("settings.json.bad"), std::string::npos) << console;
    // An empty or broken file must be told apart from a missing one, although both end in the same
    // first-start record.
    EXPECT_EQ(console.find("file not found"), std::string::npos) << console;
    runtime_.reset();
  }
}

TEST_F(ShellTest, EveryBadFileIsKeptBesideTheEarlierOnes) {
  const char* texts[] = {"[1]", "{broken", "", "null"};
  const char* kept[] = {"settings.json.bad", "settings.json.2.bad", "settings.json.3.bad",
                        "settings.json.4.bad"};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(texts[i]);
    writeFile("settings.json", texts[i]);
    const std::string console = boot();
    EXPECT_NE(console.find(std::string("kept as ") + kept[i]), std::string::npos) << console;
    EXPECT_EQ(readFile("settings.json"), kFirstStartFile);
    // All the copies so far are read again, not just the newest. At i = 2 the three files must
    // still hold "[1]", "{broken" and "", so no start overwrote an earlier copy.
    for (int j = 0; j <= i; ++j) EXPECT_EQ(readFile(kept[j]), texts[j]) << kept[j];
    runtime_.reset();
  }
}

TEST_F(ShellTest, ABadFileThatCannotBeKeptAsideIsLeftAloneAndTheRunGoesOnDefaults) {
  // Every name it could be kept under is taken.
  writeFile("settings.json.bad", "first");
  // The first name carries no number, so the numbered ones begin at 2 and run up to and including
  // the limit. One free name would let the start keep the file aside, and the case would not
  // arise.
  for (int n = 2; n <= game::kMaxBadSettingsFiles; ++n)
    writeFile("settings.json." + std::to_string(n) + ".bad", "earlier");
  const std::string text = "{\"unlockedLevels\": 12, oops";
  writeFile("settings.json", text);
  const std::string console = boot();
  EXPECT_NE(console.find("could not be kept aside"), std::string::npos) << console;
  // Nothing is salvaged from the broken text: the 12 in it does not reach memory.
  EXPECT_EQ(game::myData().settings, game::firstStartSettings());
  EXPECT_EQ(readFile("settings.json"), text);
  EXPECT_EQ(readFile("settings.json.bad"), "first");

  // No save point of the run writes over it.
  steps(framesFor(300));
  EXPECT_EQ(rt().scenes().currentSceneName(), "menu");
  game::setSettingInt("currentLevel", 4);
  // The 4 is set in memory, but saving is refused for the rest of this run, because the file could
  // not be put aside and a save would destroy the player's only copy.
  EXPECT_FALSE(game::saveSettings());
  rt().queueSystemEvent("applicationSuspend");
  steps(1);
  EXPECT_EQ(readFile("settings.json"), text);

  // Once it has been mended by hand, the next start uses it again.
  runtime_.reset();
  writeFile("settings.json", R"({"unlockedLevels": 12})");
  // The refusal belongs to one run. This start reads a valid object, so saving works again even
  // though the kept names are all still taken.
  boot();
  EXPECT_EQ(game::settingInt("unlockedLevels", 0), 12);
  game::setSettingInt("currentLevel", 4);
  EXPECT_TRUE(game::saveSettings());
  EXPECT_EQ(settingsFile()["currentLevel"], 4);
}

TEST_F(ShellTest, ReadKeysOfTheWrongTypeOrRangeAreResetAndOthersKept) {
  struct Case {
    const char* key;
    json stored;
    json expected;
  };
  // The keys repair differently. A currentLevel of 22 falls back to 1, while an unlockedLevels of
  // 21 is clamped to 20. Likewise 2.5 resets currentLevel to 1 but is cut to 2 for unlockedLevels.
  const Case cases[] = {
      {"currentLevel", 1, 1},
      {"currentLevel", 21, 21},
      {"currentLevel", 7.0, 7},
      {"currentLevel", 0, 1},
      {"currentLevel", 22, 1},
      {"currentLevel", "3", 1},
      {"currentLevel", 2.5, 1},
      {"currentLevel", nullptr, 1},
      {"currentLevel", json::array({3}), 1},
      {"unlockedLevels", 20, 20},
      // A number out of range is clamped into 1..20; anything else repairs to 1.
      {"unlockedLevels", 21, 20},
      {"unlockedLevels", 1e300, 20},
      {"unlockedLevels", 0, 1},
      {"unlockedLevels", -1, 1},
      {"unlockedLevels", 2.5, 2},
      {"unlockedLevels", true, 1},
      {"unlockedLevels", "7", 1},
      {"bestScore", 1234, 1234},
      {"bestScore", -5, -5},
      {"bestScore", 0.5, 0},
      {"bestScore", "high", 0},
      {"bestScore", 5000000000, 5000000000},
      {"bestScore", 1e300, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.key << " = " << c.stored.dump());
    // None of these four is repaired, whatever its type, so they must come through the start
    // exactly as written.
    json file = {{"soundOn", "loud"}, {"musicOn", 3}, {"levels", {{"x", 1}}}, {"mine", {1, 2}}};
    file[c.key] = c.stored;
    writeFile("settings.json", file.dump());
    boot();
    json expected = file;
    expected[c.key] = c.expected;
    // The rows for the other two keys store no bestScore, and the start adds it as 0.
    if (!expected.contains("bestScore")) expected["bestScore"] = 0;
    // The JSON library compares numbers by value across integer and floating types, so a stored
    // 7.0 matches the expected 7.
    EXPECT_EQ(game::myData().settings, expected);
    const auto whole = c.expected.get<std::int64_t>();
    // The row with 5000000000 is the one that takes the fallback: the value stays in the settings
    // but does not fit an int. No row expects -99, so the fallback cannot be mistaken for a stored
    // value.
    EXPECT_EQ(game::settingInt(c.key, -99), whole > 1000000000 ? -99 : whole);
    // Nothing is saved for a repair: the file changes at the next save.
    EXPECT_EQ(json::parse(readFile("settings.json")), file);
    EXPECT_FALSE(exists("settings.json.bad"));
    runtime_.reset();
  }
}

TEST_F(ShellTest, MissingKeysStayMissingButBestScoreIsSetToZero) {
  writeFile("settings.json", R"({"unlockedLevels": 4})");
  const std::string console = boot();
  EXPECT_EQ(console.find("file not found"), std::string::npos);
  EXPECT_EQ(game::myData().settings, json::parse(R"({"unlockedLevels": 4, "bestScore": 0})"));
  // The fallback is handed back without being stored. The file saved below still has no
  // currentLevel.
  EXPECT_EQ(game::settingInt("currentLevel", 9), 9);
  EXPECT_EQ(readFile("settings.json"), R"({"unlockedLevels": 4})");

  rt().queueSystemEvent("applicationSuspend");
  steps(2);
  EXPECT_EQ(settingsFile(), json::parse(R"({"unlockedLevels": 4, "bestScore": 0})"));
}

TEST_F(ShellTest, UnknownKeysSurviveEverySave) {
  const json unknown = {{"playerName", "Ana"}, {"stats", {{"jumps", {1, 2, 3}}, {"ok", true}}}, {"v", 1.25}};
  json file = json::parse(kFirstStartFile);
  file.update(unknown);
  file["soundOn"] = false;
  writeFile("settings.json", file.dump(2));
  boot();
  steps(1);

  game::setSettingInt("currentLevel", 5);
  ASSERT_TRUE(game::saveSettings());
  json saved = settingsFile();
  // Indexing a missing key gives null, so a key lost in the save fails here against its value.
  for (const auto& [key, value] : unknown.items()) EXPECT_EQ(saved[key], value) << key;
  EXPECT_EQ(saved["currentLevel"], 5);
  // Start-up turns the live sound switch on whatever the file says. A false here shows that the
  // save writes the stored entry and not the switch.
  EXPECT_EQ(saved["soundOn"], false);

  game::setSettingInt("unlockedLevels", 6);
  rt().queueSystemEvent("applicationSuspend");
  steps(1);
  saved = settingsFile();
  for (const auto& [key, value] : unknown.items()) EXPECT_EQ(saved[key], value) << key;
  EXPECT_EQ(saved["unlockedLevels"], 6);
}

TEST_F(ShellTest, SuspendAndExitSaveAndResumeDoesNot) {
  boot();
  steps(1);
  game::setSettingInt("currentLevel", 3);
  rt().queueSystemEvent("applicationResume");
  steps(1);
  // The 3 is in memory only. Still finding the 1 of the first start on disk proves that resuming
  // did not save.
  EXPECT_EQ(settingsFile()["currentLevel"], 1);

  rt().queueSystemEvent("applicationSuspend");
  steps(1);
  EXPECT_EQ(settingsFile()["currentLevel"], 3);

  rt().queueSystemEvent("applicationResume");
  steps(1);
  EXPECT_EQ(settingsFile()["currentLevel"], 3);

  game::setSettingInt("currentLevel", 4);
  rt().system().requestExit();
  steps(1);
  // The file is read while the runtime still exists, so the save comes from the exit request and
  // not from the teardown.
  EXPECT_EQ(settingsFile()["currentLevel"], 4);
}

TEST_F(ShellTest, AFailedSaveIsReportedAndLeavesTheOldFileWhole) {
  writeFile("settings.json", kFirstStartFile);
  boot();
  game::setSettingInt("currentLevel", 8);
  // The write's steps: open, write, flush, close, rename.
  for (int step = 0; step < 5; ++step) {
    SCOPED_TRACE(::testing::Message() << "stopped after step " << step);
    engine::testing::stopWritesAfterStep(step);
    captureConsole();
    const bool saved = game::saveSettings();
    const std::string console = capturedConsole();
    EXPECT_FALSE(saved);
    EXPECT_NE(console.find("settings.json\tnot saved"), std::string::npos) << console;
    // The old text survives a stop at each step because the new text takes its place only through
    // the closing rename.
    EXPECT_EQ(readFile("settings.json"), kFirstStartFile);
  }
  engine::testing::stopWritesAfterStep(-1);
  // The 8 was set once, before the loop. It goes out now because a failed save leaves the settings
  // in memory as they were.
  EXPECT_TRUE(game::saveSettings());
  EXPECT_EQ(settingsFile()["currentLevel"], 8);
}

TEST_F(ShellTest, TheClockSeedsTheRandomGeneratorInWholeSecondsUnlessASeedIsGiven) {
  const auto now = [] {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
  };
  // The clock is read on both sides of the start, since a second may turn over in between. With
  // 100 before and 101 after, a seed of either passes. The cast narrows the time to the seed's 32
  // bits.
  const auto before = static_cast<std::uint32_t>(now());
  boot();
  const auto after = static_cast<std::uint32_t>(now());
  EXPECT_GE(rt().system().seed(), before);
  EXPECT_LE(rt().system().seed(), after);
  runtime_.reset();

  engine::RuntimeOptions o = options();
  o.seed = 1234u;
  boot(o);
  EXPECT_EQ(rt().system().seed(), 1234u);
}

TEST_F(ShellTest, TheAdAppKeyComesFromTheEnvironmentOrConfigAndIsNeverLogged) {
  const std::string good(48, 'a');
  struct Case {
    const char* env;  // null: unset
    const char* config;
    std::string expectedKey;
    const char* expectedLine;  // null: no line about the key
  };
  // The environment wins over the config file, as the row with "ignored" shows. A key of the wrong
  // form is reported but still returned unchanged, and upper-case digits count as wrong.
  const Case cases[] = {
      {nullptr, nullptr, "", "adAppKey\tnot set"},
      {nullptr, R"({"adAppKey": "0123456789abcdef0123456789abcdef0123456789abcdef"})",
       "0123456789abcdef0123456789abcdef0123456789abcdef", nullptr},
      {"0123456789ABCDEF0123456789ABCDEF0123456789ABCDEF", nullptr,
       "0123456789ABCDEF0123456789ABCDEF0123456789ABCDEF", "adAppKey\tinvalid"},
      {"secret-short-key", R"({"adAppKey": "ignored"})", "secret-short-key", "adAppKey\tinvalid"},
      {nullptr, R"({"adAppKey": 12})", "", "config.json\tadAppKey is not a string"},
      {nullptr, "[oops", "", "config.json\tdoes not hold a JSON object"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << "env " << (c.env ? c.env : "(unset)") << ", config " << (c.config ? c.config : "(none)"));
    if (c.env)
      setenv("TUMBRA_AD_APP_KEY", c.env, 1);
    else
      unsetenv("TUMBRA_AD_APP_KEY");
    // The environment and the folder outlast a round, so both are set or cleared for each row. A
    // config left from the row before would supply a key where none is expected.
    std::filesystem::remove(dir_ / "config.json");
    if (c.config) writeFile("config.json", c.config);

    std::string console = boot();
    captureConsole();
    EXPECT_EQ(game::adAppKey(), c.expectedKey);
    // Whatever the extra call printed is dropped, so `console` holds only what the run itself
    // wrote.
    capturedConsole();
    EXPECT_TRUE(rt().ads().initialised());
    if (c.expectedLine) {
      EXPECT_NE(console.find(c.expectedLine), std::string::npos) << console;
    }
    console += steps(2);
    // An empty string is found at position 0 of any text, so the search makes sense only for a key
    // that is set.
    if (!c.expectedKey.empty()) {
      EXPECT_EQ(console.find(c.expectedKey), std::string::npos) << console;
    }
    EXPECT_NE(console.find("adService\tisError"), std::string::npos) << console;
    runtime_.reset();
  }
  // The variable belongs to the whole process and would reach later tests.
  unsetenv("TUMBRA_AD_APP_KEY");
  EXPECT_TRUE(game::isValidAdAppKey(good));
  // The valid key has 48 characters. This one has 49, and the next has the right length but ends
  // in a letter that is not a hex digit.
  EXPECT_FALSE(game::isValidAdAppKey(good + "a"));
  EXPECT_FALSE(game::isValidAdAppKey(std::string(47, 'a') + "g"));
}

}  // namespace
}  // namespace shelltest
