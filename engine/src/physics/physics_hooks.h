#pragma once
// What the display list needs of the physics module (engine-internal).

namespace engine {
class DisplayObject;
}

namespace engine::detail {

/// Destroys the object's body, if it has one: at once outside a physics step, or after the running step's
/// contact events when called during one (the body then takes part in nothing more). The object's `body()` is
/// null once the body is gone.
void destroyBodyOf(DisplayObject& object);

}  // namespace engine::detail
