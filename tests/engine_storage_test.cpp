// The documents folder: where it is, what reads refuse, and writes that never leave half a file.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/storage.h"
#include "support_files.h"
#include "testing.h"

namespace {

namespace fs = std::filesystem;

class EngineStorageTest : public ::testing::Test {
 protected:
  void TearDown() override {
    std::error_code ec;
    fs::permissions(dir_ / "docs", fs::perms::owner_all, ec);
  }
  static std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  /// The temporary files of "settings.json" left in `folder`.
  static int tempsIn(const fs::path& folder) {
    int n = 0;
    for (const auto& entry : fs::directory_iterator(folder))
      if (entry.path().filename().string().starts_with("settings.json.tmp-")) ++n;
    return n;
  }
  support::TempDir temp_{"tumbra-storage"};
  const fs::path dir_ = temp_.path();
};

TEST_F(EngineStorageTest, TheDocumentsFolderFollowsXdg) {
  const char* xdg = getenv("XDG_DATA_HOME");
  const char* home = getenv("HOME");
  const std::string savedXdg = xdg ? xdg : "", savedHome = home ? home : "";
  struct Case {
    const char* xdg;  // null: unset
    fs::path expected;
  };
  const Case cases[] = {
      {"/data/xdg", "/data/xdg/tumbra"},
      {nullptr, "/home/player/.local/share/tumbra"},
      {"relative/xdg", "/home/player/.local/share/tumbra"},  // relative XDG paths are ignored
  };
  setenv("HOME", "/home/player", 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.xdg ? c.xdg : "unset");
    if (c.xdg) {
      setenv("XDG_DATA_HOME", c.xdg, 1);
    } else {
      unsetenv("XDG_DATA_HOME");
    }
    EXPECT_EQ(engine::Storage().documentsDir(), c.expected);
  }
  EXPECT_EQ(engine::Storage(dir_).documentsDir(), dir_);
  if (xdg)
    setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);
  else
    unsetenv("XDG_DATA_HOME");
  if (home)
    setenv("HOME", savedHome.c_str(), 1);
  else
    unsetenv("HOME");
}

TEST_F(EngineStorageTest, WritesCreateTheFolderAndReadsGiveTheWholeFile) {
  engine::Storage storage(dir_ / "docs" / "deeper");
  std::string error;
  ASSERT_TRUE(storage.writeFile("settings.json", "{\"a\":1}", &error)) << error;
  ASSERT_TRUE(storage.writeFile("settings.json", std::string(100000, 'x'), &error)) << error;
  EXPECT_EQ(storage.readFile("settings.json", &error), std::string(100000, 'x'));
  EXPECT_TRUE(storage.renameFile("settings.json", "old.json", &error)) << error;
  EXPECT_FALSE(fs::exists(storage.pathOf("settings.json")));
  EXPECT_EQ(storage.readFile("old.json")->size(), 100000u);
  for (const auto& entry : fs::directory_iterator(storage.documentsDir()))
    EXPECT_EQ(entry.path().filename(), "old.json") << "no temporary file is left";
}

TEST_F(EngineStorageTest, ReadsRefuseWhatIsNotAWholeSmallFile) {
  engine::Storage storage(dir_);
  ASSERT_TRUE(storage.writeFile("big.json", std::string(2000, 'x')));
  fs::create_directory(dir_ / "folder.json");
  struct Case {
    const char* name;
    std::size_t maxBytes;
    const char* errorHas;
  };
  const Case cases[] = {
      {"missing.json", 1 << 20, "No such file"},   {"folder.json", 1 << 20, "folder"},
      {"big.json", 1000, "more than 1000"},        {"../outside.json", 1 << 20, "not a file name"},
      {"/etc/passwd", 1 << 20, "not a file name"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    EXPECT_FALSE(storage.readFile(c.name, &error, c.maxBytes).has_value());
    EXPECT_NE(error.find(c.errorHas), std::string::npos) << error;
  }
  EXPECT_TRUE(storage.readFile("big.json", nullptr, 2000).has_value()) << "exactly the limit is fine";
}

TEST_F(EngineStorageTest, AWriteStoppedAtAnyStepLeavesTheOldFileWhole) {
  const std::string oldContent = "{\"level\":3}", newContent = "{\"level\":4,\"sound\":true}";
  const char* steps[] = {"before open", "open", "write", "flush", "close", "rename"};
  for (int step = 0; step <= 5; ++step) {
    SCOPED_TRACE(steps[step]);
    engine::Storage storage(dir_ / ("case" + std::to_string(step)));
    ASSERT_TRUE(storage.writeFile("settings.json", oldContent));
    engine::testing::stopWritesAfterStep(step);
    std::string error;
    EXPECT_FALSE(storage.writeFile("settings.json", newContent, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(slurp(storage.pathOf("settings.json")), step < 5 ? oldContent : newContent);
    EXPECT_EQ(tempsIn(storage.documentsDir()), step >= 1 && step < 5 ? 1 : 0)
        << "a dying process leaves its temporary file";
    engine::testing::stopWritesAfterStep(-1);
    ASSERT_TRUE(storage.writeFile("settings.json", newContent, &error)) << error;
    EXPECT_EQ(slurp(storage.pathOf("settings.json")), newContent) << "the next write replaces the leftover";
  }
}

TEST_F(EngineStorageTest, FailuresNameTheFileAndTheReason) {
  // Set up so that they fail for root too.
  std::ofstream(dir_ / "plain") << "x";
  fs::create_directories(dir_ / "docs" / "settings.json" / "inside");
  struct Case {
    const char* name;
    fs::path folder;
    std::string errorHas;
  };
  const Case cases[] = {
      {"the folder is a file", dir_ / "plain", (dir_ / "plain").string()},
      {"the file is a folder", dir_ / "docs", "rename " + (dir_ / "docs" / "settings.json.tmp-").string()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::Storage storage(c.folder);
    std::string error;
    EXPECT_FALSE(storage.writeFile("settings.json", "{}", &error));
    EXPECT_NE(error.find(c.errorHas), std::string::npos) << error;
    EXPECT_NE(error.find(": "), std::string::npos) << "and why: " << error;
  }
  for (const auto& entry : fs::directory_iterator(dir_ / "docs"))
    EXPECT_EQ(entry.path().filename(), "settings.json") << "a failed write cleans up after itself";
}

}  // namespace
