#pragma once
// Bringing a built level to life and stopping it: the listener set, the countdown, the pause overlay, the controls.
#include "engine/scene.h"
#include "engine/timer.h"
#include "level/level_scene.h"

namespace game {

/// The level scene's show and hide handling.
void levelShow(const std::shared_ptr<LevelSceneState>& level, engine::Phase phase);
void levelHide(const std::shared_ptr<LevelSceneState>& level, engine::Phase phase);

/// Attaches and detaches the level listener set (frame update, the player's contact handlers, the controls, the
/// pause button, the slide-off strip, the key handler).
void addEventListeners(const std::shared_ptr<LevelSceneState>& level);
void removeEventListeners(const std::shared_ptr<LevelSceneState>& level);

/// The countdown's listener: shows the seconds left, makes the monsters jump, ends the level at time up.
void showTime(const std::shared_ptr<LevelSceneState>& level, const engine::TimerEvent& event);

/// The defeat callback, run when a level-ending sound of a failed level ends: removes "gameover" and moves to it.
void levelFailed(const LevelRef& level);

}  // namespace game
