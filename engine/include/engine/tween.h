#pragma once
// Tweens of an object's x, y, xScale, yScale, rotation and alpha over game time.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/display.h"

namespace engine {

enum class Easing { Linear, OutBounce };

struct TweenDef {
  int time = 500;   ///< ms
  int delay = 0;    ///< ms before it starts; start values are read when it starts
  std::optional<float> x, y, xScale, yScale, rotation, alpha;
  Easing easing = Easing::Linear;
  std::string tag;  ///< for pause and resume by tag; empty = untagged
  /// Runs once when the tween has set its end values; not when it is cancelled or its object is removed.
  std::function<void(const ObjectPtr&)> onComplete;
};

struct TweenHandle {
  std::uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
};

/// Several tweens may act on one property; each sets its value every frame, the one made last wins. A tween holds
/// its object weakly and ends when the object is removed.
class Tweens {
 public:
  TweenHandle to(const ObjectPtr& object, TweenDef def);
  void cancel(TweenHandle handle);
  /// Cancels every tween on `object`.
  void cancelAll(const DisplayObject* object);
  /// Pauses every running tween with this tag; paused tweens keep their progress.
  void pause(const std::string& tag);
  void resume(const std::string& tag);
  bool isRunning(TweenHandle handle) const;
  std::size_t count() const { return tweens_.size(); }

  /// Advances every tween to game time `nowMs`; completions run after all values are set.
  void update(double nowMs);
  void clear() { tweens_.clear(); }

 private:
  struct Running {
    std::uint64_t id;
    std::weak_ptr<DisplayObject> object;
    TweenDef def;
    double startAt;     // game time the tween starts (after its delay)
    double elapsed = 0; // ms run so far
    double lastNow;
    bool started = false, paused = false;
    float from[6] = {};
  };
  std::vector<Running> tweens_;
  std::uint64_t nextId_ = 1;
  double now_ = 0;
};

/// The out-bounce easing on [0, 1].
float easeOutBounce(float t);

}  // namespace engine
