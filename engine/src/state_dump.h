#pragma once
// The state dump's view of the display list (engine-internal).
#include <nlohmann/json.hpp>

#include "engine/display.h"

namespace engine::detail {

/// Appends `o` and everything under it to `out`, parents before children; `parent` is the index of the
/// entry of `o`'s parent, -1 for none.
void dumpTree(const DisplayObject& o, int parent, nlohmann::json& out);

}  // namespace engine::detail
