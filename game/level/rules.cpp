// The player's contact rules: one-way ground and platforms, the grounded count, bricks, items, enemies, the
// exit, and the win's move on.
#include "level/rules.h"

#include <algorithm>
#include <string>

#include "common/config.h"
#include "common/mydata.h"
#include "common/sounds.h"
#include "engine/runtime.h"
#include "level/actors.h"
#include "level/lifecycle.h"
#include "level/tags.h"

namespace game {
namespace {

// Margins of the position tests, content units.
constexpr float kOneWayMargin = 2;
constexpr float kSurfaceMargin = 5;
constexpr float kWallMargin = 11;
// A landing this far left of the screen, or at its right edge or beyond, is silent (the wrap's overlap).
constexpr float kLandingLeftEdge = -10;

constexpr int kSizeTweenMs = 100;
constexpr int kHintFadeMs = 500;
constexpr int kSmallBodyDelayMs = 10;
// Half width 7, half height 12, centred 1 right of the feet and one frame height above them.
constexpr float kSmallBoxHalfWidth = 7, kSmallBoxHalfHeight = 12, kSmallBoxX = 1;
constexpr float kBreakBounceVelocity = -240;

constexpr const char* kEffectSequence = "effectAnimation";
constexpr const char* kEffectListener = "effectFinished";

/// The edges every position test compares: displayed bounds in content coordinates.
struct Edges {
  float top, bottom;
};

Edges edgesOf(const engine::DisplayObject& object) {
  const engine::Bounds b = object.contentBounds();
  return {b.yMin, b.yMax};
}

/// The player is on top of `other` within `margin`: its feet less than `margin` below the other's top.
bool onTop(const Edges& player, const Edges& other, float margin) {
  return player.bottom < other.top + margin;
}

int& grounded(LevelSceneState& level) {
  return tags(*level.player).grounded;
}

void raiseCount(LevelSceneState& level) {
  ++grounded(level);
}

void lowerCount(LevelSceneState& level) {
  int& count = grounded(level);
  if (count > 0) --count;
}

void fadeOut(const ImagePtr& hint) {
  engine::TweenDef def;
  def.time = kHintFadeMs;
  def.alpha = 0;
  engine::rt().tweens().to(hint, std::move(def));
}

// ---- Ground, platforms and walls

void landing(LevelSceneState& level) {
  const engine::Sprite& player = *level.player;
  if (!level.playerSmall && player.x > kLandingLeftEdge && player.x < cw() &&
      player.sequence() == "jumping") {
    playSFX("audio/jumpOnGround.mp3");
    // The shake does not ask the sound switch.
    if (level.playerBig) shakeScreen(level.sceneGroup, level.shake);
  }
  raiseCount(level);
}

// ---- Bricks

void breakBlock(LevelSceneState& level, const engine::ObjectPtr& block) {
  // Level 2's hint fades at the first break only.
  if (level.cakeHelp && level.cakeHelp->alpha == 1) fadeOut(level.cakeHelp);
  shakeScreen(level.sceneGroup, level.shake);
  const auto spread = level.definition ? level.definition->debrisSpread : LevelRules{}.debrisSpread;
  if (level.physics) spawnDebris(level.sceneGroup, *level.physics, block->x, block->y, spread);
  block->removeSelf();
  playSFX("audio/breakBlock.mp3");
  if (engine::Body* body = level.player->body()) {
    const auto [vx, vy] = body->linearVelocity();
    body->setLinearVelocity(vx, kBreakBounceVelocity);
  }
}

void blockRule(LevelSceneState& level, const engine::ObjectPtr& block, const Edges& player,
               const Edges& brick) {
  const float headMargin =
      static_cast<float>(level.definition ? level.definition->headMargin : LevelRules{}.headMargin);
  const bool fromAbove = onTop(player, brick, kSurfaceMargin);
  const bool fromBelow = brick.bottom < player.top + headMargin;
  if (level.playerBig && (fromAbove || fromBelow))
    breakBlock(level, block);
  else if (fromAbove)
    raiseCount(level);
}

// ---- Items

void sizeTween(LevelSceneState& level, float scale) {
  engine::TweenDef def;
  def.time = kSizeTweenMs;
  def.yScale = scale;
  // The facing at the moment of eating: a turn during the tween does not change its target.
  def.xScale = level.flipped ? -scale : scale;
  engine::rt().tweens().to(level.player, std::move(def));
}

/// The small body box where the level asks for it. The runtime keeps one body per object and refuses a
/// second, with a console line, so the player keeps its normal box (which is what the layouts are played
/// with). The box is noted as the player's only if a body was given.
void requestSmallBody(const std::shared_ptr<LevelSceneState>& level) {
  engine::rt().timers().performWithDelay(kSmallBodyDelayMs, [ref =
                                                                 LevelRef(level)](const engine::TimerEvent&) {
    auto l = ref.lock();
    if (!l || !l->player || l->player->removed() || !l->physics || !l->physics->exists()) return;
    const engine::BoxShape box{kSmallBoxHalfWidth, kSmallBoxHalfHeight, kSmallBoxX, -l->player->height, 0};
    engine::BodyDef def;
    def.type = engine::BodyType::Dynamic;
    def.bounce = 0;
    def.box = box;
    if (l->physics->addBody(l->player, def)) l->offsetPlayersParams = box;
  });
}

void eatCake(LevelSceneState& level) {
  level.cakeCollected = true;
  level.playerSmall = false;
  level.playerBig = true;
  sizeTween(level, kBigScale);
}

void eatJuice(const std::shared_ptr<LevelSceneState>& level) {
  // Level 3's hints.
  if (level->icecreamHelp && level->icecreamHelp->alpha == 1) fadeOut(level->icecreamHelp);
  if (level->smallArrow && !level->cakeCollected) {
    level->smallArrow->isVisible = true;
    playSFX("audio/failSound.mp3");
  }
  level->playerSmall = true;
  level->playerBig = false;
  sizeTween(*level, kSmallScale);
  if (level->definition && level->definition->smallBody) requestSmallBody(level);
}

void itemRule(const std::shared_ptr<LevelSceneState>& level, const engine::ObjectPtr& item,
              const ObjectTags& kind) {
  const bool icecream = kind.icecream;
  const bool cake = !icecream && kind.isBig;
  const bool juice = !icecream && !cake && kind.isSmall;

  // Drawn on the top level: the shake, the pause and the level's removal leave it playing.
  level->effect =
      engine::newSprite(nullptr, juice ? level->yellowSheet : level->pinkSheet, level->sequencesEffect);
  level->effect->x = item->x;
  level->effect->y = item->y;
  level->effect->setSequence(kEffectSequence);
  level->effect->play();

  if (cake) eatCake(*level);
  if (juice) eatJuice(level);

  level->effect->spriteEvents.add(kEffectListener, effectFinished);
  playSFX("audio/eat.mp3");
  item->removeSelf();
}

// ---- Endings

void exitRule(const std::shared_ptr<LevelSceneState>& level) {
  if (!endPlay(level, Ending::Exit)) return;
  engine::Sprite& player = *level->player;
  player.setSequence("jumping");
  player.play();
  if (engine::Body* body = player.body()) {
    body->setLinearVelocity(0, 0);
    body->setGravityScale(0);
  }
  // The feet half the unscaled frame below the exit's centre: a normal player ends centred on it.
  engine::TweenDef glide;
  glide.time = 200;
  glide.x = level->exit->x;
  glide.y = level->exit->y + player.height / 2;
  engine::rt().tweens().to(level->player, std::move(glide));
}

void began(const std::shared_ptr<LevelSceneState>& level, const engine::ObjectPtr& other,
           const ObjectTags& t) {
  const Edges player = edgesOf(*level->player);
  const Edges target = edgesOf(*other);
  if (t.isGround && onTop(player, target, kSurfaceMargin)) {
    landing(*level);
  } else if (t.is(LevelObjectKind::wall) && onTop(player, target, kWallMargin)) {
    raiseCount(*level);
  } else if (t.is(LevelObjectKind::block)) {
    blockRule(*level, other, player, target);
  } else if (t.isItem()) {
    itemRule(level, other, t);
  } else if (t.isEnemy()) {
    // One ending per play: a touch while falling, or a second enemy, changes nothing.
    endPlay(level, Ending::Enemy);
  } else if (t.name == "exit") {
    exitRule(level);
  }
}

void ended(LevelSceneState& level, const engine::DisplayObject& other, const ObjectTags& t) {
  const Edges player = edgesOf(*level.player);
  const Edges target = edgesOf(other);
  if ((t.isGround || t.is(LevelObjectKind::block)) && onTop(player, target, kSurfaceMargin))
    lowerCount(level);
  else if (t.is(LevelObjectKind::wall) && onTop(player, target, kWallMargin))
    lowerCount(level);
}

}  // namespace

void onPreCollision(const std::shared_ptr<LevelSceneState>& level, const engine::PreCollisionEvent& event) {
  if (!event.contact || !level->player) return;
  const ObjectTags* t = tagsOf(event.other);
  if (!t || !t->isGround) return;
  event.contact->setEnabled(onTop(edgesOf(*level->player), edgesOf(*event.other), kOneWayMargin));
}

void onLocalCollision(const std::shared_ptr<LevelSceneState>& level, const engine::CollisionEvent& event) {
  if (!level->player || !event.other || event.other->removed()) return;
  // Untagged bodies (debris) match no rule.
  const ObjectTags* t = tagsOf(event.other.get());
  if (!t) return;
  if (event.phase == engine::ContactPhase::Began)
    began(level, event.other, *t);
  else
    ended(*level, *event.other, *t);
}

bool effectFinished(const engine::SpriteEvent& event) {
  if (event.phase == "ended" && event.target) event.target->removeSelf();
  return false;
}

namespace {

void raiseUnlock(int level) {
  const int next = std::min(level, kLevelCount);
  if (settingInt("unlockedLevels", 1) < next) setSettingInt("unlockedLevels", next);
}

}  // namespace

void levelDone(const LevelRef& ref) {
  // A level left before its win sound ended makes no move: the win sound keeps its unlock (keepWin).
  if (!isCurrentLevel(ref)) return;
  const int levelNumber = ref.lock()->levelNumber;
  auto& scenes = engine::rt().scenes();
  if (levelNumber >= kLevelCount) {
    scenes.removeScene("TheEnd");
    scenes.gotoScene("TheEnd", engine::Effect::CrossFade, kSceneMoveMs);
    return;
  }
  scenes.removeScene("nextlevel");
  // Builds "nextlevel" before it returns; its create raises `currentLevel` and saves.
  scenes.gotoScene("nextlevel", engine::Effect::CrossFade, kSceneMoveMs);
  // So the unlock reaches the file with the next save.
  raiseUnlock(settingInt("currentLevel", 1));
}

void keepWin(int levelNumber) {
  // The play is over: `currentLevel` belongs to whatever the player has done since, be it the same level
  // chosen again.
  if (levelNumber < kLevelCount) raiseUnlock(levelNumber + 1);
}

}  // namespace game
