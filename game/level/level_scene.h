#pragma once
// The one level scene type: every level is this scene built from its definition.
#include <memory>
#include <string>
#include <vector>

#include "engine/display.h"
#include "engine/physics.h"
#include "engine/scene.h"
#include "engine/timer.h"
#include "levels/level_definition.h"

namespace game {

using ImagePtr = std::shared_ptr<engine::Image>;
using RectPtr = std::shared_ptr<engine::Rect>;
using TextPtr = std::shared_ptr<engine::Text>;
using SpritePtr = std::shared_ptr<engine::Sprite>;

/// The seconds of every level's countdown.
inline constexpr int kLevelSeconds = 40;

/// The state of one running level, built by the level scene's create handler and gone with the scene. Timers,
/// tweens and listeners reach it through a std::weak_ptr, so none of them touches a level that has been
/// removed.
struct LevelSceneState {
  int levelNumber = 0;
  const LevelDefinition* definition = nullptr;
  std::string sceneName;  ///< "level" followed by `levelNumber`
  /// The scene's listener owner: the listeners of the level that are not play's (the pause overlay's resume
  /// button and switches) register through it (`addLevelListener`), so none outlives the scene.
  std::shared_ptr<engine::ListenerOwner> listeners;
  /// The owner of the running play's registrations: the level listener set, and the pause overlay's exit
  /// button, which the next stop takes away too. Made afresh when play starts again after a stop
  /// (`playListeners`); stopping play is its release, and the scene's destroy releases it as well.
  std::unique_ptr<engine::ListenerOwner> play;
  engine::PhysicsWorld* physics = nullptr;  ///< the scene's world

  engine::GroupPtr sceneGroup;

  float shake = 2;
  float smallSpeed = 2.5f, normalSpeed = 2, bigSpeed = 1.8f;
  int totalTime = kLevelSeconds;
  bool playerSmall = false, playerBig = false, flipped = false;
  bool rightKey = false, leftKey = false;
  bool failed = false, exitCreated = false, cakeCollected = false;
  /// Set once the play has ended (fall, enemy, exit, time up): no rule starts a second ending.
  bool ended = false;
  /// The pause overlay is open: from `showSettings` to `resumeGame`.
  bool overlayOpen = false;

  engine::TimerHandle timeTimer;
  TextPtr timeText;
  ImagePtr clock, bg;
  RectPtr rectangle;
  ImagePtr exit;
  RectPtr exitBody;

  engine::GroupPtr platforms, blocks, items, monsters, snakes;  ///< monsters and snakes may be null
  ImagePtr collect, goToExit, cakeHelp, icecreamHelp, smallArrow, dontTouch;  ///< hints; null where absent

  engine::FrameGrid effectOptions;
  engine::SheetPtr pinkSheet, yellowSheet;
  std::vector<engine::SequenceData> sequencesEffect;
  SpritePtr effect;  ///< the pickup effect made last

  engine::SheetPtr playerSheet;
  std::vector<engine::SequenceData> sequenceData;
  SpritePtr player;
  engine::BoxShape offsetPlayersParams;

  ImagePtr rightButton, leftButton, upButton;
  RectPtr slideOffSensor;
  ImagePtr buttonSettings, pauseBg, buttonExit, buttonResume;
  ImagePtr buttonSoundOn, buttonSoundOff, buttonMusicOn, buttonMusicOff;
};

/// The level scene "level" followed by its number.
class LevelScene : public engine::Scene {
 public:
  explicit LevelScene(int levelNumber);
  void create() override;
  void show(engine::Phase phase) override;
  void hide(engine::Phase phase) override;
  void destroy() override;

  int levelNumber() const { return levelNumber_; }
  const std::shared_ptr<LevelSceneState>& state() const { return state_; }

 private:
  int levelNumber_;
  std::shared_ptr<LevelSceneState> state_;
};

/// The running level's state reached from a weak handle; null once the level is gone.
using LevelRef = std::weak_ptr<LevelSceneState>;

}  // namespace game
