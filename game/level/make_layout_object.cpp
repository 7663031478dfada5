// The sixteen kinds of layout object and how one entry becomes its object.
#include "level/make_layout_object.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <string>
#include <string_view>

#include "common/config.h"
#include "engine/runtime.h"
#include "level/tags.h"

namespace game {
namespace {

// Turns one row of a level's layout into a display object with its tags and, for solid kinds, its
// physics body. Both makers check the row first, so a bad one throws before anything is created,
// then share one routine whose step order matters. One maker finds the parent from the kind and
// stores hints in the level state; the other takes parent and group from its caller. Neither reads
// a row's repeat count or step, so a repeated row has to be expanded into single ones beforehand.
constexpr const char* kImageFolder = "images/";

/// What a kind fixes: its images, its body (if any) and its group.
struct KindRules {
  // The list does not own its array, which lives as long as the KindRules it was braced into. That
  // is why the rows are statics and are handed out by pointer.
  std::initializer_list<std::string_view> images;
  bool hasBody = false;
  engine::BodyType bodyType = engine::BodyType::Static;
  // Empty leaves the default of `engine::BodyDef` in place, which differs from an explicit 0.
  std::optional<float> density{}, friction{};
  float bounce = 0;
};

// Gives a pointer to a row that lives until the program ends, or null for a value outside the
// enumeration, which `checkedRules` reports as an error.
const KindRules* rulesOf(LevelObjectKind kind) {
  using engine::BodyType;
  static const KindRules ground{{"groundYellow.png"}, true, BodyType::Static, 0.5f, 0.0f, 0};
  static const KindRules platform{
      {"yellow2.png", "yellow25.png", "yellow3.png", "yellow32.png", "yellow35.png", "yellow4.png",
       "yellow6.png", "yellow62.png", "yellow7.png", "yellow72.png", "yellow8.png", "yellowLong.png"},
      true,
      BodyType::Static,
      0.5f,
      0.0f,
      0};
  static const KindRules block{{"block.png"}, true, BodyType::Static, {}, {}, 0};
  // The one kind with a bounce. No entry field can override it, unlike density and friction.
  static const KindRules wall{{"blockYellow6.jpg"}, true, BodyType::Static, {}, {}, 1};
  static const KindRules icecream{{"icecream1.png"}, true, BodyType::Dynamic, {}, {}, 0};
  static const KindRules cake{{"cake.png"}, true, BodyType::Dynamic, {}, {}, 0};
  static const KindRules juice{{"juice.png"}, true, BodyType::Dynamic, {}, {}, 0};
  static const KindRules monster{{"monsterJumping.png"}, true, BodyType::Dynamic, {}, {}, 0};
  static const KindRules snake{{"snake.png"}, true, BodyType::Dynamic, {}, {}, 0};
  static const KindRules spike{{"spike.png"}, true, BodyType::Static, {}, {}, 0};
  // From here on the kinds have no body, so an entry's density, friction, sensor and gravity scale
  // have no effect on them.
  static const KindRules tree{{"tree1.png", "tree2.png"}};
  static const KindRules palm{{"palm1.png", "palm2.png", "palm3.png", "palm4.png"}};
  static const KindRules sand{{"sand1.png", "sand2.png", "sand3.png"}};
  static const KindRules sign{{"up.png", "right.png"}};
  static const KindRules barrel{{"barrel1.png"}};
  static const KindRules hint{
      {"collect.png", "goToExit.png", "cakeHelp.png", "icecreamHelp.png", "smallArrow.png", "dontTouch.png"}};
  switch (kind) {
    case LevelObjectKind::ground:
      return &ground;
    case LevelObjectKind::platform:
      return &platform;
    case LevelObjectKind::block:
      return &block;
    case LevelObjectKind::wall:
      return &wall;
    case LevelObjectKind::icecream:
      return &icecream;
    case LevelObjectKind::cake:
      return &cake;
    case LevelObjectKind::juice:
      return &juice;
    case LevelObjectKind::monster:
      return &monster;
    case LevelObjectKind::snake:
      return &snake;
    case LevelObjectKind::spike:
      return &spike;
    case LevelObjectKind::tree:
      return &tree;
    case LevelObjectKind::palm:
      return &palm;
    case LevelObjectKind::sand:
      return &sand;
    case LevelObjectKind::sign:
      return &sign;
    case LevelObjectKind::barrel:
      return &barrel;
    case LevelObjectKind::hint:
      return &hint;
  }
  return nullptr;
}

/// The state field that keeps a hint, by its image.
ImagePtr LevelSceneState::*hintField(std::string_view image) {
  if (image == "collect.png") return &LevelSceneState::collect;
  if (image == "goToExit.png") return &LevelSceneState::goToExit;
  if (image == "cakeHelp.png") return &LevelSceneState::cakeHelp;
  if (image == "icecreamHelp.png") return &LevelSceneState::icecreamHelp;
  if (image == "smallArrow.png") return &LevelSceneState::smallArrow;
  if (image == "dontTouch.png") return &LevelSceneState::dontTouch;
  // A hint image listed in `rulesOf` but not here would still be made and shown, yet no state
  // field would keep it. Add new hints in both places.
  return nullptr;
}

[[noreturn]] void fail(const ObjectBuild& build, const std::string& what) {
  throw engine::FatalError(build.where + ", row " + std::to_string(build.row) + ": " + what);
}

// Monsters and snakes share one sheet per kind and level build, made before the first of them.
const engine::SheetPtr& monsterSheet(ObjectBuild& build) {
  if (!build.monsterSheet) {
    build.monsterSheet = engine::newImageSheet("images/monsterJumping.png", {42, 50, 6});
    // Filled together with the sheet, so the sequences may be read only after this function has
    // run for the build.
    build.monsterSequences = {{"idle", 1, 6, 900, 0}};
  }
  return build.monsterSheet;
}
const engine::SheetPtr& snakeSheet(ObjectBuild& build) {
  if (!build.snakeSheet) {
    build.snakeSheet = engine::newImageSheet("images/snake.png", {40, 41, 3});
    build.snakeSequences = {{"moving", 1, 3, 500, 0}};
  }
  return build.snakeSheet;
}

/// The rules of the entry's kind, once the entry is known to be an object of a kind that has its image.
const KindRules& checkedRules(const ObjectBuild& build, const LayoutEntry& entry) {
  // The order counts: the kind is dereferenced only once known to be set, and an unknown one is
  // reported by number before `toString` is asked for its name.
  if (!entry.kind) fail(build, "a group entry is no object");
  const LevelObjectKind kind = *entry.kind;
  const KindRules* rules = rulesOf(kind);
  if (!rules) fail(build, "no object kind " + std::to_string(static_cast<int>(kind)));
  // The whole name must match, case included and without the folder: "cake.png" passes for a cake,
  // "images/cake.png" does not.
  if (std::find(rules->images.begin(), rules->images.end(), entry.image) == rules->images.end())
    fail(build, std::string("no image \"") + entry.image + "\" for kind " + toString(kind));
  return *rules;
}

/// `makeObject` for an entry `checkedRules` has passed.
engine::ObjectPtr makeChecked(ObjectBuild& build, const LayoutEntry& entry, const KindRules& rules,
                              const engine::GroupPtr& parent, LevelGroup group) {
  const LevelObjectKind kind = *entry.kind;
  const char* kindName = toString(kind);
  // 1. The display object, made in its parent: nothing else enters the parent in between.
  engine::ObjectPtr object;
  // Kept beside `object`, which takes over the ownership, because the sprite still has to be
  // started after sizing.
  engine::Sprite* sprite = nullptr;
  if (kind == LevelObjectKind::monster || kind == LevelObjectKind::snake) {
    const bool isMonster = kind == LevelObjectKind::monster;
    // Has to precede `newSprite`, since this call also sets the sequences passed there.
    const engine::SheetPtr& sheet = isMonster ? monsterSheet(build) : snakeSheet(build);
    auto s = engine::newSprite(parent, sheet, isMonster ? build.monsterSequences : build.snakeSequences);
    sprite = s.get();
    object = std::move(s);
  } else {
    object = engine::newImage(parent, kImageFolder + entry.image);
  }

  // 2. Place.
  const float x = static_cast<float>(entry.x.eval(cx(), cy(), cw(), ch(), vw()));
  const float y = static_cast<float>(entry.y.eval(cx(), cy(), cw(), ch(), vw()));
  object->x = x;
  object->y = y;
  // 3. Size, before the body takes it.
  if (entry.width) object->width = static_cast<float>(*entry.width);
  if (entry.height) object->height = static_cast<float>(*entry.height);
  // 4. Enemies animate from creation on.
  if (sprite) sprite->play();
  // 5. Mirror.
  if (entry.mirrored) object->xScale = -1;

  // 6. Tags, before anything moves: an item's rest height is its creation height.
  ObjectTags& t = tags(*object);
  t.kind = kind;
  t.group = toString(group);
  switch (kind) {
    case LevelObjectKind::ground:
    case LevelObjectKind::platform:
      t.isGround = true;
      break;
    case LevelObjectKind::icecream:
    case LevelObjectKind::cake:
    case LevelObjectKind::juice:
      // Exactly one of the three flags comes out true: a cake gets `isBig` alone.
      t.icecream = kind == LevelObjectKind::icecream;
      t.isBig = kind == LevelObjectKind::cake;
      t.isSmall = kind == LevelObjectKind::juice;
      t.itemPos = y;
      break;
    case LevelObjectKind::snake:
      // The left end of the patrol in the frame update. Without an entry value it is the snake's
      // own place; a snake placed at 60 with `xPos` 100 is moved to 100 by its first patrol step.
      t.xPos = entry.xPos ? static_cast<float>(*entry.xPos) : x;
      t.goingRight = true;
      break;
    default:
      break;
  }

  // 7. Body: the object's own rectangle at its size now; the entry's density and friction win over
  // the kind's.
  if (rules.hasBody) {
    engine::BodyDef def;
    def.type = rules.bodyType;
    // With a kind density of 0.5 and an entry density of 2 the body gets 2; with neither, the
    // default stays.
    if (rules.density) def.density = *rules.density;
    if (rules.friction) def.friction = *rules.friction;
    if (entry.density) def.density = static_cast<float>(*entry.density);
    if (entry.friction) def.friction = static_cast<float>(*entry.friction);
    def.bounce = rules.bounce;
    if (!build.physics || !build.physics->addBody(object, def))
      fail(build,
           std::string("the physics world refused the body of ") + kindName + " \"" + entry.image + "\"");
    // 8. Sensor and gravity scale.
    if (entry.sensor) object->body()->setSensor(true);
    // Acts on the finished body, so it can only follow a successful `addBody`.
    if (entry.gravityScale) object->body()->setGravityScale(static_cast<float>(*entry.gravityScale));
  }

  // 9. Hide.
  if (entry.hidden) object->isVisible = false;
  return object;
}

}  // namespace

// Null means either the scene itself, which has no field here, or a group the level has not made.
engine::GroupPtr groupObject(const LevelSceneState& level, LevelGroup group) {
  switch (group) {
    case LevelGroup::platforms:
      return level.platforms;
    case LevelGroup::blocks:
      return level.blocks;
    case LevelGroup::items:
      return level.items;
    case LevelGroup::monsters:
      return level.monsters;
    case LevelGroup::snakes:
      return level.snakes;
    case LevelGroup::scene:
      break;
  }
  return nullptr;
}

std::vector<LayoutEntry> expandRun(const LayoutEntry& entry) {
  // A count of 1 with a step is still a run: it yields one brick, moved by that step.
  if (entry.count <= 1 && entry.dx == 0 && entry.dy == 0) return {entry};
  std::vector<LayoutEntry> bricks;
  // A negative count cast directly would become a huge size and make `reserve` throw; clamped, it
  // gives an empty result, as 0 with a step does.
  bricks.reserve(static_cast<std::size_t>(std::max(entry.count, 0)));
  // Counts from 1, so the entry's own place stays empty: x 100, `dx` 40 and count 3 give 140, 180
  // and 220.
  for (int i = 1; i <= entry.count; ++i) {
    LayoutEntry brick = entry;
    brick.count = 1;
    // Cleared so that expanding a brick again returns it unchanged.
    brick.dx = brick.dy = 0;
    brick.x = entry.x + Expr(i * entry.dx);
    brick.y = entry.y + Expr(i * entry.dy);
    bricks.push_back(std::move(brick));
  }
  return bricks;
}

// Does not compare `group` with the kind's own group; the caller's choice goes into the tag as
// given.
engine::ObjectPtr makeObject(ObjectBuild& build, const LayoutEntry& entry, const engine::GroupPtr& parent,
                             LevelGroup group) {
  return makeChecked(build, entry, checkedRules(build, entry), parent, group);
}

engine::ObjectPtr makeLayoutObject(LayoutBuild& build, const LayoutEntry& entry) {
  LevelSceneState& level = build.level;
  const KindRules& rules = checkedRules(build, entry);
  const LevelObjectKind kind = *entry.kind;
  const char* kindName = toString(kind);
  const LevelGroup group = groupOfKind(kind);
  // The group written in the row is only a cross-check; the parent follows from the kind.
  if (entry.group != group)
    fail(build,
         std::string("kind ") + kindName + " joins " + toString(group) + ", not " + toString(entry.group));
  engine::GroupPtr parent = group == LevelGroup::scene ? level.sceneGroup : groupObject(level, group);
  // The level's group pointer must be set before the first row that joins it.
  if (!parent) fail(build, std::string("kind ") + kindName + " needs a group entry for " + toString(group));
  engine::ObjectPtr object = makeChecked(build, entry, rules, parent, group);
  // The object is in its group already; a hint is kept under its field name.
  if (ImagePtr LevelSceneState::*hint = kind == LevelObjectKind::hint ? hintField(entry.image) : nullptr) {
    // Cuts at the first dot: "cakeHelp.png" becomes "cakeHelp".
    tags(*object).field = entry.image.substr(0, entry.image.find('.'));
    // The unchecked cast holds because `makeChecked` makes sprites only for monsters and snakes,
    // so a hint is an image.
    level.*hint = std::static_pointer_cast<engine::Image>(object);
  }
  return object;
}

}  // namespace game
