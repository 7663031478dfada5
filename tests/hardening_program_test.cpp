// The real program at the edges: special files where plain ones are expected, endless inputs, writes that
// fail, a second user, no display. Each run is killed after some seconds, so that a hang fails its test.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support_files.h"

namespace {

namespace fs = std::filesystem;

// Each test starts the built program through the shell and judges it from outside, by its exit
// code, its two output streams and what it leaves on disk. run builds the command line, sends the
// streams to files and reads them back into an Outcome; headless and asOther add their options and
// go through it. A test plants its files first, then runs, then inspects the folder. The
// second-user fixture extends the first and switches user with setpriv, and tests that need root,
// a mount or a machine without a display skip themselves elsewhere.
struct Outcome {
  int exitCode = -1;
  std::string out, err;  ///< standard output, standard error
};

// A missing file and an empty one both give an empty string, so callers judge by content or size.
std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

int linesOf(const std::string& text) {
  int n = 0;
  for (const char c : text) n += c == '\n';
  return n;
}

class HardeningProgram : public ::testing::Test {
 protected:
  void SetUp() override { fs::create_directories(dir_ / "data"); }
  void TearDown() override {
    // The mount has to go before the temporary folder is deleted, and members are destroyed only
    // after TearDown. MNT_DETACH takes it out of the tree even if something still holds it open.
    if (!mounted_.empty()) ::umount2(mounted_.c_str(), MNT_DETACH);
  }

  /// Runs the program with `env` before it (such as "SDL_VIDEODRIVER=dummy"), killed after `limit` seconds.
  Outcome run(const std::string& env, const std::string& args, int limit = 20) const {
    // Both files lie beside the data folder, not in it, so tests that list the data folder do not
    // meet them. The next run overwrites them, which is why an Outcome keeps its own copies.
    const std::string out = (dir_ / "out.txt").string(), err = (dir_ / "err.txt").string();
    // The shell reads env and args as they stand, so a caller quotes whatever the shell would
    // change. env accepts assignments, -u options and then a command, which is how asOther slips
    // setpriv in before the program.
    const std::string command = "timeout -s KILL " + std::to_string(limit) + " env " + env + " " +
                                TUMBRA_PROGRAM + " " + args + " >" + out + " 2>" + err;
    const int status = std::system(command.c_str());
    Outcome r;
    // A status without an exit code becomes -1. Neither that nor 137, the shell's code for a
    // killed command, equals the 0, 1 or 2 that tests ask for.
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = slurp(out);
    r.err = slurp(err);
    return r;
  }
  /// A headless run on the test's data folder.
  Outcome headless(const std::string& args, int limit = 20) const {
    return run("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy",
               "--headless --data-dir " + (dir_ / "data").string() + " " + args, limit);
  }
  fs::path data(const std::string& name) const { return dir_ / "data" / name; }

  /// A tmpfs of a few pages at `at`, filled to the last byte: a full disk. False where none can be mounted.
  bool mountFullDisk(const fs::path& at) {
    fs::create_directories(at);
    if (geteuid() != 0 || ::mount("tumbra-full", at.c_str(), "tmpfs", 0, "size=64k") != 0) return false;
    // Noted as soon as the mount succeeds, so TearDown undoes it even if the test stops early.
    mounted_ = at;
    const int fd = ::open((at / "filler").c_str(), O_WRONLY | O_CREAT, 0644);
    char block[4096] = {};
    // Each loop ends when a write fails. 64k holds at most sixteen of these blocks.
    while (fd >= 0 && ::write(fd, block, sizeof block) > 0) {
    }
    // Single bytes take up any rest too small for a whole block, so that not even a short write
    // finds room.
    while (fd >= 0 && ::write(fd, block, 1) > 0) {
    }
    if (fd >= 0) ::close(fd);
    return true;
  }

