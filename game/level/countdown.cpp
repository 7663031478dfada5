// The countdown: the seconds left, the monsters' jump every fourth tick, and time up.
#include <string>

#include "common/config.h"
#include "common/sounds.h"
#include "level/lifecycle.h"

namespace game {
namespace {

constexpr int kHintFadeTick = 6;
constexpr int kMonsterJumpEvery = 4;
constexpr float kMonsterJumpVelocity = -280;
// Time up comes at the last tick of every level's `totalTime`.
constexpr int kTimeUpTick = kLevelSeconds;

engine::TweenDef fadeTo(float alpha, int ms) {
  engine::TweenDef def;
  def.time = ms;
  def.alpha = alpha;
  return def;
}

void monsterJump(LevelSceneState& level) {
  if (!level.monsters) return;
  bool first = true;
  for (const engine::ObjectPtr& member : level.monsters->children()) {
    // Static members (spikes) keep still; parked monsters jump where they lie.
    if (engine::Body* body = member->body()) body->setLinearVelocity(0, kMonsterJumpVelocity);
    if (first && level.definition && level.definition->monsterJumpSound) playSFX("audio/jumpMonster.mp3");
    first = false;
  }
}

void timeUp(const std::shared_ptr<LevelSceneState>& level) {
  if (!endPlay(level, Ending::TimeUp)) return;
  auto& tweens = engine::rt().tweens();

  if (level->rectangle) {
    level->rectangle->isVisible = true;
    tweens.cancelAll(level->rectangle.get());  // a resume's fade-out must not undo the dim
    tweens.to(level->rectangle, fadeTo(0.6f, 500));
    if (level->definition && level->definition->timeUpRaisesRectangle && level->sceneGroup)
      level->sceneGroup->insert(level->rectangle);
  }
  if (level->timeText) {
    level->timeText->toFront();
    level->timeText->setText("time's up");
    engine::TweenDef grow;
    grow.time = 700;
    grow.xScale = 2;
    grow.yScale = 2;
    grow.x = cx();
    grow.y = cy() - 40;
    tweens.to(level->timeText, std::move(grow));
  }
  if (level->player) {
    level->player->setSequence("idle");
    level->player->play();
  }
}

}  // namespace

void showTime(const std::shared_ptr<LevelSceneState>& level, const engine::TimerEvent& event) {
  const int tick = event.count;
  // The last tick shows "time's up" straight away: 0 is never drawn.
  if (level->timeText && tick < kTimeUpTick)
    level->timeText->setText(std::to_string(level->totalTime - tick));

  if (level->dontTouch && tick == kHintFadeTick) engine::rt().tweens().to(level->dontTouch, fadeTo(0, 500));

  if (tick % kMonsterJumpEvery == 0) monsterJump(*level);

  if (tick == kTimeUpTick) timeUp(level);
}

void levelFailed(const LevelRef& level) {
  if (!isCurrentLevel(level)) return;
  auto& scenes = engine::rt().scenes();
  scenes.removeScene("gameover");
  scenes.gotoScene("gameover", engine::Effect::CrossFade, kSceneMoveMs);
}

}  // namespace game
