// Tweens of display properties over game time.
#include "engine/tween.h"

#include <algorithm>

#include "engine/runtime.h"

namespace engine {

namespace {

// The game clock when a runtime runs, else the time of the last update.
double clockNow(double fallback) {
  return Runtime::exists() ? Runtime::current().timeMs() : fallback;
}

float* property(DisplayObject& o, int i) {
  switch (i) {
    case 0:
      return &o.x;
    case 1:
      return &o.y;
    case 2:
      return &o.xScale;
    case 3:
      return &o.yScale;
    case 4:
      return &o.rotation;
    default:
      return &o.alpha;
  }
}

const std::optional<float>& target(const TweenDef& def, int i) {
  switch (i) {
    case 0:
      return def.x;
    case 1:
      return def.y;
    case 2:
      return def.xScale;
    case 3:
      return def.yScale;
    case 4:
      return def.rotation;
    default:
      return def.alpha;
  }
}

constexpr int kProperties = 6;

}  // namespace

float easeOutBounce(float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  constexpr float n = 7.5625f, d = 2.75f;
  if (t < 1 / d) return n * t * t;
  if (t < 2 / d) {
    t -= 1.5f / d;
    return n * t * t + 0.75f;
  }
  if (t < 2.5f / d) {
    t -= 2.25f / d;
    return n * t * t + 0.9375f;
  }
  t -= 2.625f / d;
  return n * t * t + 0.984375f;
}

TweenHandle Tweens::to(const ObjectPtr& object, TweenDef def) {
  if (!object || object->removed()) return {};
  Running r;
  r.id = nextId_++;
  r.object = object;
  def.time = std::max(0, def.time);
  def.delay = std::max(0, def.delay);
  r.def = std::move(def);
  r.lastNow = clockNow(now_);
  r.startAt = r.lastNow + r.def.delay;
  if (r.def.delay == 0) {
    r.started = true;
    for (int i = 0; i < kProperties; ++i) r.from[i] = *property(*object, i);
  }
  tweens_.push_back(std::move(r));
  return TweenHandle{tweens_.back().id};
}

void Tweens::cancel(TweenHandle handle) {
  std::erase_if(tweens_, [&](const Running& r) { return r.id == handle.id; });
}

void Tweens::cancelAll(const DisplayObject* object) {
  std::erase_if(tweens_, [&](const Running& r) {
    auto o = r.object.lock();
    return !o || o.get() == object;
  });
}

void Tweens::pause(const std::string& tag) {
  if (tag.empty()) return;
  for (auto& r : tweens_)
    if (r.def.tag == tag) r.paused = true;
}

void Tweens::resume(const std::string& tag) {
  if (tag.empty()) return;
  for (auto& r : tweens_)
    if (r.def.tag == tag) r.paused = false;
}

bool Tweens::isRunning(TweenHandle handle) const {
  for (const auto& r : tweens_)
    if (r.id == handle.id) return true;
  return false;
}

void Tweens::update(double nowMs) {
  now_ = nowMs;
  struct Done {
    std::function<void(const ObjectPtr&)> fn;
    ObjectPtr object;
  };
  std::vector<Done> done;  // allocates only on frames where something completes

  // Values first, in creation order (the newest tween on a property wins); no game code runs in this loop.
  std::size_t keep = 0;
  for (std::size_t i = 0; i < tweens_.size(); ++i) {
    Running& r = tweens_[i];
    ObjectPtr o = r.object.lock();
    if (!o || o->removed()) continue;  // its object has gone: the tween ends without completing
    const double dt = nowMs - r.lastNow;
    r.lastNow = nowMs;
    bool finished = false;
    if (!r.paused && dt > 0) {
      r.elapsed += dt;
      if (!r.started && r.elapsed + 1e-6 >= r.def.delay) {
        r.started = true;
        for (int p = 0; p < kProperties; ++p) r.from[p] = *property(*o, p);
      }
    }
    if (r.started && !r.paused) {
      // The slack absorbs rounding in frame times: a tween of a whole number of frames ends on its last one.
      const double into = r.elapsed - r.def.delay + 1e-6;
      const float t = into >= r.def.time ? 1.0f : static_cast<float>(into / r.def.time);
      const float e = r.def.easing == Easing::OutBounce ? easeOutBounce(t) : t;
      for (int p = 0; p < kProperties; ++p) {
        const auto& to = target(r.def, p);
        if (!to) continue;
        *property(*o, p) = t >= 1.0f ? *to : r.from[p] + (*to - r.from[p]) * e;
      }
      finished = t >= 1.0f;
    }
    if (finished) {
      if (r.def.onComplete) done.push_back(Done{std::move(r.def.onComplete), std::move(o)});
      continue;
    }
    if (keep != i) tweens_[keep] = std::move(tweens_[i]);
    ++keep;
  }
  tweens_.resize(keep);

  // Completions after every value is set. One may remove another's object: that one then does not complete.
  for (auto& d : done) {
    if (d.object->removed()) continue;
    d.fn(d.object);
  }
}

}  // namespace engine
