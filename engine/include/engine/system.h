#pragma once
// System events, device facts and services, and the one random generator.
#include <cstdint>
#include <string>

namespace engine {

/// "applicationStart" (once, when the loop starts), "applicationSuspend", "applicationResume",
/// "applicationExit".
struct SystemEvent {
  std::string type;
};

class System {
 public:
  virtual ~System() = default;
  virtual const std::string& model() const = 0;         ///< never begins with "iP" unless set so
  virtual const std::string& platformName() const = 0;  ///< "Linux" unless set
  /// The screen's pixel size as the device reports it (window or --screen), in landscape: width >= height.
  virtual int pixelWidth() const = 0;
  virtual int pixelHeight() const = 0;
  virtual void vibrate() = 0;
  /// Opens an address `isOpenableURL` takes with xdg-open (argument vector, no shell); others are refused
  /// (false).
  virtual bool openURL(const std::string& url) = 0;
  virtual void hideStatusBar() = 0;
  /// Asks the program to end after the current frame ("applicationExit" is delivered first).
  virtual void requestExit() = 0;
  virtual bool exitRequested() const = 0;

  /// Seeds the one generator. Unless `--seed` fixed it, seeds with `seconds`.
  virtual void seedRandom(std::uint32_t seconds) = 0;
  /// A whole number in [lo, hi], both ends included.
  virtual int random(int lo, int hi) = 0;
  virtual std::uint32_t seed() const = 0;
};

/// Whether `url` is an http or https address that can be handed to another program as it is: at most 2048
/// bytes, a host with no user part, and no spaces, control characters or bytes outside ASCII.
bool isOpenableURL(const std::string& url);

}  // namespace engine
