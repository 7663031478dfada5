#pragma once
// What the level-complete, game-over and final screens share: their home button and the way they are
// wired while on screen.
#include <memory>
#include <string>

#include "engine/display.h"
#include "engine/runtime.h"

namespace game {

/// The home button of the three result screens, on the touch phase "ended": removes "menu", moves to it with
/// a cross-fade of 333 ms, then plays the click.
bool goToMenu(const engine::TouchEvent& event);

/// Removes `scene` and moves to it with a cross-fade of 333 ms, so that it is built afresh.
void moveAfresh(const std::string& scene);

/// An image in `view` at (x, y) named `field` in the state dump.
std::shared_ptr<engine::Image> screenImage(const engine::GroupPtr& view, const char* field,
                                           const std::string& path, float x, float y);

}  // namespace game
