#pragma once
// Delivering touches to the objects under them (engine-internal).
#include <optional>

#include "engine/runtime.h"

namespace engine::detail {

/// Hit-tests one touch phase: the current scene's view and the top level, topmost first, until a handler
/// returns true. With multitouch off, `held` is the one finger being delivered.
void deliverTouch(Runtime& rt, std::optional<int>& held, TouchEvent e);

}  // namespace engine::detail
