// The one level scene type: create builds the level, show and hide hand over to the lifecycle.
#include "level/level_scene.h"

#include "engine/runtime.h"
#include "level/construction.h"
#include "level/level.h"
#include "level/lifecycle.h"

namespace game {

LevelScene::LevelScene(int levelNumber) : levelNumber_(levelNumber) {}

void LevelScene::create() {
  state_ = buildLevel(*this, levelNumber_, levelDefinition(levelNumber_));
}

void LevelScene::show(engine::Phase phase) {
  if (state_) levelShow(state_, phase);
}

void LevelScene::hide(engine::Phase phase) {
  if (state_) levelHide(state_, phase);
}

void LevelScene::destroy() {
  if (!state_) return;
  // A level removed without its hide (a test, a tool) must not leave its countdown or its play behind, also
  // where someone still holds its state.
  if (engine::Runtime::exists()) engine::rt().timers().cancel(state_->timeTimer);
  if (state_->play) state_->play->release();
  state_.reset();
}

}  // namespace game
