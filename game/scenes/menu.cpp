// The title screen and its demonstration: the player is set running once and is then moved only by the
// physics world and the contact rules below.
#include "scenes/menu.h"

#include <iostream>
#include <string>

#include "common/config.h"
#include "common/console.h"
#include "common/sounds.h"
#include "engine/tween.h"
#include "level/actors.h"
#include "level/make_layout_object.h"
#include "level/tags.h"

namespace game {
namespace {

constexpr const char* kEat = "audio/eat.mp3";
constexpr const char* kBreak = "audio/breakBlock.mp3";

constexpr float kStartX = -110, kStartY = 145;
constexpr float kRunSpeed = 100;

constexpr int kResizeMs = 100;
// The brick rule: only right of this x, with these margins from above and from below.
constexpr float kBreakMinX = 90;
constexpr float kLandMargin = 5, kHeadMargin = 16;
constexpr float kShake = 2;
constexpr std::pair<int, int> kDebrisSpread{20, 45};
constexpr float kBreakLift = -190;
// The jump that an effect's end gives while the player is left of this x.
constexpr float kJumpMaxX = 200;
constexpr float kJumpSpeed = -300;

// The demonstration's layout: the scenery, the ground and the bricks under the player, the items over it.
std::vector<LayoutEntry> underThePlayer() {
  using namespace layout;
  return {
      palm("palm3.png", 410, 200),
      palm("palm1.png", 160, 195).Mirrored(),
      ground("groundYellow.png", layout::cx, 290),
      barrel("barrel1.png", 110, 240),
      sand("sand1.png", 430, 250),
      sand("sand1.png", 155, 250),
      blockRunX(6, "block.png", -125, 170),
      blockRunX(3, "block.png", 480, 170),
  };
}
// The cake hangs still in the air; the juice bobs.
std::vector<LayoutEntry> overThePlayer() {
  using namespace layout;
  return {
      cake("cake.png", 95, 130).G(0),
      juice("juice.png", 460, 220),
  };
}

/// Makes the rows of a layout straight in the view, keeping the ground, the bricks and the items.
void build(TitleSceneState& s, ObjectBuild& objects, const std::vector<LayoutEntry>& rows) {
  for (const LayoutEntry& row : rows) {
    ++objects.row;
    for (const LayoutEntry& one : expandRun(row)) {
      auto object =
          std::static_pointer_cast<engine::Image>(makeObject(objects, one, s.sceneGroup, LevelGroup::scene));
      switch (*one.kind) {
        case LevelObjectKind::ground:
          s.ground = object;
          break;
        case LevelObjectKind::block:
          s.bricks.push_back(object);
          break;
        case LevelObjectKind::cake:
          s.cake = object;
          break;
        case LevelObjectKind::juice:
          s.juice = object;
          break;
        default:
          break;
      }
    }
  }
}

void scaleTo(const engine::ObjectPtr& object, float xScale, float yScale) {
  engine::TweenDef def;
  def.time = kResizeMs;
  def.xScale = xScale;
  def.yScale = yScale;
  engine::rt().tweens().to(object, std::move(def));
}

void setSequence(engine::Sprite& sprite, const char* name) {
  sprite.setSequence(name);
  sprite.play();
}

void setVelocity(engine::DisplayObject& object, float vx, float vy) {
  if (object.body()) object.body()->setLinearVelocity(vx, vy);
}

void eat(const std::shared_ptr<TitleSceneState>& title, const engine::ObjectPtr& item, bool big) {
  TitleSceneState& s = *title;
  auto effect = engine::newSprite(nullptr, big ? s.pinkSheet : s.yellowSheet, s.sequencesEffect);
  effect->x = item->x;
  effect->y = item->y;
  setSequence(*effect, "effectAnimation");
  if (big) {
    s.playerBig = true;
    scaleTo(s.player, kBigScale, kBigScale);
  } else {
    scaleTo(s.player, -kSmallScale, kSmallScale);
    setVelocity(*s.player, 0, 0);
    setSequence(*s.player, "idle");
  }
  s.effect = effect;
  effect->spriteEvents.add(kEffectListener,
                           [ref = std::weak_ptr<TitleSceneState>(title)](const engine::SpriteEvent& e) {
                             effectFinished(ref, e);
                             return false;
                           });
  playSFX(kEat);
  item->removeSelf();
}

bool breaks(const TitleSceneState& s, const engine::DisplayObject& brick) {
  if (!s.playerBig || !(s.player->x > kBreakMinX)) return false;
  const engine::Bounds p = s.player->contentBounds();
  const engine::Bounds b = brick.contentBounds();
  return p.yMax < b.yMin + kLandMargin || b.yMax < p.yMin + kHeadMargin;
}

void breakBrick(TitleSceneState& s, const engine::ObjectPtr& brick) {
  shakeScreen(s.sceneGroup, kShake);
  spawnDebris(s.sceneGroup, *s.physics, brick->x, brick->y, kDebrisSpread);
  setVelocity(*s.player, 0, kBreakLift);
  brick->removeSelf();
  playSFX(kBreak);
  consoleLine("jump it");
}

}  // namespace

void onLocalCollision(const std::shared_ptr<TitleSceneState>& title, const engine::CollisionEvent& event) {
  if (event.phase != engine::ContactPhase::Began || !event.other || event.other->removed()) return;
  const ObjectTags* t = tagsOf(event.other.get());
  if (!t) return;
  TitleSceneState& s = *title;
  if (t->isItem()) {
    if (t->isBig || t->isSmall) eat(title, event.other, t->isBig);
  } else if (t->isGround && !s.jumped) {
    s.player->xScale = -kBigScale;
    setVelocity(*s.player, -kRunSpeed, 0);
    setSequence(*s.player, "running");
    s.jumped = true;
    consoleLine("jump jumped");
  } else if (t->is(LevelObjectKind::block)) {
    if (breaks(s, *event.other)) breakBrick(s, event.other);
  }
}

void onPreCollision(const engine::PreCollisionEvent& event) {
  const ObjectTags* t = tagsOf(event.other);
  if (event.contact && t && t->isItem()) event.contact->setEnabled(false);
}

void effectFinished(const std::weak_ptr<TitleSceneState>& title, const engine::SpriteEvent& event) {
  const engine::ObjectPtr sprite = event.target;
  if (!sprite) return;
  auto s = title.lock();
  const bool leaving = !s || s->playButtonClicked;
  if (!leaving && event.phase != "ended") return;
  // The sprite that sent the event goes, not the latest one: two effects within 400 ms must both go.
  sprite->removeSelf();
  if (s && s->effect == sprite) s->effect.reset();
  if (leaving) return;
  if (s->player->x < kJumpMaxX && s->player->body()) {
    setVelocity(*s->player, 0, kJumpSpeed);
    setSequence(*s->player, "jumping");
  }
}

void enterFrame(const std::shared_ptr<TitleSceneState>& title) {
  engine::Sprite& p = *title->player;
  // The unscaled width: the bounds stay -22 and the content width + 22 at every size.
  const float half = p.width / 2;
  if (p.x < -half)
    p.x = cw() + half;
  else if (p.x > cw() + half)
    p.x = -half;
}

bool startGame(const std::shared_ptr<TitleSceneState>& title, const engine::TouchEvent& event) {
  if (event.phase != engine::TouchPhase::Ended) return false;
  engine::Runtime& runtime = engine::rt();
  title->player->collision.remove(kMenuCollisionListener);
  title->player->preCollision.remove(kMenuPreCollisionListener);
  runtime.enterFrame.remove(kMenuFrameListener);
  runtime.ads().hide("banner");
  title->playButtonClicked = true;
  playSFX(kTouchSound);
  runtime.scenes().removeScene("levelselect");
  runtime.scenes().gotoScene("levelselect", engine::Effect::CrossFade, kSceneMoveMs);
  return true;
}

void Menu::create() {
  auto title = std::make_shared<TitleSceneState>();
  state_ = title;
  TitleSceneState& s = *title;

  // 1. View and world.
  s.sceneGroup = view();
  tags(*s.sceneGroup).field = "sceneGroup";
  s.physics = &physics();
  s.physics->start();
  // 2. Music.
  playgameMusic(music1);
  // 3. Flags.
  s.jumped = s.playerBig = s.playButtonClicked = false;

  // 4. Background and title, then scenery, ground and bricks.
  const engine::GroupPtr& v = s.sceneGroup;
  tagged(engine::newImage(v, "images/bg1.jpg", cx(), cy()), "bg");
  tagged(engine::newImage(v, "images/title.png", cx() + 5, 65), "title");
  ObjectBuild objects("menu", s.physics);
  build(s, objects, underThePlayer());

  // 5. Effect sheets and the player's.
  loadSprites(s);

  // 6. The player, running right.
  s.player = tagged(newPlayer(v, s.playerSheet, s.sequenceData, kStartX, kStartY), "player");
  s.offsetPlayersParams = kPlayerBox;
  // The runner is pushed once and then left to the physics: with the world's default friction it would stop
  // on the first bricks, at the screen's left edge, before it reaches the cake.
  if (!addPlayerBody(*s.physics, s.player, 0.0f))
    throw engine::FatalError("menu: the physics world refused a body");
  setSequence(*s.player, "running");
  setVelocity(*s.player, kRunSpeed, 0);

  // 7. The items.
  build(s, objects, overThePlayer());
  // 8. Bob.
  loopObject(s.juice);

  // 9. Play button; its listener waits for the show.
  s.playButton = tagged(engine::newImage(v, "images/nextLevelButton.png", cx(), 180), "playButton");

  // 10. Banner.
  engine::rt().ads().show("banner");
}

void Menu::show(engine::Phase phase) {
  consoleLine(std::string("menu\tshow ") + (phase == engine::Phase::Will ? "will" : "did"));
  physics().start();
  if (phase != engine::Phase::Did || !state_) return;
  const std::weak_ptr<TitleSceneState> ref = state_;
  engine::ListenerOwner& owner = *listenerOwner();
  state_->player->collision.add(
      kMenuCollisionListener,
      [ref](const engine::CollisionEvent& e) {
        if (auto s = ref.lock()) onLocalCollision(s, e);
        return false;
      },
      owner);
  state_->player->preCollision.add(
      kMenuPreCollisionListener,
      [](const engine::PreCollisionEvent& e) {
        onPreCollision(e);
        return false;
      },
      owner);
  engine::rt().enterFrame.add(
      kMenuFrameListener,
      [ref](const engine::FrameEvent&) {
        if (auto s = ref.lock()) enterFrame(s);
        return false;
      },
      owner);
  state_->playButton->touch.add(
      kMenuPlayListener,
      [ref](const engine::TouchEvent& e) {
        auto s = ref.lock();
        return s ? startGame(s, e) : false;
      },
      owner);
}

void Menu::hide(engine::Phase phase) {
  engine::Runtime& runtime = engine::rt();
  if (phase == engine::Phase::Did) {
    runtime.scenes().removeScene("menu");
    return;
  }
  if (state_) {
    state_->player->collision.remove(kMenuCollisionListener);
    state_->player->preCollision.remove(kMenuPreCollisionListener);
    state_->playButton->touch.remove(kMenuPlayListener);
  }
  runtime.enterFrame.remove(kMenuFrameListener);
  physics().stop();
}

void Menu::destroy() {
  state_.reset();
}

}  // namespace game
