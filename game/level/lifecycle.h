#pragma once
// Bringing a built level to life and stopping it: the listener set, the countdown, the pause overlay,
// the controls.
#include "engine/runtime.h"
#include "engine/scene.h"
#include "engine/timer.h"
#include "level/level_scene.h"

namespace game {

/// The level scene's show and hide handling.
void levelShow(const std::shared_ptr<LevelSceneState>& level, engine::Phase phase);
void levelHide(const std::shared_ptr<LevelSceneState>& level, engine::Phase phase);

/// Attaches and detaches the level listener set (frame update, the player's contact handlers, the controls,
/// the pause button, the slide-off strip, the key handler). The set registers through the play's owner
/// (`playListeners`); the removal clears both directions and releases that owner, which also takes the pause
/// overlay's exit button.
void addEventListeners(const std::shared_ptr<LevelSceneState>& level);
void removeEventListeners(const std::shared_ptr<LevelSceneState>& level);

/// The owner through which the running play registers: the one made when play last started, or a fresh one
/// where play has stopped since.
engine::ListenerOwner& playListeners(LevelSceneState& level);

/// The four ways a play ends.
enum class Ending { TimeUp, Fall, Enemy, Exit };

/// Ends the play the one time it ends: cancels the countdown, stops play (but for a fall, which leaves the
/// listener set live so that the player can still be steered and the pause overlay opened), and starts the
/// ending's sound, heard whatever `soundOn` says, whose end leads to "gameover" or, for the exit, on to the
/// next screen with the unlock. What differs between the endings is a row of a table. Gives false, doing
/// nothing, when the play has ended already.
bool endPlay(const std::shared_ptr<LevelSceneState>& level, Ending how);

/// The countdown's listener: shows the seconds left, makes the monsters jump, ends the level at time up.
void showTime(const std::shared_ptr<LevelSceneState>& level, const engine::TimerEvent& event);

/// The defeat callback, run when a level-ending sound of a failed level ends: removes "gameover" and moves to
/// it. A level that is no longer the current scene (left by the back key or the overlay's exit) makes no
/// move.
void levelFailed(const LevelRef& level);

/// Whether `level` still exists and is the scene being shown (the target of a running move counts). A
/// level-ending sound's completion moves on only while this holds: once the player has left the level, the
/// choice is theirs.
bool isCurrentLevel(const LevelRef& level);

/// The name of the level's key listener in the runtime's key registry (the shell's handler has a name of its
/// own).
inline constexpr const char* kLevelKeyListener = "onKeyEvent";

/// The player controls (the touch handlers give whether the touch goes no further).
bool touchRight(const std::shared_ptr<LevelSceneState>& level, const engine::TouchEvent& event);
bool touchLeft(const std::shared_ptr<LevelSceneState>& level, const engine::TouchEvent& event);
bool touchUp(const std::shared_ptr<LevelSceneState>& level, const engine::TouchEvent& event);
/// The slide-off strip between the arrows: a finger moving over it clears both directions. Consumes every
/// phase.
bool handleSlideOff(const std::shared_ptr<LevelSceneState>& level, const engine::TouchEvent& event);
/// The level's key handler: the arrow keys; gives true only for "back" on "Android" and "WinPhone", which
/// keeps the system from acting on it (the shell's own handler still leaves the level).
bool onKeyEvent(const std::shared_ptr<LevelSceneState>& level, const engine::KeyEvent& event);

/// The pause overlay. `showSettings` on the pause button opens it; `resumeGame` closes it; `manageSounds` on
/// the four switches sets `soundOn` and `musicOn`; `exitGame` leaves for "menu" (and consumes every phase).
bool showSettings(const std::shared_ptr<LevelSceneState>& level, const engine::TouchEvent& event);
bool resumeGame(const std::shared_ptr<LevelSceneState>& level, const engine::TouchEvent& event);
bool manageSounds(const std::shared_ptr<LevelSceneState>& level, const engine::TouchEvent& event);
bool exitGame(const std::shared_ptr<LevelSceneState>& level, const engine::TouchEvent& event);

/// Wraps a level handler into a listener that holds the level weakly and does nothing once it has gone.
template <class Event, class Fn>
auto levelListener(const std::shared_ptr<LevelSceneState>& level, Fn fn) {
  return [ref = LevelRef(level), fn](const Event& event) -> bool {
    auto l = ref.lock();
    return l ? fn(l, event) : false;
  };
}

/// Registers level handler `fn` on `registry` under `name`, on behalf of `owner`: the scene's
/// (`level->listeners`), which goes when the scene is removed, also where the level's hide never ran, or the
/// play's (`playListeners`), which goes when play stops.
template <class Event, class Fn>
void addLevelListener(engine::Listeners<Event>& registry, std::string name, engine::ListenerOwner& owner,
                      const std::shared_ptr<LevelSceneState>& level, Fn fn) {
  registry.add(std::move(name), levelListener<Event>(level, fn), owner);
}

/// `addLevelListener` for a touch handler on one of the level's objects, where the level has it.
using LevelTouchHandler = bool (*)(const std::shared_ptr<LevelSceneState>&, const engine::TouchEvent&);
inline void addLevelTouch(const engine::ObjectPtr& object, const char* name, engine::ListenerOwner& owner,
                          const std::shared_ptr<LevelSceneState>& level, LevelTouchHandler handler) {
  if (object) addLevelListener(object->touch, name, owner, level, handler);
}

}  // namespace game
