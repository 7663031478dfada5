// The pause overlay: freezing and resuming play, the sound and music switches, the way back to the
// title screen.
#include "common/config.h"
#include "common/sounds.h"
#include "level/actors.h"
#include "level/lifecycle.h"
#include "level/tags.h"

namespace game {
namespace {

// Each move of an overlay object replaces the one still running on it: tweens of one property all set it each
// frame, so an older, longer drop would otherwise bring a button back after it has been sent away.
void moveY(const ImagePtr& object, float y, int ms) {
  if (!object) return;
  auto& tweens = engine::rt().tweens();
  tweens.cancelAll(object.get());
  engine::TweenDef def;
  def.time = ms;
  def.y = y;
  def.easing = engine::Easing::OutBounce;
  tweens.to(object, std::move(def));
}

void fadeRectangle(LevelSceneState& level, float alpha) {
  if (!level.rectangle) return;
  auto& tweens = engine::rt().tweens();
  tweens.cancelAll(level.rectangle.get());
  engine::TweenDef def;
  def.time = 500;
  def.alpha = alpha;
  tweens.to(level.rectangle, std::move(def));
}

// A switch set at once: its drop, if still running, must not carry it back.
void placeY(const ImagePtr& object, float y) {
  if (!object) return;
  engine::rt().tweens().cancelAll(object.get());
  object->y = y;
}

const ImagePtr& shownSoundButton(const LevelSceneState& level) {
  return soundOn ? level.buttonSoundOn : level.buttonSoundOff;
}
const ImagePtr& shownMusicButton(const LevelSceneState& level) {
  return musicOn ? level.buttonMusicOn : level.buttonMusicOff;
}

// Play has just stopped: the exit button goes with the next stop, through a fresh play owner.
void wireOverlay(const std::shared_ptr<LevelSceneState>& level) {
  engine::ListenerOwner& scene = *level->listeners;
  addLevelTouch(level->buttonResume, "resumeGame", scene, level, resumeGame);
  addLevelTouch(level->buttonExit, "exitGame", playListeners(*level), level, exitGame);
  for (const ImagePtr* button :
       {&level->buttonMusicOn, &level->buttonMusicOff, &level->buttonSoundOn, &level->buttonSoundOff})
    addLevelTouch(*button, "manageSounds", scene, level, manageSounds);
}

// The switch's name tag; the button itself where it carries none.
std::string switchName(const LevelSceneState& level, const engine::DisplayObject* target) {
  if (const ObjectTags* t = tagsOf(target); t && !t->name.empty()) return t->name;
  if (target == level.buttonMusicOn.get()) return "musicOn";
  if (target == level.buttonMusicOff.get()) return "musicOff";
  if (target == level.buttonSoundOn.get()) return "soundOn";
  if (target == level.buttonSoundOff.get()) return "soundOff";
  return {};
}

}  // namespace

bool showSettings(const std::shared_ptr<LevelSceneState>& level, const engine::TouchEvent& event) {
  const bool onRelease = level->definition && level->definition->pauseOnRelease;
  if (event.phase != (onRelease ? engine::TouchPhase::Ended : engine::TouchPhase::Began)) return false;

  playSFX(kTouchSound);

  moveY(level->buttonExit, 235, 600);
  moveY(level->buttonResume, 180, 600);
  moveY(level->pauseBg, cy(), 600);
  moveY(shownSoundButton(*level), cy() - 40, 600);
  moveY(shownMusicButton(*level), cy() - 40, 600);

  if (level->rectangle) level->rectangle->isVisible = true;
  fadeRectangle(*level, 0.6f);

  // The buttons above anything put into the view during play; the panel and the dim keep their places.
  for (const ImagePtr* button : {&level->buttonResume, &level->buttonExit, &level->buttonMusicOn,
                                 &level->buttonMusicOff, &level->buttonSoundOff, &level->buttonSoundOn})
    if (*button) (*button)->toFront();

  if (level->physics) level->physics->pause();
  if (level->player) level->player->pause();
  engine::rt().tweens().pause(kItemTweenTag);
  engine::rt().timers().pause(level->timeTimer);

  removeEventListeners(level);
  wireOverlay(level);
  level->overlayOpen = true;
  return false;
}

bool resumeGame(const std::shared_ptr<LevelSceneState>& level, const engine::TouchEvent& event) {
  const bool clickAnyPhase = level->definition && level->definition->resumeClickAnyPhase;
  if (clickAnyPhase) playSFX(kTouchSound);
  if (event.phase != engine::TouchPhase::Began) return false;

  moveY(level->buttonExit, -350, 400);
  moveY(level->buttonResume, -300, 400);
  if (!clickAnyPhase) playSFX(kTouchSound);
  moveY(level->pauseBg, -400, 600);
  moveY(shownSoundButton(*level), -420, 600);
  moveY(shownMusicButton(*level), -420, 600);

  if (level->physics) level->physics->start();
  if (level->player) level->player->play();
  engine::rt().tweens().resume(kItemTweenTag);
  engine::rt().timers().resume(level->timeTimer);

  addEventListeners(level);
  fadeRectangle(*level, 0);

  if (level->buttonResume) level->buttonResume->touch.remove("resumeGame");
  level->overlayOpen = false;
  return false;
}

bool manageSounds(const std::shared_ptr<LevelSceneState>& level, const engine::TouchEvent& event) {
  if (event.phase != engine::TouchPhase::Began) return false;
  // Before anything changes: switching sound off is heard, switching it on is not.
  playSFX(kTouchSound);

  const float shown = cy() - 40, parked = -50;
  const std::string name = switchName(*level, event.target);
  if (name == "musicOn") {
    setMusicVolume(0);
    placeY(level->buttonMusicOff, shown);
    placeY(level->buttonMusicOn, parked);
    musicOn = false;
  } else if (name == "musicOff") {
    setMusicVolume(1);
    placeY(level->buttonMusicOff, parked);
    placeY(level->buttonMusicOn, shown);
    musicOn = true;
  } else if (name == "soundOn") {
    placeY(level->buttonSoundOff, shown);
    placeY(level->buttonSoundOn, parked);
    soundOn = false;
  } else if (name == "soundOff") {
    placeY(level->buttonSoundOn, shown);
    placeY(level->buttonSoundOff, parked);
    soundOn = true;
  }
  return false;
}

bool exitGame(const std::shared_ptr<LevelSceneState>& level, const engine::TouchEvent& event) {
  // It stays registered after a resume, and on its way up it passes where the resume button was: a finger
  // lifted a few frames after it touched resume must not leave the level.
  if (event.phase == engine::TouchPhase::Ended && level->overlayOpen) {
    playSFX(kTouchSound);
    // "menu" builds itself afresh on every entry; the level's hide stops and removes the level.
    engine::rt().scenes().gotoScene("menu", engine::Effect::CrossFade, 500);
  }
  return true;
}

}  // namespace game
