// Settings files that hold nothing usable: start-up keeps them aside as "settings.json.bad" and takes the
// first-start record, without reading more than a bounded amount or recursing with the file's nesting.
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "common/mydata.h"
#include "shell_fixture.h"

namespace {

namespace fs = std::filesystem;

/// The process's peak resident memory so far, in MB.
double peakRssMb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

std::string nested(const std::string& open, const std::string& close, int depth) {
  std::string text;
  text.reserve((open.size() + close.size()) * static_cast<std::size_t>(depth));
  for (int i = 0; i < depth; ++i) text += open;
  for (int i = 0; i < depth; ++i) text += close;
  return text;
}

class HardeningSettings : public shelltest::ShellTest {
 protected:
  void clearFiles() {
    for (const char* name : {"settings.json", "settings.json.bad"}) fs::remove_all(dir_ / name);
  }
};

struct BadFile {
  const char* what;
  std::function<void(const fs::path&)> make;
};

TEST_F(HardeningSettings, AnUnusableFileIsKeptAsideAndStartUpTakesTheFirstStartRecord) {
  const std::vector<BadFile> cases = {
      {"a folder",
       [](const fs::path& p) {
         fs::create_directory(p);
         std::ofstream(p / "inside.txt") << "kept";
       }},
      {"an empty file", [](const fs::path& p) { std::ofstream(p, std::ios::binary); }},
      {"binary bytes",
       [](const fs::path& p) {
         std::mt19937 random(11);
         std::string bytes(4096, '\0');
         for (char& c : bytes) c = static_cast<char>(random() & 0xff);
         std::ofstream(p, std::ios::binary) << bytes;
       }},
      {"100 MB",
       [](const fs::path& p) {
         // Sparse: the size is what matters, not the disk it would take.
         const int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
         ASSERT_GE(fd, 0);
         ASSERT_EQ(::ftruncate(fd, 100 << 20), 0);
         ::close(fd);
       }},
      {"an object holding arrays nested a million deep",
       [](const fs::path& p) {
         std::ofstream(p) << "{\"soundOn\":false,\"x\":" + nested("[", "]", 1'000'000) + "}";
       }},
      {"objects nested 300,000 deep",
       [](const fs::path& p) { std::ofstream(p) << nested("{\"a\":", "}", 300'000); }},
      {"two million unclosed arrays",
       [](const fs::path& p) { std::ofstream(p) << std::string(2'000'000, '['); }},
  };

  boot();  // the first boot of the process loads what every later one reuses
  runtime_.reset();
  for (const BadFile& c : cases) {
    SCOPED_TRACE(c.what);
    clearFiles();
    const fs::path file = dir_ / "settings.json";
    c.make(file);
    const bool folder = fs::is_directory(file);
    const auto size = folder ? 0 : fs::file_size(file);

    const double peakBefore = peakRssMb();
    const std::string console = boot();
    EXPECT_LT(peakRssMb() - peakBefore, 40) << "start-up's memory does not grow with the file";

    EXPECT_NE(console.find("kept as settings.json.bad"), std::string::npos) << console;
    EXPECT_EQ(game::myData().settings, game::firstStartSettings());
    EXPECT_EQ(readFile("settings.json"), shelltest::kFirstStartFile);
    ASSERT_TRUE(exists("settings.json.bad"));
    if (folder)
      EXPECT_EQ(readFile("settings.json.bad/inside.txt"), "kept");
    else
      EXPECT_EQ(fs::file_size(dir_ / "settings.json.bad"), size);

    // The game goes on and saves as usual.
    steps(framesFor(300));
    EXPECT_EQ(rt().scenes().currentSceneName(), "menu");
    rt().queueSystemEvent("applicationSuspend");
    steps(1);
    EXPECT_EQ(settingsFile(), game::firstStartSettings());
    runtime_.reset();
  }
}

TEST_F(HardeningSettings, ARecordNestedToTheLimitIsKeptOneLevelDeeperIsKeptAside) {
  // The record's own braces are its first level.
  const std::string atLimit = nested("[", "]", game::kMaxSettingsDepth - 1);
  writeFile("settings.json", R"({"unlockedLevels":5,"deep":)" + atLimit + "}");
  std::string console = boot();
  EXPECT_FALSE(exists("settings.json.bad")) << console;
  EXPECT_EQ(game::settingInt("unlockedLevels", 0), 5);
  rt().queueSystemEvent("applicationSuspend");
  steps(1);
  EXPECT_EQ(settingsFile()["deep"], nlohmann::json::parse(atLimit)) << "an unknown key survives a save";

  runtime_.reset();
  clearFiles();
  const std::string tooDeep = R"({"unlockedLevels":5,"deep":[)" + atLimit + "]}";
  writeFile("settings.json", tooDeep);
  console = boot();
  EXPECT_NE(console.find("settings.json\tis nested too deeply; kept as settings.json.bad"), std::string::npos)
      << console;
  EXPECT_EQ(readFile("settings.json.bad"), tooDeep);
  EXPECT_EQ(game::myData().settings, game::firstStartSettings());
}

TEST_F(HardeningSettings, ADeeplyNestedConfigFileIsNotDecoded) {
  // Decoding 16 MB of open brackets took over a gigabyte.
  boot();  // the first boot of the process loads what every later one reuses
  runtime_.reset();
  writeFile("config.json", std::string(16'000'000, '['));
  const double peakBefore = peakRssMb();
  const std::string console = boot();
  // Reading the file takes its size a few times over (more under AddressSanitizer, which holds freed memory
  // back); decoding it took over a gigabyte.
  EXPECT_LT(peakRssMb() - peakBefore, 100);
  EXPECT_NE(console.find("config.json\tis nested too deeply; adAppKey not read"), std::string::npos)
      << console;
  EXPECT_NE(console.find("adAppKey\tnot set"), std::string::npos) << console;
}

TEST(HardeningSettingsText, NestingInsideStringsDoesNotCount) {
  const std::string brackets(1000, '[');
  for (const std::string& text : {R"({"s":")" + brackets + R"("})", R"({"s":"\")" + brackets + R"("})",
                                  R"({"s":"\\","t":")" + brackets + R"("})"}) {
    std::string why;
    const auto record = game::decodeSettings(text, &why);
    ASSERT_TRUE(record) << text.substr(0, 20) << ": " << why;
    EXPECT_EQ(*record, nlohmann::json::parse(text));
  }
  // A quote that ends the string lets the brackets after it count.
  std::string why;
  EXPECT_FALSE(game::decodeSettings(R"({"s":"\\",)" + brackets + "}", &why));
  EXPECT_EQ(why, "is nested too deeply");
}

}  // namespace
