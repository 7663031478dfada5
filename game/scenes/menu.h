#pragma once
// The title screen "menu": the title over a beach, the play button, and a demonstration that nobody steers.
#include <memory>
#include <vector>

#include "engine/display.h"
#include "engine/physics.h"
#include "engine/runtime.h"
#include "engine/scene.h"

namespace game {

/// The title screen's own state, made by its create handler and gone with the scene. Listeners, tweens and
/// sprite events reach it through a std::weak_ptr.
struct TitleSceneState {
  engine::GroupPtr sceneGroup;              ///< the scene's view; the screen shake moves it
  engine::PhysicsWorld* physics = nullptr;  ///< the scene's own world

  std::shared_ptr<engine::Sprite> player;
  bool playerBig = false;
  bool jumped = false;  ///< set by the first ground contact: later ones change nothing
  bool playButtonClicked = false;
  /// The pickup effect made last, drawn on the top level above every scene; null once removed.
  std::shared_ptr<engine::Sprite> effect;

  engine::SheetPtr pinkSheet, yellowSheet;
  std::vector<engine::SequenceData> sequencesEffect;
  engine::SheetPtr playerSheet;
  std::vector<engine::SequenceData> sequenceData;
  engine::BoxShape offsetPlayersParams;
  std::shared_ptr<engine::Image> playButton;

  // The set-up's bodies, kept so that the demonstration can be followed (and tested) object by object.
  std::shared_ptr<engine::Image> ground, cake, juice;
  std::vector<std::shared_ptr<engine::Image>> bricks;  ///< six at the left, then three at the right
};

/// The scene "menu". It removes itself once it has gone off screen, so every entry builds it afresh: the
/// demonstration starts over, the music is asked to play and the banner is shown.
class Menu : public engine::Scene {
 public:
  /// The set-up: starts the world and the music, makes the objects, sets the player running, shows the
  /// banner. Attaches no listener.
  void create() override;
  /// Both phases start the world (a level's hide stops only its own); once on screen, attaches the contact
  /// rules, the wrap and the play button.
  void show(engine::Phase phase) override;
  /// Before the move: detaches everything and stops the world. After it: removes "menu".
  void hide(engine::Phase phase) override;
  void destroy() override;

  const std::shared_ptr<TitleSceneState>& state() const { return state_; }

 private:
  std::shared_ptr<TitleSceneState> state_;
};

/// Listener names, in their registries.
inline constexpr const char* kMenuFrameListener = "menu.enterFrame";
inline constexpr const char* kMenuCollisionListener = "onLocalCollision";
inline constexpr const char* kMenuPreCollisionListener = "onPreCollision";
inline constexpr const char* kMenuPlayListener = "startGame";
inline constexpr const char* kEffectListener = "effectFinished";

/// The demonstration's contact rules, on the beginning of a contact only: an item is eaten, the first ground
/// contact turns the player back, and the big player breaks a brick right of x 90 from above or below.
void onLocalCollision(const std::shared_ptr<TitleSceneState>& title, const engine::CollisionEvent& event);
/// The player's pre-contact decision: its contacts with items are not solid. The contact rules eat the item
/// after the step, so a solid contact would first have braked the runner against it.
void onPreCollision(const engine::PreCollisionEvent& event);
/// An effect sprite's events: its end removes it and, left of x 200, makes the player jump. Once play has
/// been pressed, any event removes the sprite that sent it. With the title screen gone, the sprite still
/// goes.
void effectFinished(const std::weak_ptr<TitleSceneState>& title, const engine::SpriteEvent& event);
/// The frame listener: wraps the player at the content area's sides.
void enterFrame(const std::shared_ptr<TitleSceneState>& title);
/// The play button, on the touch phase "ended": hides the banner, clicks, and moves to a fresh level select.
bool startGame(const std::shared_ptr<TitleSceneState>& title, const engine::TouchEvent& event);

}  // namespace game
