#pragma once
// What the levels and the title screen's demonstration share: the screen shake, a broken brick's debris and
// the items' bob. Each caller brings its own view and world.
#include <utility>

#include "engine/display.h"
#include "engine/physics.h"

namespace game {

/// One screen shake of `view`: five ticks 60 ms apart by random whole amounts within `amplitude`, back at
/// rest on the fifth. Shared by the levels and the title screen's demonstration. Each tick vibrates the
/// device; nothing pauses or cancels a shake, and a tick that comes due after `view` has been removed does
/// nothing.
void shakeScreen(const engine::GroupPtr& view, float amplitude);

/// The five debris pieces of a broken brick at (x, y), appended to `view` at once and launched 10 ms later in
/// `world` (sensor bodies, gravity scale 2) with horizontal speeds from `spread` (low, high). `world` must be
/// the world of the scene that owns `view`: the launch reaches it only while the pieces are still on the
/// display and the world exists, so a launch due after the scene was left or its world stopped does nothing.
void spawnDebris(const engine::GroupPtr& view, engine::PhysicsWorld& world, float x, float y,
                 std::pair<int, int> spread);

/// Starts the bob of one item: up 7 units from its `itemPos` in 400 ms, then `objectDown`, under the tween
/// tag "itemTrans". The tweens hold the item weakly and end with it.
void loopObject(const engine::ObjectPtr& item);
/// The bob's second half: back to `itemPos` in 400 ms, then `loopObject` again.
void objectDown(const engine::ObjectPtr& item);

/// The tween tag of every item's bob and of level 3's arrow, paused and resumed by the pause overlay.
inline constexpr const char* kItemTweenTag = "itemTrans";

}  // namespace game
