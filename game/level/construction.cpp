// The level scene's create handler: the heads-up display, the layout, the player, the controls and the hidden
// pause overlay, built in one fixed order so that the draw order is the same in every level.
#include "level/construction.h"

#include <array>
#include <string>

#include "common/config.h"
#include "engine/runtime.h"
#include "engine/tween.h"
#include "level/actors.h"
#include "level/lifecycle.h"
#include "level/make_layout_object.h"
#include "level/tags.h"

namespace game {
namespace {

constexpr const char* kTimeFont = "AGRevueCyr Roman Medium";
constexpr float kTimeFontSize = 22;
constexpr int kTickMs = 1000;
constexpr float kExitAlpha = 0.4f;
constexpr int kExitSpinMs = 41000;
constexpr float kExitSpinDegrees = -10000;
// Level 3's arrow: out 10 right and 10 up in 400 ms, home in 300 ms.
constexpr float kArrowDx = 10, kArrowDy = -10;
constexpr int kArrowOutMs = 400, kArrowHomeMs = 300;

[[noreturn]] void failLevel(int levelNumber, int row, const std::string& what) {
  std::string where = "level " + std::to_string(levelNumber);
  if (row > 0) where += ", row " + std::to_string(row);
  throw engine::FatalError(where + ": " + what);
}

std::string groupName(LevelGroup g) {
  return toString(g);
}

// Finds the group rows; each group the level makes has exactly one, and platforms, blocks and items are made
// in every level.
std::array<int, 6> groupRows(int levelNumber, const std::vector<LayoutEntry>& layout) {
  std::array<int, 6> rows{};
  for (std::size_t i = 0; i < layout.size(); ++i) {
    const LayoutEntry& e = layout[i];
    if (e.kind) continue;
    const int row = static_cast<int>(i) + 1;
    const auto g = static_cast<std::size_t>(e.group);
    if (e.group == LevelGroup::scene || g >= rows.size())
      failLevel(levelNumber, row, "a group entry names no group (\"" + groupName(e.group) + "\")");
    if (e.head) failLevel(levelNumber, row, "the group entry for " + groupName(e.group) + " is marked head");
    if (rows[g] != 0)
      failLevel(levelNumber, row,
                "a second group entry for " + groupName(e.group) + " (the first is row " +
                    std::to_string(rows[g]) + ")");
    rows[g] = row;
  }
  for (LevelGroup g : {LevelGroup::platforms, LevelGroup::blocks, LevelGroup::items})
    if (rows[static_cast<std::size_t>(g)] == 0)
      failLevel(levelNumber, 0, "no group entry for " + groupName(g));
  return rows;
}

engine::GroupPtr makeGroup(LevelGroup g) {
  // Made outside the view: a group enters it only at its group row.
  auto group = std::make_shared<engine::Group>();
  tagged(group, toString(g));
  return group;
}

void arrowHome(const engine::ObjectPtr& arrow, float homeX, float homeY);

void arrowOut(const engine::ObjectPtr& arrow, float homeX, float homeY) {
  engine::TweenDef def;
  def.time = kArrowOutMs;
  def.x = homeX + kArrowDx;
  def.y = homeY + kArrowDy;
  def.tag = kItemTweenTag;
  def.onComplete = [homeX, homeY](const engine::ObjectPtr& o) { arrowHome(o, homeX, homeY); };
  engine::rt().tweens().to(arrow, std::move(def));
}

void arrowHome(const engine::ObjectPtr& arrow, float homeX, float homeY) {
  engine::TweenDef def;
  def.time = kArrowHomeMs;
  def.x = homeX;
  def.y = homeY;
  def.tag = kItemTweenTag;
  def.onComplete = [homeX, homeY](const engine::ObjectPtr& o) { arrowOut(o, homeX, homeY); };
  engine::rt().tweens().to(arrow, std::move(def));
}

/// Makes one row's objects (a run makes its N bricks) and starts level 3's arrow as soon as it exists.
void makeRow(LayoutBuild& build, const LayoutEntry& entry, int row) {
  build.row = row;
  for (const LayoutEntry& one : expandRun(entry)) {
    engine::ObjectPtr object = makeLayoutObject(build, one);
    if (object == build.level.smallArrow) arrowOut(object, object->x, object->y);
  }
}

}  // namespace

std::shared_ptr<LevelSceneState> buildLevel(engine::Scene& scene, int levelNumber,
                                            const LevelDefinition& definition) {
  engine::Runtime& runtime = engine::rt();
  auto level = std::make_shared<LevelSceneState>();
  LevelSceneState& s = *level;
  const auto at = [](const Expr& e) { return static_cast<float>(e.eval(cx(), cy(), cw(), ch(), vw())); };

  // 1. View.
  s.levelNumber = levelNumber;
  s.definition = &definition;
  s.sceneName = "level" + std::to_string(levelNumber);
  s.listeners = scene.listenerOwner();
  s.sceneGroup = scene.view();
  tags(*s.sceneGroup).field = "sceneGroup";
  const engine::GroupPtr& view = s.sceneGroup;

  // 2. Physics: bodies can be added, nothing moves before the show handler starts it again.
  s.physics = &scene.physics();
  s.physics->start();
  s.physics->pause();

  // 3. Values.
  s.shake = 2;
  s.smallSpeed = 2.5f;
  s.normalSpeed = 2;
  s.bigSpeed = 1.8f;
  s.totalTime = kLevelSeconds;
  s.playerSmall = s.playerBig = s.flipped = s.failed = s.exitCreated = s.cakeCollected = false;

  // 4. Countdown, paused before its first tick so that the tick comes a whole second after the resume.
  s.timeTimer = runtime.timers().performWithDelay(
      kTickMs,
      [ref = LevelRef(level)](const engine::TimerEvent& event) {
        if (auto l = ref.lock()) showTime(l, event);
      },
      s.totalTime);
  runtime.timers().pause(s.timeTimer);

  // 5. Background.
  s.bg = tagged(engine::newImage(view, definition.background, cx(), cy()), "bg");

  // 6. Head hints, under the exit.
  const std::vector<LayoutEntry>& layout = definition.layout;
  const std::array<int, 6> rows = groupRows(levelNumber, layout);
  LayoutBuild build(s);
  for (std::size_t i = 0; i < layout.size(); ++i)
    if (layout[i].kind && layout[i].head) makeRow(build, layout[i], static_cast<int>(i) + 1);

  // 7. Dim rectangle; made in the view, put in its place at step 18.
  s.rectangle = tagged(engine::newRect(view, cx(), cy(), 600, 400), "rectangle");
  s.rectangle->setFillColor(0, 0, 0);
  s.rectangle->alpha = 0;
  s.rectangle->isVisible = false;

  // 8. Exit, dim and spinning from creation on, under no tag: the pause leaves it turning.
  s.exit = tagged(engine::newImage(view, "images/exitYellow.png", at(definition.exitPosition.x),
                                   at(definition.exitPosition.y)),
                  "exit");
  s.exit->alpha = kExitAlpha;
  engine::TweenDef spin;
  spin.time = kExitSpinMs;
  spin.rotation = kExitSpinDegrees;
  runtime.tweens().to(s.exit, std::move(spin));

  // 9. Countdown text.
  s.timeText = tagged(engine::newText(view, std::to_string(s.totalTime), 64, 21, kTimeFont, kTimeFontSize),
                      "timeText");
  s.timeText->setFillColor(definition.timeTextColor.r, definition.timeTextColor.g,
                           definition.timeTextColor.b);

  // 10. Clock.
  s.clock = tagged(engine::newImage(view, "images/clock.png", 30, 20), "clock");

  // 11. Groups; none enters the view before its group row.
  s.platforms = makeGroup(LevelGroup::platforms);
  s.blocks = makeGroup(LevelGroup::blocks);
  s.items = makeGroup(LevelGroup::items);
  if (rows[static_cast<std::size_t>(LevelGroup::monsters)]) s.monsters = makeGroup(LevelGroup::monsters);
  if (rows[static_cast<std::size_t>(LevelGroup::snakes)]) s.snakes = makeGroup(LevelGroup::snakes);

  // 12. Layout, in row order.
  for (std::size_t i = 0; i < layout.size(); ++i) {
    const LayoutEntry& entry = layout[i];
    if (entry.kind && entry.head) continue;
    if (entry.kind)
      makeRow(build, entry, static_cast<int>(i) + 1);
    else
      view->insert(groupObject(s, entry.group));
  }

  // 13. Bob, all started within this build so that the items move in step.
  for (const engine::ObjectPtr& item : s.items->children()) loopObject(item);

  // 14 and 15. Effect sheets and the player's.
  s.effectOptions = kEffectGrid;
  loadSprites(s);

  // 16. Player, anchored at its feet, above everything the layout placed.
  s.player = tagged(newPlayer(view, s.playerSheet, s.sequenceData, at(definition.playerStart.x),
                              at(definition.playerStart.y)),
                    "player");
  s.player->setSequence("idle");
  s.player->play();
  s.offsetPlayersParams = kPlayerBox;
  if (!addPlayerBody(*s.physics, s.player))
    failLevel(levelNumber, 0, "the physics world refused the player's body");
  tags(*s.player).grounded = 0;

  // 17. Controls and the pause overlay, parked above the visible area until the pause brings it in. Made in
  // the view; step 18 gives them their order.
  s.pauseBg = tagged(engine::newImage(view, "images/pauseBg.png", cx(), -500), "pauseBg");
  s.buttonSettings =
      tagged(engine::newImage(view, "images/buttonSettings.png", vw() - 40, 25), "buttonSettings");
  s.buttonExit = tagged(engine::newImage(view, "images/buttonExit.png", cx(), -210), "buttonExit");
  s.buttonResume = tagged(engine::newImage(view, "images/buttonResume.png", cx(), -300), "buttonResume");
  s.buttonSoundOn =
      tagged(engine::newImage(view, "images/buttonSoundOn.png", cx() + 35, -50), "buttonSoundOn", "soundOn");
  s.buttonSoundOff = tagged(engine::newImage(view, "images/buttonSoundOff.png", cx() + 35, -50),
                            "buttonSoundOff", "soundOff");
  s.buttonMusicOn =
      tagged(engine::newImage(view, "images/buttonMusicOn.png", cx() - 40, -50), "buttonMusicOn", "musicOn");
  s.buttonMusicOff = tagged(engine::newImage(view, "images/buttonMusicOff.png", cx() - 40, -75),
                            "buttonMusicOff", "musicOff");
  // Between the arrows on their row; not drawn, yet it takes the touches that slide off an arrow.
  s.slideOffSensor = tagged(engine::newRect(view, 89, ch() - 40, 5, 90), "slideOffSensor");
  s.slideOffSensor->isVisible = false;
  s.slideOffSensor->isHitTestable = true;
  s.rightButton = tagged(engine::newImage(view, "images/buttonRight.png", 135, 280), "rightButton");
  s.leftButton = tagged(engine::newImage(view, "images/buttonLeft.png", 40, 280), "leftButton");
  s.upButton = tagged(engine::newImage(view, "images/button.png", vw() - 40, 280), "upButton");

  // 18. Final insertion: the dim lies over the play area and the controls, the overlay over the dim.
  for (const engine::ObjectPtr& o : std::initializer_list<engine::ObjectPtr>{
           s.slideOffSensor, s.buttonSettings, s.rightButton, s.leftButton, s.upButton, s.rectangle,
           s.pauseBg, s.buttonExit, s.buttonResume, s.buttonMusicOn, s.buttonMusicOff, s.buttonSoundOff,
           s.buttonSoundOn})
    view->insert(o);

  return level;
}

}  // namespace game