  support::TempDir temp_{"tumbra-edges"};
  const fs::path dir_ = temp_.path();
  // Empty while nothing is mounted, which is how TearDown knows whether to unmount.
  fs::path mounted_;
};

TEST_F(HardeningProgram, SpecialFilesInTheDataFolderAreRefusedWithoutWaitingAndLeftAsTheyAre) {
  struct Case {
    const char* what;
    const char* file;  ///< made a FIFO
    bool linked;       ///< reached through a link to the FIFO
  };
  const Case cases[] = {
      {"settings.json a FIFO", "settings.json", false},
      {"settings.json a link to a FIFO", "settings.json", true},
      {"config.json a FIFO", "config.json", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The last case's FIFO or link, and any settings saved by its run, would otherwise mix with
    // this case.
    fs::remove_all(dir_ / "data");
    fs::create_directories(dir_ / "data");
    // In the linked case the FIFO lies outside the data folder and only the link is inside, so
    // both can be checked for survival.
    const fs::path fifo = c.linked ? dir_ / "fifo" : data(c.file);
    fs::remove(fifo);
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    if (c.linked) fs::create_symlink(fifo, data(c.file));

    const Outcome r = headless("--frames 30", 10);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // The tab ties the match to a message about this file, as the name stands before a tab in the
    // program's lines.
    EXPECT_NE(r.err.find(std::string(c.file) + "\t"), std::string::npos) << "one line names it: " << r.err;
    EXPECT_NE(r.err.find("not a regular file"), std::string::npos) << r.err;
    EXPECT_TRUE(fs::is_fifo(fifo)) << "left a FIFO";
    if (c.linked) {
      EXPECT_TRUE(fs::is_symlink(data(c.file)));
    }
    // The two files have different consequences. Without readable settings the run plays on but
    // saves nothing, so the data folder must hold just the one entry; a refused config.json does
    // not stop the normal save of settings.json.
    if (std::string(c.file) == "settings.json") {
      EXPECT_NE(r.err.find("running on the first-start settings"), std::string::npos) << r.err;
      EXPECT_FALSE(fs::exists(data("settings.json.bad"))) << "not moved aside";
      for (const auto& e : fs::directory_iterator(dir_ / "data"))
        EXPECT_EQ(e.path().filename(), "settings.json") << "no save beside it either";
    } else {
      EXPECT_TRUE(fs::is_regular_file(data("settings.json"))) << "the game goes on as usual";
    }
  }
}

TEST_F(HardeningProgram, AnInputScriptIsReadOnlyFromARegularFileOfAtMostSixteenMegabytes) {
  ASSERT_EQ(::mkfifo((dir_ / "fifo").c_str(), 0644), 0);
  {
    std::ofstream big(dir_ / "big.txt");
    big << "1 key right down\n";
  }
  // Growing the file fills it with zero bytes: 16 << 20 is 16777216, and one more makes the
  // 16777217 that the error must quote.
  fs::resize_file(dir_ / "big.txt", (16u << 20) + 1);
  {
    std::ofstream limit(dir_ / "limit.txt");
    limit << "1 key right down\n";
  }
  fs::resize_file(dir_ / "limit.txt", 16u << 20);  // the rest zero bytes: not a script, but read

  struct Case {
    std::string path, line;
  };
  const Case cases[] = {
      {"/dev/zero", "not a regular file"},
      {(dir_ / "fifo").string(), "not a regular file"},
      {(dir_ / "big.txt").string(), "16777217 bytes, more than the 16777216"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const Outcome r = headless("--frames 5 --input " + c.path, 10);
    EXPECT_EQ(r.exitCode, 2) << r.err;
    // One line means the refusal came alone, with no start-up output or second error on standard
    // error.
    EXPECT_EQ(linesOf(r.err), 1) << r.err;
    EXPECT_NE(r.err.find("--input '" + c.path + "': " + c.line), std::string::npos) << r.err;
  }
  const Outcome atLimit = headless("--frames 5 --input " + (dir_ / "limit.txt").string(), 30);
  // Only the absence of the size refusal is checked; the exit code is left open because the zero
  // bytes may be refused as script text.
  EXPECT_EQ(atLimit.err.find("bytes, more than"), std::string::npos)
      << "exactly the limit is read: " << atLimit.err;
}

TEST_F(HardeningProgram, AScreenshotOrDumpNotWrittenFailsTheRunNamingIt) {
  const std::string shot = (dir_ / "shot.png").string(), dump = (dir_ / "dump.json").string();
  // A frame the run never reaches.
  Outcome r = headless("--frames 2 --screenshot 9:" + shot + " --dump 9:" + dump);
  EXPECT_NE(r.exitCode, 0);
  // Both files are asked for at frame 9 of a run of two frames, and each must be named, not just
  // the first one missed.
  EXPECT_NE(r.err.find("'" + shot + "' was not written"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("'" + dump + "' was not written"), std::string::npos) << r.err;

  // A device is never written over nor replaced: refused before the run.
  r = headless("--frames 10 --screenshot 5:/dev/full");
  EXPECT_EQ(r.exitCode, 2);
  // Comparing the whole stream shows that nothing else was reported before the refusal.
  EXPECT_EQ(r.err, "--screenshot '5:/dev/full': not a regular file\n");
  struct stat st {};
  // A write that renamed a temporary over its target would have left a regular file here.
  ASSERT_EQ(::stat("/dev/full", &st), 0);
  EXPECT_TRUE(S_ISCHR(st.st_mode)) << "/dev/full is still the device";

  // Written whole: a good run leaves the files and nothing beside them.
  r = headless("--frames 10 --screenshot 5:" + shot + " --dump 5:" + dump);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  const std::string png = slurp(shot);
  // An ASSERT, because the subtraction below would wrap around on a string shorter than eight
  // bytes.
  ASSERT_GT(png.size(), 1000u);
  // The last chunk has no data, so the file ends with its four-letter type and a four-byte
  // checksum: the type starts eight bytes from the end.
  EXPECT_EQ(png.substr(png.size() - 8, 4), "IEND") << "ends with its end chunk";
  const std::string state = slurp(dump);
  EXPECT_NE(state.find("\"frame\": 5"), std::string::npos);
  EXPECT_EQ(state.back(), '\n');
  for (const auto& e : fs::directory_iterator(dir_))
    EXPECT_EQ(e.path().filename().string().find(".tmp-"), std::string::npos) << e.path();
}

TEST_F(HardeningProgram, OnAFullDiskAScreenshotOrDumpFailsAndLeavesNoPartOfItself) {
  const fs::path disk = dir_ / "disk";
  if (!mountFullDisk(disk)) GTEST_SKIP() << "a full disk needs a tmpfs mounted, which only root may do";
  std::ofstream(disk / "old.png") << "";  // may fail on the full disk: then there is no old file
  // Whether the empty file could be made decides what the old.png case expects: it must be there
  // afterwards exactly if it was there before.
  const bool hadOld = fs::exists(disk / "old.png");
  struct Case {
    std::string option, file;
  };
  // The last name holds a raw escape byte, so the failure message has to both name the file and
  // escape it.
  const Case cases[] = {{"--screenshot", "shot.png"},
                        {"--dump", "dump.json"},
                        {"--screenshot", "old.png"},
                        {"--screenshot", "bad\x1b[2J.png"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.option + " " + c.file);
    // Single quotes carry the file name through the shell unchanged, escape byte and bracket
    // included.
    const Outcome r = headless("--frames 10 " + c.option + " '5:" + (disk / c.file).string() + "'");
    EXPECT_NE(r.exitCode, 0);
    // Three letters are enough to match all four names, and for the last one they stop before the
    // escape byte, which is printed in another form.
    EXPECT_NE(r.err.find((disk / c.file.substr(0, 3)).string()), std::string::npos) << "names it: " << r.err;
    EXPECT_EQ(r.err.find('\x1b'), std::string::npos) << "control bytes escaped";
    EXPECT_NE(r.err.find("No space left on device"), std::string::npos) << r.err;
    if (c.file == "old.png") {
      EXPECT_EQ(fs::exists(disk / c.file), hadOld) << "the old file stays";
    } else {
      EXPECT_FALSE(fs::exists(disk / c.file)) << "no file cut short";
    }
    for (const auto& e : fs::directory_iterator(disk))
      EXPECT_EQ(e.path().filename().string().find(".tmp-"), std::string::npos) << e.path();
  }
}

TEST_F(HardeningProgram, StartUpRemovesTheTemporariesOfKilledSavesAndNothingElse) {
  fs::create_directories(dir_ / "data" / "sub");
  std::ofstream(dir_ / "outside") << "outside";
  struct Entry {
    const char* name;
    enum Kind { File, Link, Folder } kind;
    bool removed;
  };
  // A temporary is removed if it is a regular file directly in the data folder whose ending is a
  // decimal number or exactly 16 hexadecimal digits. The entries that stay each break one part of
  // that: other letters, no ending, 17 digits, another file's name, a link, a folder, a subfolder.
  const Entry entries[] = {
      {"settings.json.tmp-12345", Entry::File, true},             // an earlier build's, by process number
      {"settings.json.tmp-0123456789abcdef", Entry::File, true},  // this build's
      {"settings.json.tmp-notours", Entry::File, false},
      {"settings.json.tmp-", Entry::File, false},
      {"settings.json.tmp-0123456789abcdef0", Entry::File, false},
      {"config.json.tmp-123", Entry::File, false},
      {"settings.json.tmp-777", Entry::Link, false},
      {"settings.json.tmp-888", Entry::Folder, false},
      {"sub/settings.json.tmp-999", Entry::File, false},
  };
  for (const Entry& e : entries) {
    if (e.kind == Entry::File) std::ofstream(data(e.name)) << std::string(1000, 'x');
    if (e.kind == Entry::Link) fs::create_symlink(dir_ / "outside", data(e.name));
    if (e.kind == Entry::Folder) fs::create_directories(data(e.name));
  }
  const Outcome r = headless("--frames 5");
  EXPECT_EQ(r.exitCode, 0) << r.err;
  // symlink_status asks about the entry itself, so the planted link counts by its own presence and
  // not by its target's.
  for (const Entry& e : entries)
    EXPECT_EQ(fs::exists(fs::symlink_status(data(e.name))), !e.removed) << e.name;
  EXPECT_EQ(slurp(dir_ / "outside"), "outside");
  // The clean-up does not get in the way of the run's own save.
  EXPECT_TRUE(fs::is_regular_file(data("settings.json")));
}

// As another user: root's runs pass every permission check.
class HardeningOtherUser : public HardeningProgram {
 protected:
  void SetUp() override {
    // The base fixture goes first, since it makes the data folder. A skip in SetUp keeps the test
    // body from running.
    HardeningProgram::SetUp();
    if (geteuid() != 0) GTEST_SKIP() << "a second user's run needs root to switch to it";
    if (std::system("command -v setpriv >/dev/null") != 0) GTEST_SKIP() << "setpriv is not installed";
    const passwd* nobody = ::getpwnam("nobody");
    if (!nobody) GTEST_SKIP() << "no user 'nobody'";
    uid_ = nobody->pw_uid;
    gid_ = nobody->pw_gid;
    // The test's folder must be reachable for that user.
    fs::permissions(dir_, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
  }
  Outcome asOther(const std::string& args) const {
    // Clearing the groups matters: root's extra groups would stay with the process and could still
    // grant access. The shell that opens the output files remains root, so they can be written
    // although the user may create nothing in that folder.
    return run("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy setpriv --reuid=" + std::to_string(uid_) +
                   " --regid=" + std::to_string(gid_) + " --clear-groups",
               "--headless --data-dir " + (dir_ / "data").string() + " " + args);
  }
  // Both ids stay 0 until SetUp has found the user; a skipped test never uses them.
  uid_t uid_ = 0;
  gid_t gid_ = 0;
};

TEST_F(HardeningOtherUser, AFileThePlayerMayWriteInAFolderTheyMayNotIsSavedInPlace) {
  // Root's folder, the player's file: no temporary can be made beside it. The exit saves the record, now
  // with the best score its repair adds.
  fs::permissions(dir_ / "data", fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
  // The record has no bestScore. The saved text must begin with "bestScore":0, so a run that saved
  // nothing cannot pass for one that saved in place.
  const std::string record =
      R"({"currentLevel":3,"levels":[],"musicOn":true,"soundOn":true,"unlockedLevels":3})";
  std::ofstream(data("settings.json")) << record;
  ASSERT_EQ(::chown(data("settings.json").c_str(), uid_, gid_), 0);

  const Outcome r = asOther("--frames 30");
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(
      slurp(data("settings.json")),
      R"({"bestScore":0,"currentLevel":3,"levels":[],"musicOn":true,"soundOn":true,"unlockedLevels":3})")
      << r.err;
  EXPECT_NE(r.err.find("written in place"), std::string::npos) << "said: " << r.err;
  int told = 0;
  for (auto at = r.err.find("written in place"); at != std::string::npos;
       at = r.err.find("written in place", at + 1))
    ++told;
  // Counting every match, not just finding one, catches a notice repeated by later saves in the
  // same run.
  EXPECT_EQ(told, 1) << "said once: " << r.err;
  EXPECT_EQ(r.err.find("not saved"), std::string::npos) << r.err;
}

TEST_F(HardeningOtherUser, ADataFolderThatCannotBeEnteredIsReportedWithItsRealError) {
  // Without execute permission the user cannot even look up names in the folder, so the program
  // cannot tell whether settings.json exists and must not claim that it is absent.
  fs::permissions(dir_ / "data", fs::perms::owner_all);  // root's alone
  const Outcome r = asOther("--frames 5");
  // Both streams are searched because the program prints its "file not found" line on standard
  // output.
  EXPECT_EQ((r.out + r.err).find("file not found"), std::string::npos) << r.out << r.err;
  EXPECT_NE(r.err.find("settings.json\tcannot be read"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("Permission denied"), std::string::npos) << r.err;
}

TEST_F(HardeningProgram, ErrorsAndWarningsGoToStandardErrorAndConsoleLinesToStandardOutput) {
  // A data folder that is a file's child: every save fails.
  std::ofstream(dir_ / "file") << "x";
  // run is called directly because headless would put in the usual data folder. Here the parent is
  // a regular file, so the folder can be neither created nor entered.
  const Outcome r = run("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy",
                        "--headless --frames 30 --data-dir " + (dir_ / "file" / "data").string());
  EXPECT_NE(r.err.find("settings.json\tnot saved: "), std::string::npos) << r.err;
  EXPECT_EQ(r.out.find("not saved"), std::string::npos) << r.out;
  // Missing settings are an ordinary first start and go to standard output; the failed save is a
  // fault and goes to standard error.
  EXPECT_NE(r.out.find("settings.json\tfile not found"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("menu\tshow will"), std::string::npos) << r.out;
  EXPECT_EQ(r.err.find("show will"), std::string::npos) << r.err;

  const Outcome bad = headless("--no-such-option");
  EXPECT_EQ(bad.exitCode, 2);
  // A command line that is refused starts no game, so there are no console lines.
  EXPECT_TRUE(bad.out.empty()) << bad.out;
  EXPECT_NE(bad.err.find("--no-such-option"), std::string::npos);
}

TEST_F(HardeningProgram, ControlBytesInAnErrorLineAreEscaped) {
  std::ofstream(dir_ / "script.txt") << "1 key right down\n2 key left \x1b[2Jdown\n";
  struct Case {
    std::string args, shown;
  };
  // The shell's printf turns \033 into a real escape byte inside the argument, and the -- before
  // it keeps printf from reading --bad as its own option. The second case brings the same byte in
  // through the script file.
  const Case cases[] = {
      {"\"$(printf -- '--bad\\033[31m')\"", "'--bad\\x1b[31m'"},
      {"--frames 5 --input " + (dir_ / "script.txt").string(), "input script line 2: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    const Outcome r = run("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy",
                          "--headless --data-dir " + (dir_ / "data").string() + " " + c.args);
    EXPECT_NE(r.exitCode, 0);
    EXPECT_NE(r.err.find(c.shown), std::string::npos) << r.err;
    // This looks for four visible characters, a backslash and x1b, while the check after it looks
    // for the single byte they stand for.
    EXPECT_NE(r.err.find("\\x1b"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find('\x1b'), std::string::npos) << "no raw escape byte";
  }
}

TEST_F(HardeningProgram, WithNoDisplayAWindowedRunStopsAndNamesHeadless) {
  if (fs::exists("/dev/dri"))
    GTEST_SKIP() << "a DRM device is here: SDL may draw on it with no window system";
  // The -u options take the variables out of the inherited environment, so the test gives the same
  // result when started from a desktop session.
  const std::string none =
      "-u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER -u XDG_RUNTIME_DIR SDL_AUDIODRIVER=dummy";
  for (const char* fullscreen : {"", "--fullscreen"}) {
    SCOPED_TRACE(fullscreen);
    const Outcome r = run(none, std::string("--data-dir ") + (dir_ / "data").string() + " " + fullscreen, 10);
    // Code 1 sets this failure at start-up apart from the 2 given for a bad command line.
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_NE(r.err.find("no display found"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("--headless"), std::string::npos) << r.err;
  }
  // Chosen by name, a driver that shows nothing is the user's to have.
  const Outcome chosen = run("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy",
                             "--frames 5 --data-dir " + (dir_ / "data").string(), 10);
  // This run has no --headless either, so naming the driver is enough to get past the display
  // check.
  EXPECT_EQ(chosen.exitCode, 0) << chosen.err;
}

TEST_F(HardeningProgram, VersionPrintsTheVersionAndExits) {
  const Outcome r = headless("--version");
  EXPECT_EQ(r.exitCode, 0);
  // The comparison is exact, so any other line on standard output would fail it.
  EXPECT_EQ(r.out, std::string("tumbra ") + TUMBRA_VERSION + "\n");
  // The option takes no value, and one given anyway is refused as a bad command line and not
  // ignored.
  EXPECT_EQ(headless("--version=2").exitCode, 2);
}

}  // namespace
