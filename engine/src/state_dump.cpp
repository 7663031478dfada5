// The state dump: the display list as JSON.
#include "state_dump.h"

#include "engine/physics.h"

namespace engine::detail {

namespace {

// Without a default case, compilers can warn when a new type lacks a name; the final return covers
// values outside the enum.
const char* typeName(DisplayObject::Type t) {
  switch (t) {
    case DisplayObject::Type::Group:
      return "group";
    case DisplayObject::Type::Image:
      return "image";
    case DisplayObject::Type::Rect:
      return "rect";
    case DisplayObject::Type::Text:
      return "text";
    case DisplayObject::Type::Sprite:
      return "sprite";
  }
  return "group";
}

}  // namespace

// Appends the object and then its descendants to one flat array, each parent before its children.
// A group at index 0 holding two images gives entries 0, 1 and 2 with parents null, 0 and 0.
void dumpTree(const DisplayObject& o, int parent, nlohmann::json& out) {
  nlohmann::json e = nlohmann::json::object();
  e["type"] = typeName(o.type());
  // The casts are unchecked, so type() must match the object's real class.
  switch (o.type()) {
    case DisplayObject::Type::Image:
      e["image"] = static_cast<const Image&>(o).path();
      break;
    case DisplayObject::Type::Sprite: {
      const auto& s = static_cast<const Sprite&>(o);
      e["image"] = s.sheet()->path();
      e["sequence"] = s.sequence();
      e["frame"] = s.frame();
      break;
    }
    case DisplayObject::Type::Text:
      e["text"] = static_cast<const Text&>(o).text();
      break;
    default:
      break;
  }
  e["x"] = o.x;
  e["y"] = o.y;
  e["width"] = o.width;
  e["height"] = o.height;
  e["xScale"] = o.xScale;
  e["yScale"] = o.yScale;
  e["rotation"] = o.rotation;
  e["alpha"] = o.alpha;
  e["visible"] = o.isVisible;
  e["parent"] = parent < 0 ? nlohmann::json(nullptr) : nlohmann::json(parent);
  // These two keys are left out when there is nothing to dump, so readers must test for them.
  if (o.game) e["game"] = o.game->dump();
  if (o.body()) e["body"] = o.body()->dump();
  // Taken before the push, the size is this entry's own index, which its children record as
  // parent.
  const int index = static_cast<int>(out.size());
  out.push_back(std::move(e));
  if (o.type() == DisplayObject::Type::Group)
    for (const auto& child : static_cast<const Group&>(o).children()) dumpTree(*child, index, out);
}

}  // namespace engine::detail
