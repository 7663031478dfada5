// The level's frame update: walking, the wrap across the side edges, the fall, rotation holds, the snakes'
// patrol, the exit lighting up and the player's animation, in this order once per frame.
#include "common/config.h"
#include "common/sounds.h"
#include "engine/runtime.h"
#include "level/lifecycle.h"
#include "level/rules.h"
#include "level/tags.h"

namespace game {
namespace {

constexpr float kSnakeSpeed = 80;  // content units per second: the patrol does not follow the frame rate
constexpr float kExitBodySize = 5;

void walk(LevelSceneState& level) {
  engine::Sprite& player = *level.player;
  const float step = level.playerBig     ? level.bigSpeed
                     : level.playerSmall ? level.smallSpeed
                                         : level.normalSpeed;
  // Right wins when both are held. Walking moves the position; the body's velocity is left alone.
  if (level.rightKey) {
    player.x += step;
  } else if (level.leftKey) {
    player.x -= step;
  } else if (engine::Body* body = player.body()) {
    const auto [vx, vy] = body->linearVelocity();
    body->setLinearVelocity(0, vy);
  }
}

void wrap(LevelSceneState& level) {
  engine::Sprite& player = *level.player;
  // The unscaled frame: a big player wraps at the same bounds, a part of it still showing at the edge.
  const float half = player.width / 2;
  if (player.x < -half)
    player.x = cw() + half;
  else if (player.x > cw() + half)
    player.x = -half;
}

void fall(const std::shared_ptr<LevelSceneState>& level) {
  // The listeners stay: the player can still be steered and the pause overlay opened while the sound plays.
  if (level->player->y > ch()) endPlay(level, Ending::Fall);
}

void holdAgainstRotation(const engine::GroupPtr& group) {
  if (!group) return;
  for (const engine::ObjectPtr& member : group->children())
    if (engine::Body* body = member->body()) body->setFixedRotation(true);
}

void holdRotations(LevelSceneState& level) {
  if (engine::Body* body = level.player->body()) body->setFixedRotation(true);
  holdAgainstRotation(level.monsters);
  if (level.definition && level.definition->snakeFixedRotation) holdAgainstRotation(level.snakes);
}

void patrol(LevelSceneState& level) {
  if (!level.snakes) return;
  const float beat =
      static_cast<float>(level.definition ? level.definition->beatWidth : LevelRules{}.beatWidth);
  for (const engine::ObjectPtr& snake : level.snakes->children()) {
    ObjectTags& t = tags(*snake);
    // Drive by the direction held before this frame's turn.
    if (engine::Body* body = snake->body())
      body->setLinearVelocity(t.goingRight ? kSnakeSpeed : -kSnakeSpeed, 0);
    snake->xScale = t.goingRight ? -1 : 1;
    if (snake->x <= t.xPos)
      t.goingRight = true;
    else if (snake->x > t.xPos + beat)
      t.goingRight = false;
    if (snake->x < t.xPos)
      snake->x = t.xPos;
    else if (snake->x > t.xPos + beat)
      snake->x = t.xPos + beat;
  }
}

void lightExit(LevelSceneState& level) {
  if (level.exitCreated || !level.items || level.items->numChildren() > 0 || !level.exit) return;
  if (level.collect) level.collect->isVisible = false;
  if (level.goToExit) level.goToExit->isVisible = true;
  level.exit->alpha = 1;
  level.exitCreated = true;
  level.sceneGroup->insert(level.exit);

  // In the view, so that it goes with the level; not drawn.
  level.exitBody =
      engine::newRect(level.sceneGroup, level.exit->x, level.exit->y, kExitBodySize, kExitBodySize);
  level.exitBody->isVisible = false;
  ObjectTags& t = tags(*level.exitBody);
  t.field = "exitBody";
  t.group = toString(LevelGroup::scene);
  t.name = "exit";
  engine::BodyDef def;
  def.type = engine::BodyType::Static;
  def.density = 0;
  def.isSensor = true;
  if (level.physics) level.physics->addBody(level.exitBody, def);
}

void animate(LevelSceneState& level) {
  engine::Sprite& player = *level.player;
  const std::string current = player.sequence();
  if (tags(player).grounded > 0) {
    if (level.rightKey || level.leftKey) {
      // A running cycle is not restarted while it plays.
      if (current != "running") {
        player.setSequence("running");
        player.play();
      }
    } else {
      player.setSequence("idle");
      player.play();
    }
  } else {
    player.setSequence("jumping");
    player.play();
  }
}

}  // namespace

void onEnter(const std::shared_ptr<LevelSceneState>& level) {
  if (!level->player) return;
  walk(*level);
  wrap(*level);
  fall(level);
  holdRotations(*level);
  patrol(*level);
  lightExit(*level);
  animate(*level);
}

}  // namespace game
