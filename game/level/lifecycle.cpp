// The level listener set and the level scene's show and hide: play starts once the level is on screen and
// stops before it leaves.
#include "level/lifecycle.h"

#include "common/sounds.h"
#include "level/rules.h"

namespace game {
namespace {

template <class Object>
void removeTouch(const std::shared_ptr<Object>& object, const char* name) {
  if (object) object->touch.remove(name);
}

struct EndingRow {
  const char* sound;
  bool keepsPlay;  ///< the listener set stays live while the sound plays
  bool won;        ///< the sound's end moves on to the next screen instead of "gameover"
};

// By `Ending`.
constexpr EndingRow kEndings[] = {
    {"audio/failSound.mp3", false, false},
    {"audio/fallSound.mp3", true, false},
    {"audio/hurt.mp3", false, false},
    {"audio/winSound.mp3", false, true},
};

void afterEnding(const LevelRef& ref, int levelNumber, bool won) {
  if (!won)
    levelFailed(ref);
  else if (isCurrentLevel(ref))
    levelDone(ref);
  else
    keepWin(levelNumber);
}

}  // namespace

bool endPlay(const std::shared_ptr<LevelSceneState>& level, Ending how) {
  if (level->ended) return false;
  const EndingRow& row = kEndings[static_cast<int>(how)];
  level->ended = true;
  if (how == Ending::Fall) level->failed = true;
  engine::rt().timers().cancel(level->timeTimer);
  if (!row.keepsPlay) removeEventListeners(level);
  playEndingSound(row.sound, [ref = LevelRef(level), n = level->levelNumber, won = row.won] {
    afterEnding(ref, n, won);
  });
  return true;
}

engine::ListenerOwner& playListeners(LevelSceneState& level) {
  if (!level.play || level.play->released()) level.play = std::make_unique<engine::ListenerOwner>();
  return *level.play;
}

void addEventListeners(const std::shared_ptr<LevelSceneState>& level) {
  auto& runtime = engine::rt();
  engine::ListenerOwner& play = playListeners(*level);
  addLevelListener(runtime.enterFrame, "onEnter", play, level, [](const auto& l, const auto&) {
    onEnter(l);
    return false;
  });
  if (level->player) {
    addLevelListener(level->player->preCollision, "onPreCollision", play, level,
                     [](const auto& l, const auto& e) {
                       onPreCollision(l, e);
                       return false;
                     });
    addLevelListener(level->player->collision, "onLocalCollision", play, level,
                     [](const auto& l, const auto& e) {
                       onLocalCollision(l, e);
                       return false;
                     });
  }
  addLevelTouch(level->rightButton, "touchRight", play, level, touchRight);
  addLevelTouch(level->leftButton, "touchLeft", play, level, touchLeft);
  addLevelTouch(level->upButton, "touchUp", play, level, touchUp);
  addLevelTouch(level->buttonSettings, "showSettings", play, level, showSettings);
  addLevelTouch(level->slideOffSensor, "handleSlideOff", play, level, handleSlideOff);
  // A lambda, not the bare name: the shell has an `onKeyEvent` of its own.
  addLevelListener(runtime.keys, kLevelKeyListener, play, level,
                   [](const auto& l, const auto& e) { return onKeyEvent(l, e); });
}

void removeEventListeners(const std::shared_ptr<LevelSceneState>& level) {
  level->rightKey = false;
  level->leftKey = false;
  if (level->play) level->play->release();
}

void levelShow(const std::shared_ptr<LevelSceneState>& level, engine::Phase phase) {
  if (phase != engine::Phase::Did) return;  // during the move in the level stands as it was built
  auto& runtime = engine::rt();
  if (level->physics) level->physics->start();
  runtime.timers().resume(level->timeTimer);
  runtime.setMultitouch(true);
  addEventListeners(level);
  playgameMusic(music1);
}

void levelHide(const std::shared_ptr<LevelSceneState>& level, engine::Phase phase) {
  auto& runtime = engine::rt();
  if (phase == engine::Phase::Will) {
    if (level->physics) level->physics->stop();
    runtime.timers().cancel(level->timeTimer);
    removeEventListeners(level);
    // The overlay's own handlers too: a touch on it while the level moves out must not start play again.
    removeTouch(level->buttonResume, "resumeGame");
    for (const ImagePtr* button :
         {&level->buttonMusicOn, &level->buttonMusicOff, &level->buttonSoundOn, &level->buttonSoundOff})
      removeTouch(*button, "manageSounds");
    return;
  }
  // Off screen: the level removes itself, so the next entry builds it afresh.
  runtime.scenes().removeScene("level" + std::to_string(level->levelNumber));
}

bool isCurrentLevel(const LevelRef& ref) {
  auto level = ref.lock();
  if (!level || !engine::Runtime::exists()) return false;
  auto* current = dynamic_cast<LevelScene*>(engine::rt().scenes().currentScene());
  return current && current->state().get() == level.get();
}

}  // namespace game
