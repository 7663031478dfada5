#pragma once
// Geometry and bookkeeping of the display list shared by the runtime and the renderer (engine-internal).
#include <vector>

#include "engine/display.h"

namespace engine::detail {

/// A 2D affine map: x' = a x + c y + tx, y' = b x + d y + ty.
struct Affine {
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
  void apply(float x, float y, float* ox, float* oy) const {
    *ox = a * x + c * y + tx;
    *oy = b * x + d * y + ty;
  }
  /// This map after `inner`: (*this)(inner(p)).
  Affine operator*(const Affine& inner) const;
  /// False when the map cannot be inverted (a zero scale).
  bool invert(Affine* out) const;
};

/// The object's own map from its coordinates to its parent's: position, rotation, scale, and for a group
/// placed by its contents the shift that puts its anchor on its position.
Affine localTransform(const DisplayObject& object);
/// The map from the object's coordinates to content coordinates (every parent's map applied).
Affine worldTransform(const DisplayObject& object);
/// The box of a leaf object in its own coordinates (anchor applied, unscaled).
Bounds localBox(const DisplayObject& object);
/// Whether the content point lies on the object: inside its box for leaves, inside the box of the contents
/// for groups.
bool containsPoint(const DisplayObject& object, float x, float y);

/// Advances every playing sprite that is still on display, in creation order.
void advanceSprites(double nowMs);
/// Sprites alive now.
std::size_t liveSpriteCount();

}  // namespace engine::detail
