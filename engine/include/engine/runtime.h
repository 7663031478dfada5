#pragma once
// The runtime: one thread, one event queue, one frame loop. Everything the game reaches of the platform.
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/ads.h"
#include "engine/audio.h"
#include "engine/display.h"
#include "engine/listeners.h"
#include "engine/options.h"
#include "engine/scene.h"
#include "engine/storage.h"
#include "engine/system.h"
#include "engine/timer.h"
#include "engine/tween.h"

namespace engine {

/// A load that cannot go on: a missing or undecodable image, font or sound, a malformed input script. The
/// program prints `what()` as one console line and exits non-zero.
class FatalError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct FrameEvent {
  std::int64_t frame = 0;
  double timeMs = 0;
};

/// Keys arrive by name: "left", "right", "up", "down", "back" (Escape and the system back key), "space",
/// "enter", letters "a".."z", digits "0".."9"; phase "down" or "up".
struct KeyEvent {
  std::string keyName;
  std::string phase;
};

/// One line of an input script: `F key NAME down|up` or `F touch ID X Y began|moved|ended|cancelled`.
struct ScriptEvent {
  std::int64_t frame = 0;
  bool isKey = true;
  KeyEvent key;
  TouchPhase phase = TouchPhase::Began;
  int id = 0;
  float x = 0, y = 0;
};

/// Parses an input script; `#` starts a comment. A malformed line throws FatalError naming its line number and
/// what is wrong.
std::vector<ScriptEvent> parseInputScript(const std::string& text);

/// The content area the game chose, in content units, and how it lands on the screen.
struct ContentMetrics {
  float cw = 570, ch = 320;  ///< content width and height
  float cx = 285, cy = 160;  ///< centre
  float vw = 570;            ///< visible width: the content width plus the letterbox margins at the sides
  float vh = 320;            ///< visible height
  float scale = 1;           ///< device pixels per content unit
  int fps = 60;
  bool smoothImages = true;  ///< in a window, images scaled with linear filtering; false: nearest
};

/// Live engine objects, for leak checks.
struct EngineCounts {
  std::size_t displayObjects, bodies, timers, tweens, listeners;
};

class Runtime {
 public:
  /// Makes the one runtime of the process; `current()` reaches it until it is destroyed.
  explicit Runtime(RuntimeOptions options);
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;
  static Runtime& current();
  static bool exists();

  const RuntimeOptions& options() const { return options_; }

  /// Fixes the content area and frame rate; called once by the game before the first frame. `maxAspect` caps the
  /// visible area's width over its height (bars beyond it).
  void setContentArea(float cw, float ch, int fps, float maxAspect = 0);
  const ContentMetrics& metrics() const { return metrics_; }
  /// Whether images are drawn smoothed when scaled; `setContentArea` sets it back to smoothed.
  void setImageSmoothing(bool smooth) { metrics_.smoothImages = smooth; }
  /// "@2x", "@4x" or "" by device pixels per content unit (1.5 and 3.0).
  const std::string& imageSuffix() const;
  /// Where assets are read from; files are named relative to it ("images/block.png").
  const std::string& assetDir() const;

  SceneManager& scenes();
  Tweens& tweens();
  Timers& timers();
  Audio& audio();
  System& system();
  Storage& storage();
  AdService& ads();
  /// The root of the display list: the scene views' layer, then the top level.
  const GroupPtr& stage() const;

  Listeners<FrameEvent> enterFrame;
  /// Every key listener gets every key event; a true result only keeps the system's own handling from running.
  Listeners<KeyEvent> keys;
  Listeners<SystemEvent> systemEvents;

  /// With multitouch off, only the first finger down is delivered until it lifts.
  void setMultitouch(bool on) { multitouch_ = on; }
  bool multitouch() const { return multitouch_; }

  /// Game time in ms: frame count times the frame length.
  double timeMs() const;
  std::int64_t frame() const { return frame_; }

  /// Runs the loop: "applicationStart", then frames until an exit is requested or `frames` have run. Gives
  /// the exit code: 1 when a screenshot or dump asked for was not written (a line names each). FatalError
  /// stops it with one console line and code 1.
  int run();
  /// Runs one frame (for tests and tools); delivers "applicationStart" before the first.
  void step();
  /// Runs `n` frames.
  void steps(int n);

  // Input, queued for the next frame (scripts, tests, the window's events).
  void queueKey(const std::string& keyName, const std::string& phase);
  void queueTouch(int id, float x, float y, TouchPhase phase);
  void queueSystemEvent(const std::string& type);
  /// Queues `fn` to run on the main thread at the next frame (sound completions, ad events).
  void post(std::function<void()> fn);

  /// Saves what the window shows now as PNG (software renderer at the screen's pixel size), whole or not at
  /// all; false with the reason in `error`.
  bool screenshot(const std::string& path, std::string* error = nullptr);
  /// The state as JSON: "frame", "scene", "objects" (the current scene's view and the top level, in draw order).
  nlohmann::json dumpState() const;
  EngineCounts counts() const;

  class Impl;

 private:
  void deliverInput();
  RuntimeOptions options_;
  ContentMetrics metrics_;
  std::int64_t frame_ = 0;
  bool started_ = false;
  bool multitouch_ = false;
  std::unique_ptr<Impl> impl_;
};

/// The current runtime.
inline Runtime& rt() { return Runtime::current(); }

}  // namespace engine
