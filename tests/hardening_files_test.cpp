// The engine's reads and writes at the edges: a FIFO or a device where a file is expected is refused at once,
// a save's temporary can be neither foreseen nor planted, and a JPEG cut short is refused like a PNG.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <thread>

#include "asset_cache.h"
#include "assets.h"
#include "engine/runtime.h"
#include "engine/storage.h"
#include "files.h"
#include "support_files.h"
#include "testing.h"

namespace {

namespace fs = std::filesystem;

// Tests call Storage, the asset loaders and writeWholeFile inside the test process, on a temporary
// folder stocked with FIFOs, links, a device and damaged images. A read that could block goes
// through againstFifo, which pairs it with a writer thread, so waiting ends in a failed check and
// not in a stuck run. Two settings outlive a single call and must be put back: the fallback asset
// folder, reset in TearDown, and the stop-after-step hook for writes, reset in the one test that
// uses it. Most checks then look at both the error text and what lies on disk.
std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class HardeningFiles : public ::testing::Test {
 protected:
  // This runs after a failed ASSERT as well, so no test leaves its own temporary folder set as the
  // asset folder of the next.
  void TearDown() override { engine::detail::setFallbackAssetDir(""); }

  /// Runs `read` on `fifo` with a writer that, should the read still be waiting after two seconds, opens the
  /// FIFO and writes `text`: a read that waits for a writer then goes on instead of hanging the test. (That
  /// none waits is seen in hardening_program_test, where the program's run is killed when it hangs.)
  static void againstFifo(const fs::path& fifo, const std::string& text, const std::function<void()>& read) {
    // The mutex guards done alone; wait_for gives it up while the writer sleeps, so the reading
    // side can take it to report.
    std::mutex mutex;
    std::condition_variable doneChanged;
    bool done = false;
    std::thread writer([&] {
      std::unique_lock<std::mutex> lock(mutex);
      // The predicate form returns the value of done: true means the read came back within two
      // seconds and needs no writer. It also covers a done set before the wait began, and false
      // wake-ups.
      if (doneChanged.wait_for(lock, std::chrono::seconds(2), [&] { return done; })) return;
      // With O_NONBLOCK, opening a FIFO for writing fails when nobody has it open for reading. A
      // read that ends just as the two seconds run out therefore leaves the thread to return,
      // where a plain open would wait for a reader and block the join.
      const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
      if (fd < 0) return;
      // The texts are a few dozen bytes at most, which a pipe takes in one write; the close after
      // it gives the reader its end of file.
      [[maybe_unused]] const ssize_t n = ::write(fd, text.data(), text.size());
      ::close(fd);
    });
    // The read must not throw out of here: the writer is still joinable, and destroying it on the
    // way out would end the whole process. The asset test catches FatalError inside its own lambda
    // for this reason.
    read();
    {
      // Setting done under the lock keeps the notification from falling between the writer's check
      // of done and its sleep, which would cost the full two seconds.
      std::lock_guard<std::mutex> lock(mutex);
      done = true;
    }
    doneChanged.notify_one();
    writer.join();
  }

  // Members are initialised in the order declared, so temp_ must stay above dir_, which takes its
  // path.
  support::TempDir temp_{"tumbra-files"};
  const fs::path dir_ = temp_.path();
};

TEST_F(HardeningFiles, StorageRefusesAnythingButARegularFileWithoutWaiting) {
  ASSERT_EQ(::mkfifo((dir_ / "fifo.json").c_str(), 0644), 0);
  fs::create_symlink(dir_ / "fifo.json", dir_ / "linked.json");
  fs::create_symlink("/dev/zero", dir_ / "zero.json");
  std::ofstream(dir_ / "plain.json") << "{}";
  fs::create_symlink(dir_ / "plain.json", dir_ / "link-to-plain.json");
  engine::Storage storage(dir_);
  // The three are the FIFO itself, a link to it and a link to a device that never ends. The error
  // has to name the link asked for, not the file it leads to.
  for (const char* name : {"fifo.json", "linked.json", "zero.json"}) {
    SCOPED_TRACE(name);
    std::string error;
    // Starting from true makes the check below fail if the lambda never assigns it.
    bool read = true;
    againstFifo(dir_ / "fifo.json", "{}", [&] { read = storage.readFile(name, &error).has_value(); });
    EXPECT_FALSE(read);
    EXPECT_NE(error.find((dir_ / name).string() + " is not a regular file"), std::string::npos) << error;
  }
  EXPECT_EQ(storage.readFile("link-to-plain.json"), "{}") << "a link to a regular file is fine";
}

TEST_F(HardeningFiles, AssetFilesThatAreNotRegularAreRefusedWithoutWaiting) {
  // A FIFO in place of the fonts table, of a font, of an image.
  struct Case {
    const char* what;
    const char* fifo;
    std::function<void()> load;
  };
  const Case cases[] = {
      {"the fonts table", "fonts/fonts.json", [] { engine::detail::measureText("x", "plain", 12); }},
      {"a font file", "fonts/plain.ttf", [] { engine::detail::measureText("x", "plain", 12); }},
      {"an image", "images/a.jpg", [] { engine::detail::imageInfo("images/a.jpg"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(dir_ / "assets");
    fs::create_directories(dir_ / "assets" / "fonts");
    fs::create_directories(dir_ / "assets" / "images");
    std::ofstream(dir_ / "assets" / "fonts" / "fonts.json") << R"({"plain": "fonts/plain.ttf"})";
    // In the first case this removes the fonts table written just above, since mkfifo fails on a
    // name already taken; in the other two there is nothing to remove and the table stays
    // readable.
    fs::remove(dir_ / "assets" / c.fifo);
    ASSERT_EQ(::mkfifo((dir_ / "assets" / c.fifo).c_str(), 0644), 0);
    engine::detail::setFallbackAssetDir((dir_ / "assets").string());
    // If the load does not throw, this stays empty and the search for the refusal fails.
    std::string message;
    againstFifo(dir_ / "assets" / c.fifo, R"({"plain": "fonts/plain.ttf"})", [&] {
      try {
        c.load();
      } catch (const engine::FatalError& e) {
        message = e.what();
      }
    });
    EXPECT_NE(message.find((dir_ / "assets" / c.fifo).string() + " is not a regular file"), std::string::npos)
        << message;
    engine::detail::setFallbackAssetDir("");
  }
}

TEST_F(HardeningFiles, ASaveNeverWritesThroughALinkPlantedWhereItsTemporaryWouldBe) {
  std::ofstream(dir_ / "outside") << "precious";
  fs::create_directories(dir_ / "data");
  // Every name a temporary of this process could be given by its number, and one for each process near it.
  for (pid_t pid = ::getpid() - 50; pid <= ::getpid() + 50; ++pid)
    fs::create_symlink(dir_ / "outside", dir_ / "data" / ("settings.json.tmp-" + std::to_string(pid)));
  engine::Storage storage(dir_ / "data");
  std::string error;
  ASSERT_TRUE(storage.writeFile("settings.json", "{\"a\":1}", &error)) << error;
  EXPECT_EQ(slurp(dir_ / "outside"), "precious");
  EXPECT_EQ(slurp(dir_ / "data" / "settings.json"), "{\"a\":1}");
  // The link under this process's own number must still be a link: the save neither wrote through
  // it, replaced it nor cleared it away.
  EXPECT_TRUE(fs::is_symlink(dir_ / "data" / ("settings.json.tmp-" + std::to_string(::getpid()))));

  // Stopped after the temporary is made: each under a new name of 16 random hexadecimal digits.
  engine::testing::stopWritesAfterStep(1);
  std::set<std::string> temps;
  // Each stopped save reports failure and leaves its temporary behind, which is what the loop
  // below collects.
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(storage.writeFile("settings.json", "{}"));
  for (const auto& e : fs::directory_iterator(dir_ / "data")) {
    const std::string name = e.path().filename().string();
    // symlink_status looks at the entry itself; following the links would make the 101 planted
    // ones pass for regular files and be counted.
    if (fs::is_symlink(e.symlink_status()) || name == "settings.json") continue;
    // The fixed part has 18 characters, so a full name has 34.
    EXPECT_EQ(name.size(), std::string("settings.json.tmp-").size() + 16) << name;
    temps.insert(name);
  }
  // A name used twice would leave fewer than three files.
  EXPECT_EQ(temps.size(), 3u);
  engine::testing::stopWritesAfterStep(-1);
}

TEST_F(HardeningFiles, AWholeFileWriteNeverReplacesWhatIsNotARegularFile) {
  ASSERT_EQ(::mkfifo((dir_ / "fifo.png").c_str(), 0644), 0);
  fs::create_directories(dir_ / "folder.png");
  for (const char* name : {"fifo.png", "folder.png"}) {
    SCOPED_TRACE(name);
    std::string error;
    EXPECT_FALSE(engine::detail::writeWholeFile((dir_ / name).string(), "bytes", &error));
    EXPECT_NE(error.find((dir_ / name).string()), std::string::npos) << error;
  }
  EXPECT_TRUE(fs::is_fifo(dir_ / "fifo.png"));
  EXPECT_TRUE(fs::is_directory(dir_ / "folder.png"));
  EXPECT_TRUE(engine::detail::writeWholeFile((dir_ / "plain.png").string(), "bytes", nullptr));
  EXPECT_EQ(slurp(dir_ / "plain.png"), "bytes");
  // The three are fifo.png, folder.png and plain.png; a temporary left by the two refused writes
  // or the good one would make four.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 3) << "no temporary left";
}

TEST_F(HardeningFiles, WhereNoTemporaryCanBeMadeTheFileIsWrittenInPlaceAndThatIsSaidOnce) {
  // Root passes every permission check: the writes run as another user, in a child.
  if (geteuid() != 0) GTEST_SKIP() << "a second user's writes need root to switch to it";
  const passwd* nobody = ::getpwnam("nobody");
  if (!nobody) GTEST_SKIP() << "no user 'nobody'";
  // Others may pass through the folder to a file they can name, but may not create or rename
  // anything in it.
  fs::permissions(dir_, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
  fs::create_directories(dir_ / "data");
  fs::permissions(dir_ / "data", fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
  std::ofstream(dir_ / "data" / "settings.json") << "{\"a\":\"an old record, longer than the new\"}";
  ASSERT_EQ(::chown((dir_ / "data" / "settings.json").c_str(), nobody->pw_uid, nobody->pw_gid), 0);
  const fs::path said = dir_ / "said.txt";
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Opened while the child is still root, because the other user could not create a file in this
    // folder; the descriptor stays usable after the switch.
    const int err = ::open(said.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // The group goes first: once the user is no longer root, the process may not change its group.
    if (err < 0 || ::dup2(err, 2) < 0 || ::setgid(nobody->pw_gid) != 0 || ::setuid(nobody->pw_uid) != 0)
      _exit(3);
    engine::Storage storage(dir_ / "data");
    const bool first = storage.writeFile("settings.json", "{\"b\":1}");
    const bool second = storage.writeFile("settings.json", "{\"b\":2}");
    // _exit ends the child without running destructors or the rest of the test program, so the
    // temporary folder stays for the parent to inspect.
    _exit(first && second ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  const std::string text = slurp(said);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "both writes succeed: " << text;
  EXPECT_EQ(slurp(dir_ / "data" / "settings.json"), "{\"b\":2}") << "whole, and nothing of the old after it";
  const std::string line =
      "no temporary file can be made beside " + (dir_ / "data" / "settings.json").string();
  const auto first = text.find(line);
  EXPECT_NE(first, std::string::npos) << text;
  // Two writes ran in the child, so a second match would mean the notice is repeated for each
  // save.
  EXPECT_EQ(text.find(line, first + 1), std::string::npos) << "said once: " << text;
}

TEST_F(HardeningFiles, AJpegCutShortIsRefusedNamingTheFile) {
  const std::string whole = slurp(support::assetDir() / "images" / "bg1.jpg");
  // slurp gives an empty string for a file it cannot open, so this stops the test before it cuts
  // and pads nothing.
  ASSERT_GT(whole.size(), 1000u);
  fs::create_directories(dir_ / "images");
  std::ofstream(dir_ / "images" / "whole.jpg", std::ios::binary) << whole;
  // Sixteen zero bytes follow the image's end, so a check that wants the end marker as the very
  // last bytes would wrongly refuse this file.
  std::ofstream(dir_ / "images" / "padded.jpg", std::ios::binary) << whole << std::string(16, '\0');
  std::ofstream(dir_ / "images" / "cut.jpg", std::ios::binary) << whole.substr(0, whole.size() / 2);
  engine::detail::setFallbackAssetDir(dir_.string());
  EXPECT_GT(engine::detail::imageInfo("images/whole.jpg").width, 0);
  EXPECT_GT(engine::detail::imageInfo("images/padded.jpg").width, 0) << "padding after the end is fine";
  try {
    engine::detail::imageInfo("images/cut.jpg");
    ADD_FAILURE() << "a JPEG cut short was taken";
  } catch (const engine::FatalError& e) {
    EXPECT_NE(std::string(e.what()).find((dir_ / "images" / "cut.jpg").string() + " is a JPEG cut short"),
              std::string::npos)
        << e.what();
  }
}

}  // namespace
