// Device facts, vibration, web pages, the exit request and the one random generator.
#include "system_impl.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <random>

#include "console_line.h"
#include "testing.h"
#include "text_parse.h"

// POSIX leaves this declaration to the program; it hands the engine's own environment to the child
// process.
extern char** environ;

namespace engine::detail {

namespace {

constexpr const char* kConsoleSource = "system";

// Both bases sit on one object, which is what lets testing::record reach the SystemRecord from a
// System reference by dynamic_cast.
class DesktopSystem final : public System, public testing::SystemRecord {
 public:
  // The longer side becomes the width whichever way round the options give it: 720 by 1280 and
  // 1280 by 720 both report 1280 by 720.
  explicit DesktopSystem(const RuntimeOptions& options)
      : model_(options.device.empty() ? "Linux desktop" : options.device),
        platform_(options.platform.empty() ? "Linux" : options.platform),
        width_(std::max(options.screenWidth, options.screenHeight)),
        height_(std::min(options.screenWidth, options.screenHeight)),
        headless_(options.headless),
        fixedSeed_(options.seed.has_value()) {
    const auto seconds =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch());
    reseed(fixedSeed_ ? *options.seed : std::uint32_t(seconds.count()));
  }

  // Collects what has ended and does not wait, so a page helper still running cannot hold up the
  // shutdown.
  ~DesktopSystem() override { reap(); }

  const std::string& model() const override { return model_; }
  const std::string& platformName() const override { return platform_; }
  int pixelWidth() const override { return width_; }
  int pixelHeight() const override { return height_; }

  void vibrate() override {
    ++vibrations_;
    consoleLine(kConsoleSource, "vibrate");
  }

  // True means that xdg-open was started, or that the run is headless, not that a page appeared.
  // The address is recorded before the start, so openedURLs also holds one whose helper failed to
  // start.
  bool openURL(const std::string& url) override {
    // A refused address may hold control bytes, so it is escaped for the console. One that passes
    // is plain printable ASCII and is logged as it is.
    if (!isOpenableURL(url)) {
      consoleLine(kConsoleSource,
                  "refused to open '" + printable(url) + "': only plain http and https addresses open");
      return false;
    }
    opened_.push_back(url);
    if (headless_) {
      consoleLine(kConsoleSource, "open " + url + " (headless: not opened)");
      return true;
    }
    // Ended helpers are collected before each new one, or they would pile up as zombies during a
    // long run.
    reap();
    consoleLine(kConsoleSource, "open " + url);
    // An argument vector, never a shell: the address reaches xdg-open as one argument, whatever it holds.
    std::string program = "xdg-open", address = url;
    char* argv[] = {program.data(), address.data(), nullptr};
    pid_t pid = 0;
    // posix_spawnp returns the error number instead of setting errno, so rc is what strerror
    // needs.
    const int rc = posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ);
    if (rc != 0) {
      consoleLine(kConsoleSource, "cannot start xdg-open: " + std::string(std::strerror(rc)));
      return false;
    }
    children_.push_back(pid);
    return true;
  }

  void hideStatusBar() override {}
  void requestExit() override { exitRequested_ = true; }
  bool exitRequested() const override { return exitRequested_; }

  // With a seed from the options the argument is ignored and the same sequence starts over, which
  // keeps such a run repeatable even when the game reseeds from the clock.
  void seedRandom(std::uint32_t seconds) override { reseed(fixedSeed_ ? seed_ : seconds); }

  // Both ends are included, and reversed bounds are swapped.
  int random(int lo, int hi) override {
    if (lo > hi) std::swap(lo, hi);
    // Widened to 64 bits first, because hi - lo overflows int for wide ranges. From 1 to 6 the
    // span is 6.
    const std::uint64_t span = std::uint64_t(std::int64_t(hi) - std::int64_t(lo)) + 1;  // 1 .. 2^32
    if (span == (std::uint64_t(1) << 32)) return int(std::int64_t(lo) + std::int64_t(generator_()));
    // Draws at or above the largest multiple of span are thrown away, so every value is equally likely.
    const std::uint64_t limit = ((std::uint64_t(1) << 32) / span) * span;
    // For a span of 6 the limit is 715827882 * 6 = 4294967292, so just the top four 32-bit draws
    // are repeated. Without that, the low remainders would come up slightly more often.
    std::uint64_t r;
    do {
      r = generator_();
    } while (r >= limit);
    return int(std::int64_t(lo) + std::int64_t(r % span));
  }

  std::uint32_t seed() const override { return seed_; }
  int vibrations() const override { return vibrations_; }
  const std::vector<std::string>& openedURLs() const override { return opened_; }

 private:
  // The generator is seeded only here, so seed_ matches the sequence in use.
  void reseed(std::uint32_t seed) {
    seed_ = seed;
    generator_.seed(seed);
  }

  // Collects xdg-open processes that have ended, without waiting for the others.
  void reap() {
    std::erase_if(children_, [](pid_t pid) {
      int status = 0;
      // 0 means still running and keeps the pid. An ended child, or an error such as no such
      // child, drops it; a collected pid must not be kept, since the system may give the number to
      // another process.
      return waitpid(pid, &status, WNOHANG) != 0;
    });
  }

  std::string model_, platform_;
  int width_, height_;
  bool headless_;
  bool fixedSeed_;
  bool exitRequested_ = false;
  std::uint32_t seed_ = 0;
  std::mt19937 generator_;
  int vibrations_ = 0;
  std::vector<std::string> opened_;
  std::vector<pid_t> children_;
};

}  // namespace

std::unique_ptr<System> createSystem(const RuntimeOptions& options) {
  return std::make_unique<DesktopSystem>(options);
}

}  // namespace engine::detail

namespace engine {

bool isOpenableURL(const std::string& url) {
  std::size_t schemeEnd = url.find("://");
  if (schemeEnd == std::string::npos || url.size() > 2048) return false;
  std::string scheme = url.substr(0, schemeEnd);
  // Only this copy is lowered, so "HTTPS" is accepted while the address keeps its spelling. The
  // cast matters because tolower is undefined for negative char values.
  for (char& c : scheme) c = char(std::tolower(static_cast<unsigned char>(c)));
  if (scheme != "http" && scheme != "https") return false;
  for (unsigned char c : url)
    if (c <= 0x20 || c >= 0x7f) return false;
  // A host must follow: not empty, not only a port, and with no user part in front.
  const std::string rest = url.substr(schemeEnd + 3);
  // The host part ends at the first slash, question mark or hash, or at the end of the string.
  // "host:80/x" gives "host:80" and passes, ":80/x" is refused, and an @ counts only before that
  // point.
  const std::string host = rest.substr(0, rest.find_first_of("/?#"));
  return !host.empty() && host.front() != ':' && host.find('@') == std::string::npos;
}

}  // namespace engine
