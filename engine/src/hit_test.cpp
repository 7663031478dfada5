// Touches: which objects lie under a finger, and which of them takes it.
#include "hit_test.h"

#include <vector>

#include "display_internal.h"

namespace engine::detail {

namespace {

// The touchable objects under the point, topmost first: a group's children come before the group itself.
void collectHits(const ObjectPtr& o, float x, float y, std::vector<ObjectPtr>& out) {
  if (o->type() == DisplayObject::Type::Group && o->isVisible) {
    const auto& children = static_cast<const Group&>(*o).children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) collectHits(*it, x, y, out);
  }
  if (!o->touch.empty() && (o->isVisible || o->isHitTestable) && containsPoint(*o, x, y)) out.push_back(o);
}

}  // namespace

void deliverTouch(Runtime& rt, std::optional<int>& held, TouchEvent e) {
  const bool lifting = e.phase == TouchPhase::Ended || e.phase == TouchPhase::Cancelled;
  if (!rt.multitouch()) {
    if (e.phase == TouchPhase::Began) {
      if (held) return;  // another finger is down
      held = e.id;
    } else if (!held || *held != e.id) {
      return;
    }
  }
  if (lifting && held && *held == e.id) held.reset();
  SceneManager& scenes = rt.scenes();
  if (scenes.isMoving()) return;

  std::vector<ObjectPtr> hits;
  const GroupPtr& stage = rt.stage();
  const auto& top = stage->children();
  for (auto it = top.rbegin(); it != top.rend(); ++it) {
    if (*it == scenes.layer()) {
      Scene* current = scenes.currentScene();
      if (current && scenes.layer()->isVisible) collectHits(current->view(), e.x, e.y, hits);
    } else {
      collectHits(*it, e.x, e.y, hits);
    }
  }
  for (const ObjectPtr& o : hits) {
    if (o->removed() || o->touch.empty()) continue;  // an earlier handler took it away
    e.target = o.get();
    if (o->touch.dispatch(e, true)) break;
  }
}

}  // namespace engine::detail
