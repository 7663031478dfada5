#pragma once
// What the levels and the title screen's demonstration share: the player and its pickup effects, the screen
// shake, a broken brick's debris and the items' bob. Each caller brings its own view and world.
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "engine/display.h"
#include "engine/physics.h"

namespace game {

/// The player's box: 20 wide and 62 high, its centre 1 right of the feet and half the frame (31.5) above
/// them.
inline constexpr engine::BoxShape kPlayerBox{10, 31, 1, -31.5f, 0};
/// The player's size after a cake and after a juice.
inline constexpr float kBigScale = 1.3f, kSmallScale = 0.7f;

/// The pickup effects' frames.
inline constexpr engine::FrameGrid kEffectGrid{150, 104, 7};

/// Loads the pickup effects' sheets (pink for the cake, yellow for the juice) and their one sequence, then
/// the player's sheet and its sequences "idle", "running" and "jumping", into `state`'s fields of those
/// names.
template <class State>
void loadSprites(State& state) {
  state.pinkSheet = engine::newImageSheet("images/effectPink.png", kEffectGrid);
  state.yellowSheet = engine::newImageSheet("images/effectYellow.png", kEffectGrid);
  state.sequencesEffect = {{"effectAnimation", 1, 7, 400, 1}};
  state.playerSheet = engine::newImageSheet("images/player.png", {44, 63, 10});
  state.sequenceData = {{"idle", 1, 1, 0, 0}, {"running", 2, 8, 460, 0}, {"jumping", 10, 1, 0, 0}};
}

/// The player's sprite in `view`, anchored at its feet at (x, y).
std::shared_ptr<engine::Sprite> newPlayer(const engine::GroupPtr& view, const engine::SheetPtr& sheet,
                                          const std::vector<engine::SequenceData>& sequences, float x,
                                          float y);
/// The player's dynamic body (`kPlayerBox`, no bounce, gravity scale 2.4), with `friction` where given and
/// the world's default otherwise. False when the world refuses it.
bool addPlayerBody(engine::PhysicsWorld& world, const engine::ObjectPtr& player,
                   std::optional<float> friction = std::nullopt);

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
