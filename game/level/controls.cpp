// The player controls: the arrow buttons, the jump button, the slide-off strip and the arrow keys. They only
// set the movement flags, the facing and the jump velocity; the frame update does the walking.
#include "common/sounds.h"
#include "level/actors.h"
#include "level/lifecycle.h"
#include "level/tags.h"

namespace game {
namespace {

struct SizeValues {
  float scale;
  float jumpVelocity;
};

// Tested in this order: big, small, normal.
SizeValues sizeValues(const LevelSceneState& level) {
  if (level.playerBig) return {kBigScale, -310};
  if (level.playerSmall) return {kSmallScale, -390};
  return {1, -350};
}

void faceRight(LevelSceneState& level) {
  level.flipped = false;
  if (level.player) level.player->xScale = sizeValues(level).scale;
}

void faceLeft(LevelSceneState& level) {
  level.flipped = true;
  if (level.player) level.player->xScale = -sizeValues(level).scale;
}

void jump(LevelSceneState& level) {
  if (!level.player) return;
  const ObjectTags* t = tagsOf(level.player.get());
  if (!t || t->grounded <= 0) return;
  if (engine::Body* body = level.player->body()) body->setLinearVelocity(0, sizeValues(level).jumpVelocity);
  playSFX("audio/jump.mp3");
}

}  // namespace

bool touchRight(const std::shared_ptr<LevelSceneState>& level, const engine::TouchEvent& event) {
  switch (event.phase) {
    case engine::TouchPhase::Began:
      level->rightKey = true;
      faceRight(*level);
      break;
    case engine::TouchPhase::Ended:
    case engine::TouchPhase::Cancelled:
      level->rightKey = false;
      break;
    case engine::TouchPhase::Moved:
      break;
  }
  return false;
}

bool touchLeft(const std::shared_ptr<LevelSceneState>& level, const engine::TouchEvent& event) {
  switch (event.phase) {
    case engine::TouchPhase::Began:
      level->leftKey = true;
      faceLeft(*level);
      break;
    case engine::TouchPhase::Ended:
    case engine::TouchPhase::Cancelled:
      level->leftKey = false;
      break;
    case engine::TouchPhase::Moved:
      break;
  }
  return false;
}

bool touchUp(const std::shared_ptr<LevelSceneState>& level, const engine::TouchEvent& event) {
  if (event.phase == engine::TouchPhase::Began) jump(*level);
  return false;
}

bool handleSlideOff(const std::shared_ptr<LevelSceneState>& level, const engine::TouchEvent& event) {
  // No control keeps hold of a touch, so a finger sliding off an arrow never sends it "ended"; the strip
  // between the arrows stops the player instead.
  if (event.phase == engine::TouchPhase::Moved) {
    level->rightKey = false;
    level->leftKey = false;
  }
  return true;
}

bool onKeyEvent(const std::shared_ptr<LevelSceneState>& level, const engine::KeyEvent& event) {
  const bool down = event.phase == "down";
  if (event.keyName == "back") {
    const std::string& platform = engine::rt().system().platformName();
    return platform == "Android" || platform == "WinPhone";
  }
  if (event.keyName == "right") {
    if (down) {
      level->rightKey = true;
      faceRight(*level);
    } else {
      level->rightKey = false;
    }
  } else if (event.keyName == "left") {
    if (down) {
      level->leftKey = true;
      faceLeft(*level);
    } else {
      level->leftKey = false;
    }
  } else if (event.keyName == "up") {
    // The press jumps; the release does nothing, or one keystroke would jump twice.
    if (down) jump(*level);
  }
  return false;
}

}  // namespace game
