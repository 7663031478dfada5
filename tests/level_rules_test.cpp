// The rules of play on the real level scenes in a headless runtime: contacts and the grounded count, bricks,
// debris and the screen shake, items and sizes, enemies, the exit and the win, and the frame update. The
// tests place the player and hold keys by frame; the rules run from the runtime's own events.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "common/config.h"
#include "common/mydata.h"
#include "common/sounds.h"
#include "engine/physics.h"
#include "engine/runtime.h"
#include "level/actors.h"
#include "level/level_scene.h"
#include "level/lifecycle.h"
#include "level/rules.h"
#include "level/tags.h"
#include "shell/main.h"
#include "shell_fixture.h"
#include "testing.h"

namespace {

using game::LevelSceneState;

// The sound checks compare these strings for equality with the paths in the recorded audio
// history, so each must match the path the game plays, letter for letter. A path that differs
// would make a check for silence pass without testing anything.
constexpr const char* kLand = "audio/jumpOnGround.mp3";
constexpr const char* kBreak = "audio/breakBlock.mp3";
constexpr const char* kEat = "audio/eat.mp3";
constexpr const char* kFail = "audio/failSound.mp3";
constexpr const char* kFall = "audio/fallSound.mp3";
constexpr const char* kHurt = "audio/hurt.mp3";
constexpr const char* kWin = "audio/winSound.mp3";
// Searched for as a substring of the captured console output. Finding it means that a second body
// was asked for on an object that already has one.
constexpr const char* kRefusal = "the object already has a body";

/// The level-complete and final screens as the win relies on them: built within the move, each build raises
/// `currentLevel` by one and saves.
class AdvancingScreen : public engine::Scene {
 public:
  // The counter belongs to the fixture and must outlive the screen. A pointer is needed because
  // the scene factories make a new screen for a move, while the count has to go on from one screen
  // to the next.
  explicit AdvancingScreen(int* builds) : builds_(builds) {}
  void create() override {
    ++*builds_;
    // The raise comes before the save, so the file already holds the new number: a win in level 7
    // leaves 8 there. The save also writes the other settings as they stand at that moment, which
    // is how the win tests can tell that the unlock is made later.
    game::setSettingInt("currentLevel", game::settingInt("currentLevel", 1) + 1);
    game::saveSettings();
  }

 private:
  int* builds_;
};

// Fixture for the rule tests. A test enters a real level, puts the player somewhere, steps the
// runtime by frames and reads the level state and the recorded sounds and vibrations. Those
// records run on through repeated calls of enter(), so tests either compare with a count taken
// beforehand or call boot() again for each case to start from zero.
class LevelRules : public shelltest::ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    boot();
  }

  /// Boots on an empty documents folder.
  void boot(const std::string& device = "") {
    // The previous runtime goes before the folder is emptied and the next one starts, so two never
    // exist side by side and nothing is left of the old one to use the emptied folder.
    runtime_.reset();
    emptyFolder();
    engine::RuntimeOptions o = options(device);
    // A fixed seed makes the random draws, such as those of the shake and the debris, repeat from
    // run to run.
    o.seed = 7;
    bootForMoves(std::move(o));
    auto& scenes = runtime_->scenes();
    // Registered after the boot, so that the win's moves to these two names build the counting
    // screens. The factories capture the fixture and run when a move asks for the scene, which is
    // why the counters can be zeroed just below.
    scenes.registerScene("nextlevel",
                         [this] { return std::make_unique<AdvancingScreen>(&nextlevelBuilds_); });
    scenes.registerScene("TheEnd", [this] { return std::make_unique<AdvancingScreen>(&theEndBuilds_); });
    nextlevelBuilds_ = theEndBuilds_ = 0;
    runtime_->step();
  }

  engine::SceneManager& scenes() { return runtime_->scenes(); }
  // Depends on the device booted. Tests use it to turn speeds per second into distances per frame,
  // and half a second into a number of steps.
  int fps() { return runtime_->metrics().fps; }

  /// Enters level n as level select does (the number in `currentLevel`) and lets the player settle.
  std::shared_ptr<LevelSceneState> enter(int n) {
    // Going through the blank scene lets the old level be removed first, so entering the same
    // number twice in a loop gives a newly built level. Three frames are enough for the old scene
    // to go. The detour is skipped when there is no scene yet or the blank one already shows.
    if (!scenes().currentSceneName().empty() && scenes().currentSceneName() != "blank") {
      scenes().gotoScene("blank");
      rt().steps(3);
    }
    // Set before the move and equal to the number in the scene name: the screen after a win raises
    // this setting by one, and the win tests expect exactly the level entered plus one.
    game::setSettingInt("currentLevel", n);
    levelName_ = "level" + std::to_string(n);
    scenes().gotoScene(levelName_);
    rt().steps(2);
    auto l = level();
    // The "onEnter" frame handler shows that play has begun, not just that the scene was built.
    // This is EXPECT because GoogleTest's ASSERT macros need a function returning void.
    EXPECT_TRUE(l && rt().enterFrame.has("onEnter"));
    // Waits for the player's first landing, whose height differs by level, for at most 90 frames
    // so that a player who never lands cannot hang the test. That landing's sound and shake belong
    // to the entry, which is why tests take their starting counts after enter().
    for (int i = 0; i < 90 && grounded(*l) == 0; ++i) rt().step();
    rt().steps(2);
    return l;
  }

  std::shared_ptr<LevelSceneState> level() {
    // The cast gives null both when no scene of that name exists and when it is another kind of
    // scene, so the caller gets a null state in either case.
    auto* scene = dynamic_cast<game::LevelScene*>(scenes().getScene(levelName_));
    return scene ? scene->state() : nullptr;
  }

  void key(const std::string& name, const std::string& phase) { rt().queueKey(name, phase); }
  std::ptrdiff_t playedAt(const std::string& path) {
    const auto& h = engine::testing::record(rt().audio()).history();
    auto it =
        std::find_if(h.begin(), h.end(), [&](const engine::testing::Played& p) { return p.path == path; });
    return it == h.end() ? -1 : it - h.begin();
  }

  // Zero means the player is in the air. It is a count and not a flag because the feet can rest on
  // two objects at once, and leaving one of them must not make the player airborne.
  static int& grounded(LevelSceneState& l) { return game::tags(*l.player).grounded; }
  static std::pair<float, float> velocity(const engine::DisplayObject& o) {
    return o.body()->linearVelocity();
  }

  /// Puts the player's feet at (x, y), at rest.
  static void place(LevelSceneState& l, float x, float y) {
    // This sets the position directly and leaves the grounded count alone, so the count still
    // tells of the old place until stepping has ended the old contacts and begun new ones. The
    // velocity is cleared so that a drop starts from rest. The player must have a body.
    l.player->x = x;
    l.player->y = y;
    l.player->body()->setLinearVelocity(0, 0);
  }
  static void makeSize(LevelSceneState& l, const std::string& size) {
    // Sets the flags and the scale at once, with no item eaten, no tween and no change to the
    // body. Any word other than "big" or "small" gives the normal size. The facing lives in the
    // sign of xScale: a small player facing left gets xScale -0.7 and yScale 0.7.
    l.playerBig = size == "big";
    l.playerSmall = size == "small";
    const float s = size == "big" ? 1.3f : size == "small" ? 0.7f : 1.0f;
    l.player->xScale = l.flipped ? -s : s;
    l.player->yScale = s;
  }

  static std::ptrdiff_t indexOf(const LevelSceneState& l, const engine::DisplayObject* object) {
    // The order of children is the drawing order, so a greater index is drawn on top. Objects are
    // compared by identity, and -1 means that the object is not a direct child of the view.
    const auto& children = l.sceneGroup->children();
    for (std::size_t i = 0; i < children.size(); ++i)
      if (children[i].get() == object) return static_cast<std::ptrdiff_t>(i);
    return -1;
  }

  /// The first item of a kind ("icecream", "cake", "juice").
  static engine::ObjectPtr item(const LevelSceneState& l, const std::string& kind) {
    // The returned pointer shares ownership, so a test can still ask whether the item was removed
    // after it has been eaten. Null is returned when none of that kind is left.
    for (const auto& i : l.items->children())
      if (game::tags(*i).kindName() == kind) return i;
    return nullptr;
  }
  /// Puts the player's feet just under the item's middle, so that its box overlaps the item.
  static void placeAt(LevelSceneState& l, const engine::ObjectPtr& target) {
    // The player's body box is 62 high (half height 31), so feet 30 below the item bring the
    // middle of the box about level with the item.
    place(l, target->x, target->y + 30);
  }
  /// Every item eaten at once, as a shortcut to a lit exit.
  void clearItems(LevelSceneState& l) {
    while (l.items->numChildren() > 0) l.items->child(0)->removeSelf();
    // The items went without a contact, so there was no eating sound and no change of size. The
    // step is needed because the frame update is what finds the group empty and lights the exit.
    rt().step();
  }
  /// Lights the exit and walks onto it.
  void reachExit(LevelSceneState& l) {
    clearItems(l);
    EXPECT_TRUE(l.exitCreated);
    // The offset of 31.5 is the one at which the win's glide ends, so the player already stands on
    // the glide's target. After the single step below, the win has begun and its sound is playing.
    place(l, l.exit->x, l.exit->y + 31.5f);
    rt().step();
  }

  std::string levelName_;
  // Builds since the last boot(). Entering a level does not reset them, so they add up over
  // several wins in one runtime.
  int nextlevelBuilds_ = 0, theEndBuilds_ = 0;
};

// ---------------------------------------------------------------------------------------------------------------
// One-way platforms and the grounded count

TEST_F(LevelRules, ALandingFromAJumpSoundsAndShakesBySize) {
  struct Case {
    const char* size;
    bool sound;
    bool hears, shakes;
  };
  const Case cases[] = {
      {"normal", true, true, false},
      {"big", true, true, true},
      {"small", true, false, false},
      {"big", false, false, true},  // the shake does not ask the sound switch
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.size) + (c.sound ? "" : ", sound off"));
    auto l = enter(1);
    makeSize(*l, c.size);
    game::soundOn = c.sound;
    ASSERT_EQ(grounded(*l), 1);
    // Both records already hold what earlier cases and the entry's landing left there, so the
    // checks below work on differences.
    const int lands = played(kLand), vibrations = engine::testing::record(rt().system()).vibrations();
    key("up", "down");
    rt().steps(15);
    EXPECT_EQ(grounded(*l), 0) << "the count falls as the ground's contact ends";
    EXPECT_EQ(l->player->sequence(), "jumping");
    for (int i = 0; i < 120 && grounded(*l) == 0; ++i) rt().step();
    EXPECT_EQ(grounded(*l), 1);
    EXPECT_EQ(played(kLand) - lands, c.hears ? 1 : 0);
    rt().steps(framesFor(300));
    // A shake is five ticks 60 ms apart with one vibration each. The 300 ms waited above cover the
    // fifth tick, which also sets the view back to 0, 0.
    EXPECT_EQ(engine::testing::record(rt().system()).vibrations() - vibrations, c.shakes ? 5 : 0);
    EXPECT_FLOAT_EQ(l->sceneGroup->x, 0);
    EXPECT_FLOAT_EQ(l->sceneGroup->y, 0);
    key("up", "up");
    game::soundOn = true;
  }
}

TEST_F(LevelRules, ALandingPartlyOffScreenIsSilentAndStillCounts) {
  struct Case {
    float x;
    bool hears;
  };
  const float w = game::cw();
  // The four cases sit on both sides of two strict bounds: a landing is heard for x greater than
  // -10 and less than the screen width. Exactly -10 and exactly the width are silent, while half a
  // unit further in is heard.
  for (const Case& c : {Case{-10, false}, Case{-9.5f, true}, Case{w, false}, Case{w - 0.5f, true}}) {
    SCOPED_TRACE("x " + std::to_string(c.x));
    auto l = enter(1);
    // Big, because a big landing both sounds and shakes, so one expected value covers both
    // effects.
    makeSize(*l, "big");
    const int lands = played(kLand), vibrations = engine::testing::record(rt().system()).vibrations();
    place(*l, c.x, 240);
    // The height is part of the condition because the count can still be raised from the place
    // where the player stood after entering. Feet below 270 mean that it is the new landing on the
    // ground.
    for (int i = 0; i < 60 && !(grounded(*l) > 0 && l->player->y > 270); ++i) rt().step();
    EXPECT_EQ(grounded(*l), 1);
    // These places lie inside the wrap bounds, 22 beyond each edge, so the player lands where it
    // was put.
    EXPECT_FLOAT_EQ(l->player->x, c.x);
    EXPECT_EQ(played(kLand) - lands, c.hears ? 1 : 0);
    rt().steps(framesFor(300));
    EXPECT_EQ(engine::testing::record(rt().system()).vibrations() - vibrations, c.hears ? 5 : 0);
  }
}

TEST_F(LevelRules, APlayerJumpsUpThroughAPlatformAndLandsOnIt) {
  auto l = enter(1);
  const int lands = played(kLand);
  // The middle platform spans x 226 to 334 with its top at 197; jump from under its right end, moving left.
  key("left", "down");
  rt().step();
  key("up", "down");
  bool insideFromBelow = false;
  for (int i = 0; i < 60; ++i) {
    rt().step();
    const float y = l->player->y;
    // In this band the feet are more than 3 below the platform's top of 197 while the body
    // overlaps the platform, so a count here could come only from a contact met from below.
    if (y > 200 && y < 230 && l->player->x < 334) {
      insideFromBelow = true;
      EXPECT_EQ(grounded(*l), 0) << "a platform met from below counts nothing";
    }
  }
  key("left", "up");
  key("up", "up");
  rt().steps(30);
  // Shows that the loop did pass through the platform. Without this, a jump that missed it would
  // never run the check inside the loop and the test would still pass.
  EXPECT_TRUE(insideFromBelow);
  EXPECT_NEAR(l->player->y, 197, 0.5) << "carried from above";
  EXPECT_EQ(grounded(*l), 1);
  EXPECT_EQ(played(kLand) - lands, 1);
}

TEST_F(LevelRules, TheOneWayAndLandingMarginsAreTwoAndFive) {
  // Level 1's right platform: x 406 to 514, top 144, 72 thick. The feet are put `depth` below its top.
  struct Case {
    float depth;
    bool counted, carried;
  };
  const Case cases[] = {
      {-3, true, true},   // falls onto it
      {1, true, true},    // within 2: carried
      {3, true, false},   // within 5 but not 2: counted, yet falls through
      {7, false, false},  // neither
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("depth " + std::to_string(c.depth));
    auto l = enter(1);
    // Two separate margins decide the outcome: depth 2 for being carried and depth 5 for being
    // counted. Feet at 147, 3 below the top, pass the second test but not the first, so the count
    // rises while the player sinks through.
    place(*l, 420, 144 + c.depth);
    rt().steps(10);
    EXPECT_EQ(grounded(*l), c.counted ? 1 : 0);
    rt().steps(30);
    if (c.carried) {
      EXPECT_NEAR(l->player->y, 144, 0.5);
    } else {
      // The underside of the platform is at 144 + 72 = 216, so feet below that have left it
      // altogether.
      EXPECT_GT(l->player->y, 216) << "passed through";
    }
    // The end of a counted contact that has fallen through fails its test: the count stays raised.
    rt().steps(60);
    if (!c.carried) {
      EXPECT_NEAR(l->player->y, 275, 0.5);
      // At depth 3 the platform's 1 is still there when the ground adds its own, giving 2. At
      // depth 7 the platform counted nothing and the ground alone gives 1.
      EXPECT_EQ(grounded(*l), c.counted ? 2 : 1);
    }
  }
}

TEST_F(LevelRules, BricksCarryFromAboveOnlyAndTwoUnderTheFeetCountTwice) {
  // Level 3's run of seven bricks, 36 wide from x 323, top 172, bottom 208.
  auto l = enter(3);
  place(*l, 377, 168);  // on the second brick only
  rt().steps(10);
  EXPECT_EQ(grounded(*l), 1);
  EXPECT_NEAR(l->player->y, 172, 0.5);

  // The box reaches 10 to each side and walks 2 a frame. From x 377 its right edge meets the third
  // brick at 395 after 4 frames, and its left edge leaves the second after 14. The 20 frames
  // walked end at x 417, where the box spans 407 to 427, wholly on the third brick.
  key("right", "down");  // onto the third: two bricks under the feet, then one
  int most = 0;
  for (int i = 0; i < 12; ++i) {
    rt().step();
    most = std::max(most, grounded(*l));
  }
  EXPECT_EQ(most, 2);
  rt().steps(8);
  key("right", "up");
  rt().step();
  EXPECT_EQ(grounded(*l), 1);
  EXPECT_EQ(l->blocks->numChildren(), 7u) << "a normal player breaks nothing";

  // From below: jump under the run; the brick stops the head and counts nothing.
  place(*l, 449, 275);
  rt().steps(5);
  const int onGround = grounded(*l);
  key("up", "down");
  rt().steps(2);
  float highest = l->player->y;
  for (int i = 0; i < 20; ++i) {
    rt().step();
    // Heights grow downwards, so the highest point reached is the smallest y. With 63 as the
    // player's height, the check after the loop keeps the head below 207, next to the bricks'
    // underside at 208.
    highest = std::min(highest, l->player->y);
    EXPECT_LE(grounded(*l), onGround);
  }
  key("up", "up");
  EXPECT_GT(highest - 63, 207) << "the head stayed under the brick";
  EXPECT_EQ(l->blocks->numChildren(), 7u);
}

TEST_F(LevelRules, AWallCarriesWithinElevenABrickWithinFiveAndBothStaySolidFromTheSide) {
  // Level 3: the wall spans x 287 to 323 from its top at -8; the run of bricks ends at x 575, top 172. The
  // player is held at a height (no gravity) and walks into the side of one with its feet `depth` below
  // the top.
  struct Case {
    const char* what;
    float x, top, depth;
    const char* key;
    bool counted;
  };
  const Case cases[] = {
      {"wall, 8 deep", 273, -8, 8, "right", true},
      {"wall, 12 deep", 273, -8, 12, "right", false},
      {"brick, 3 deep", 587, 172, 3, "left", true},
      {"brick, 8 deep", 587, 172, 8, "left", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto l = enter(3);
    l->player->body()->setGravityScale(0);
    place(*l, c.x, c.top + c.depth);
    rt().steps(2);
    // Confirms that the count from the ground has ended and that the player does not touch the
    // wall or brick yet, so a count seen later comes from walking into the side.
    ASSERT_EQ(grounded(*l), 0);
    key(c.key, "down");
    int most = 0;
    for (int i = 0; i < 20; ++i) {
      rt().step();
      most = std::max(most, grounded(*l));
    }
    key(c.key, "up");
    EXPECT_EQ(most, c.counted ? 1 : 0);
    // At 2 a frame, 20 free frames would move the player 40. Beside the wall the right edge starts
    // at 283, so 4 units bring it to the wall's side at 287, and it can go no further.
    EXPECT_NEAR(l->player->x, c.x, 4) << "solid from the side";
  }

  // Landed on top of the wall, then off its right edge.
  auto l = enter(3);
  l->player->body()->setGravityScale(0);  // the wall's bounce would throw a falling player off again
  place(*l, 305, -7);
  rt().steps(5);
  ASSERT_EQ(grounded(*l), 1);
  EXPECT_NEAR(l->player->y, -8, 0.5) << "pushed out onto its top";
  key("right", "down");
  // Forty units to the right put the player at 345. The left edge of its box is then at 335, past
  // the wall's right edge at 323, so the contact has ended.
  rt().steps(20);
  key("right", "up");
  rt().step();
  EXPECT_EQ(grounded(*l), 0) << "stepping off lowers it";
}

// ---------------------------------------------------------------------------------------------------------------
// Bricks, debris and the screen shake

TEST_F(LevelRules, ABigPlayerBreaksABrickFromAbove) {
  auto l = enter(3);
  makeSize(*l, "big");
  const auto brick = l->blocks->child(1);  // x 359 to 395
  // New pieces are appended to the view, so this size is also the index of the first of them.
  const std::size_t viewSize = l->sceneGroup->numChildren();
  const int lands = played(kLand), vibrations = engine::testing::record(rt().system()).vibrations();
  place(*l, 377, 150);
  int countAtBreak = -1;
  for (int i = 0; i < 30 && !brick->removed(); ++i) {
    // Read before each step, so after the loop it holds the count from just before the step that
    // broke the brick.
    countAtBreak = grounded(*l);
    rt().step();
  }
  ASSERT_TRUE(brick->removed());
  EXPECT_EQ(l->blocks->numChildren(), 6u);
  EXPECT_EQ(brick->body(), nullptr);
  EXPECT_EQ(grounded(*l), countAtBreak) << "a break counts nothing";
  // Negative is upwards: the break throws the player back up at 240. The value is exact because it
  // is read straight after the breaking step, before gravity has acted on it again.
  EXPECT_FLOAT_EQ(velocity(*l->player).second, -240);
  EXPECT_EQ(played(kBreak), 1);
  EXPECT_EQ(played(kLand), lands) << "bricks give no landing sound";

  // The five pieces lie on top of the view at the brick's place.
  const auto& children = l->sceneGroup->children();
  ASSERT_EQ(children.size(), viewSize + 5);
  const struct {
    const char* image;
    float dx, dy;
  } pieces[] = {{"images/blockTile2.png", -10, -10},
                {"images/blockTile3.png", 10, -10},
                {"images/blockTile4.png", -10, 10},
                {"images/blockTile1.png", 10, 10},
                {"images/blockTile4.png", 0, 0}};
  for (int i = 0; i < 5; ++i) {
    auto piece = std::dynamic_pointer_cast<engine::Image>(children[viewSize + i]);
    ASSERT_TRUE(piece) << i;
    EXPECT_EQ(piece->path(), pieces[i].image);
    // The brick spans 359 to 395 and 172 to 208, so its middle is 377, 190. Four pieces start 10
    // from the middle on both axes and the fifth starts in the middle itself.
    EXPECT_FLOAT_EQ(piece->x, 377 + pieces[i].dx);
    EXPECT_FLOAT_EQ(piece->y, 190 + pieces[i].dy);
    EXPECT_EQ(piece->body(), nullptr) << "no body before the launch";
    EXPECT_EQ(game::tagsOf(piece.get()), nullptr);
  }
  rt().steps(framesFor(300));
  // A big player's landing would add another five, so exactly five shows that the break did not
  // count as a landing too.
  EXPECT_EQ(engine::testing::record(rt().system()).vibrations() - vibrations, 5) << "one shake, the break's";
}

TEST_F(LevelRules, ABigPlayerBreaksFromBelowWithinTheHeadMargin) {
  // The drawn big player stands 19.4 above its body box, so a head-on hit is within 21 (level 4) but not
  // within 16 (level 3).
  struct Case {
    int level;
    float x;
    std::size_t brick;
    bool breaks;
  };
  for (const Case& c : {Case{4, 252, 1, true}, Case{3, 449, 3, false}}) {
    SCOPED_TRACE("level " + std::to_string(c.level));
    auto l = enter(c.level);
    makeSize(*l, "big");
    const auto brick = l->blocks->child(c.brick);
    place(*l, c.x, 275);
    rt().steps(5);
    key("up", "down");
    // Taken while the brick still exists. This local hides the fixture's place() for the rest of
    // the block, so the player has to be positioned before it.
    const engine::Bounds place = brick->contentBounds();
    float vyAfter = 0;
    for (int i = 0; i < 40 && !brick->removed(); ++i) rt().step();
    if (brick->removed()) vyAfter = velocity(*l->player).second;
    key("up", "up");
    EXPECT_EQ(brick->removed(), c.breaks);
    if (c.breaks) {
      EXPECT_FLOAT_EQ(vyAfter, -240);
      rt().steps(8);
      // With the head 62.5 above the feet, this asks that after eight frames it is more than 10
      // above the brick's old underside, which a player thrown back down could not reach.
      EXPECT_LT(l->player->y - 62.5f, place.yMax - 10) << "rises on through the brick's place";
    }
  }
}

TEST_F(LevelRules, ABigPlayerAtABricksSideBreaksNothing) {
  auto l = enter(15);
  makeSize(*l, "big");
  // Level 15's column at x 288 to 324 stands on the ground; walk into it from the right.
  place(*l, 345, 275);
  rt().steps(3);
  const std::size_t bricks = l->blocks->numChildren();
  key("left", "down");
  // A big player walks 1.8 a frame, so 30 frames would carry it 54 units, from 345 to 291. Staying
  // right of 324 shows that the column stopped it, and the unchanged number of bricks shows that a
  // side contact breaks nothing.
  rt().steps(30);
  key("left", "up");
  EXPECT_EQ(l->blocks->numChildren(), bricks);
  EXPECT_GT(l->player->x, 324);
}

TEST_F(LevelRules, TwoBricksMetInOneStepBothBreak) {
  // Level 15 stacks a column of bricks on two that share one place: falling down the column breaks them in
  // turn, the last two in one step.
  auto l = enter(15);
  makeSize(*l, "big");
  const std::size_t bricks = l->blocks->numChildren(), viewSize = l->sceneGroup->numChildren();
  const int vibrations = engine::testing::record(rt().system()).vibrations();
  place(*l, 306, 110);
  bool pairSeen = false;
  for (int i = 0; i < 200 && l->blocks->numChildren() > bricks - 4; ++i) {
    const std::size_t before = l->blocks->numChildren();
    const int breaks = played(kBreak);
    rt().step();
    // The number of bricks is compared before and after a single step, so a difference of two
    // means that both broke within that step and not in two steps close together.
    if (before - l->blocks->numChildren() == 2) {
      pairSeen = true;
      EXPECT_EQ(played(kBreak) - breaks, 2);
      // The bounce is set and not added, so two breaks in one step still give 240 and not 480.
      EXPECT_FLOAT_EQ(velocity(*l->player).second, -240);
    }
  }
  EXPECT_TRUE(pairSeen);
  EXPECT_EQ(l->blocks->numChildren(), bricks - 4);
  EXPECT_EQ(played(kBreak), 4);
  EXPECT_EQ(l->sceneGroup->numChildren(), viewSize + 20);
  rt().steps(framesFor(300));
  // Four breaks of five vibrations each. Their shakes overlap, yet no tick is dropped, and the
  // view must still come to rest at zero.
  EXPECT_EQ(engine::testing::record(rt().system()).vibrations() - vibrations, 20);
  EXPECT_FLOAT_EQ(l->sceneGroup->x, 0);
  EXPECT_FLOAT_EQ(l->sceneGroup->y, 0);
}

TEST_F(LevelRules, DebrisLaunchesAsSensorsWithTheLevelsSpeedsHorizontalDrawnFirst) {
  struct Case {
    int level;
    float x, y;
    std::size_t brick;
    int low, high;
  };
  // Level 4: 20 to 45; level 2: 15 to 30.
  for (const Case& c : {Case{4, 288, 120, 2, 20, 45}, Case{2, 426, 110, 1, 15, 30}}) {
    SCOPED_TRACE("level " + std::to_string(c.level));
    auto l = enter(c.level);
    makeSize(*l, "big");
    const auto brick = l->blocks->child(c.brick);
    const std::size_t viewSize = l->sceneGroup->numChildren();
    place(*l, c.x, c.y);
    for (int i = 0; i < 40 && !brick->removed(); ++i) rt().step();
    ASSERT_TRUE(brick->removed());
    // The launch comes due before the shake's first tick: its ten draws are the next ones.
    rt().system().seedRandom(0);
    rt().step();
    // Seeding again with the same number repeats the draws the launch has just made, so the loop
    // below can work out the expected speeds. The draws must be made in the launch's order, piece
    // by piece.
    rt().system().seedRandom(0);
    const std::pair<int, int> ranges[] = {
        {-c.high, -c.low}, {c.low, c.high}, {-c.high, -c.low}, {c.low, c.high}, {-10, 10}};
    for (int i = 0; i < 5; ++i) {
      SCOPED_TRACE("piece " + std::to_string(i + 1));
      const engine::ObjectPtr& piece = l->sceneGroup->child(viewSize + i);
      engine::Body* body = piece->body();
      ASSERT_NE(body, nullptr);
      EXPECT_EQ(body->type(), engine::BodyType::Dynamic);
      EXPECT_TRUE(body->isSensor());
      EXPECT_FLOAT_EQ(body->gravityScale(), 2);
      // The two draws are separate statements because their order matters: horizontal comes first.
      // Drawn as arguments of one call, their order would be left to the compiler.
      const int vx = rt().system().random(ranges[i].first, ranges[i].second);
      const int vy = rt().system().random(-220, -100);
      const auto [bvx, bvy] = body->linearVelocity();
      EXPECT_FLOAT_EQ(bvx, static_cast<float>(vx));
      // One step of twice the world's gravity has acted on it.
      EXPECT_NEAR(bvy, vy + engine::kGravity * engine::kUnitsPerMetre * 2 / fps(), 0.01);
    }
    // They fall through everything and keep falling.
    rt().steps(120);
    for (int i = 0; i < 5; ++i) EXPECT_GT(l->sceneGroup->child(viewSize + i)->y, game::ch());
    // A piece that has fallen off the screen is not taken out: it stays a child of the view.
    EXPECT_EQ(l->sceneGroup->child(viewSize)->parent(), l->sceneGroup.get());
  }
}

TEST_F(LevelRules, LevelTwosHintFadesAtTheFirstBreakOnly) {
  auto l = enter(2);
  makeSize(*l, "big");
  ASSERT_TRUE(l->cakeHelp);
  EXPECT_FLOAT_EQ(l->cakeHelp->alpha, 1);
  place(*l, 426, 110);
  for (int i = 0; i < 40 && l->blocks->numChildren() == 3; ++i) rt().step();
  ASSERT_EQ(l->blocks->numChildren(), 2u);
  rt().steps(framesFor(250));
  const float midFade = l->cakeHelp->alpha;
  // The hint fades over 500 ms, so 250 ms after the break it is about half transparent. The wide
  // range allows for the frame on which the fade starts.
  EXPECT_GT(midFade, 0.2f);
  EXPECT_LT(midFade, 0.8f);
  // A second break during the fade starts no second fade: it ends on time.
  place(*l, 390, 110);
  for (int i = 0; i < 40 && l->blocks->numChildren() == 2; ++i) rt().step();
  ASSERT_EQ(l->blocks->numChildren(), 1u);
  rt().steps(framesFor(250));
  // At least 500 ms have passed since the first break, but only about 250 since the second. A fade
  // started again by the second break would still be under way here.
  EXPECT_FLOAT_EQ(l->cakeHelp->alpha, 0);
  EXPECT_TRUE(l->cakeHelp->isVisible) << "it stays, transparent";
}

TEST_F(LevelRules, ALoneShakeStaysWithinEightAndComesToRest) {
  auto l = enter(1);
  const int vibrations = engine::testing::record(rt().system()).vibrations();
  // Called directly, with no landing or break, so that the movement and the vibrations seen come
  // from this one shake.
  game::shakeScreen(l->sceneGroup, l->shake);
  bool moved = false;
  for (int i = 0; i < framesFor(300); ++i) {
    rt().step();
    const float x = l->sceneGroup->x, y = l->sceneGroup->y;
    EXPECT_LE(std::fabs(x), 8);
    EXPECT_LE(std::fabs(y), 8);
    EXPECT_FLOAT_EQ(x, std::round(x)) << "whole amounts";
    // Keeps the limits above from being met by a shake that never moves the view at all.
    moved = moved || x != 0 || y != 0;
  }
  EXPECT_TRUE(moved);
  EXPECT_FLOAT_EQ(l->sceneGroup->x, 0);
  EXPECT_FLOAT_EQ(l->sceneGroup->y, 0);
  EXPECT_EQ(engine::testing::record(rt().system()).vibrations() - vibrations, 5);
  // The shake moves the group and not its children, so the player's own coordinates, which the
  // rules work with, do not change.
  EXPECT_FLOAT_EQ(l->player->x, 350) << "objects keep their places in the view";
}

TEST_F(LevelRules, OverlappingShakesEachSetTheViewBackAtTheirFifthTick) {
  auto l = enter(1);
  game::shakeScreen(l->sceneGroup, l->shake);
  rt().steps(6);  // 100 ms later
  game::shakeScreen(l->sceneGroup, l->shake);
  // Six frames at 60 a second are 100 ms, so this is the start of the first shake. Measured from
  // it, the first ticks at 60, 120, 180, 240 and 300 ms and the second at 160, 220, 280, 340 and
  // 400 ms. The loop's 430 ms go past the last of them.
  const double start = rt().timeMs() - 100;
  // Starts far above the limit, so the check after the loop fails if no frame fell inside the
  // window and nothing was measured.
  float afterFirstEnd = 99;
  while (rt().timeMs() < start + 430) {
    rt().step();
    const float x = l->sceneGroup->x, y = l->sceneGroup->y;
    // Each shake alone stays within 8, and two running together can add up to 16.
    EXPECT_LE(std::fabs(x), 16);
    EXPECT_LE(std::fabs(y), 16);
    // Between the first's fifth tick (300 ms) and the second's fifth (400 ms) only one tick of the second
    // (340 ms) moves the view on from rest.
    if (rt().timeMs() > start + 345 && rt().timeMs() < start + 395)
      afterFirstEnd = std::max(std::fabs(x), std::fabs(y));
  }
  EXPECT_LE(afterFirstEnd, 2);
  EXPECT_FLOAT_EQ(l->sceneGroup->x, 0);
  EXPECT_FLOAT_EQ(l->sceneGroup->y, 0);
}

TEST_F(LevelRules, AShakeOrALaunchThatOutlivesItsLevelDoesNothing) {
  // A big landing starts a shake; the level is left at once and its view removed before the next tick.
  auto l = enter(1);
  makeSize(*l, "big");
  key("up", "down");
  rt().step();
  key("up", "up");
  for (int i = 0; i < 120 && grounded(*l) == 0; ++i) rt().step();
  ASSERT_EQ(grounded(*l), 1);
  // A weak pointer lets the test ask about the view without keeping it alive. The level state is
  // let go for the same reason, since it holds the view too.
  std::weak_ptr<engine::Group> view = l->sceneGroup;
  l.reset();
  scenes().gotoScene("blank");
  rt().steps(2);
  ASSERT_TRUE(view.expired() || view.lock()->removed());
  const int vibrations = engine::testing::record(rt().system()).vibrations();
  rt().steps(framesFor(300));
  EXPECT_EQ(engine::testing::record(rt().system()).vibrations(), vibrations);

  // A break whose level starts to leave in the same frame: the launch finds the world stopped.
  l = enter(3);
  makeSize(*l, "big");
  place(*l, 377, 150);
  const std::size_t viewSize = l->sceneGroup->numChildren();
  for (int i = 0; i < 30 && l->blocks->numChildren() == 7; ++i) rt().step();
  ASSERT_EQ(l->blocks->numChildren(), 6u);
  // Strong pointers are kept so that the pieces can still be asked about a body once the level and
  // its view may be gone.
  std::vector<engine::ObjectPtr> pieces(l->sceneGroup->children().begin() + viewSize,
                                        l->sceneGroup->children().end());
  ASSERT_EQ(pieces.size(), 5u);
  // The cross-fade keeps the level present while it leaves, so the launch comes due with the
  // pieces still there but the physics stopped. No body may be added then, and no complaint may
  // reach the console.
  scenes().gotoScene("blank", engine::Effect::CrossFade, 333);
  const std::string console = steps(framesFor(333));
  EXPECT_EQ(console.find("physics:"), std::string::npos) << console;
  for (const auto& piece : pieces) EXPECT_EQ(piece->body(), nullptr);
}

// ---------------------------------------------------------------------------------------------------------------
// Items, pickup effects and the player's size

TEST_F(LevelRules, WhatEachItemDoesBySize) {
  struct Case {
    const char* before;
    const char* item;
    const char* after;
    const char* sheet;
  };
  const Case cases[] = {
      {"normal", "icecream", "normal", "images/effectPink.png"},
      {"big", "icecream", "big", "images/effectPink.png"},
      {"small", "icecream", "small", "images/effectPink.png"},
      {"normal", "cake", "big", "images/effectPink.png"},
      {"big", "cake", "big", "images/effectPink.png"},
      {"small", "cake", "big", "images/effectPink.png"},
      {"normal", "juice", "small", "images/effectYellow.png"},
      {"big", "juice", "small", "images/effectYellow.png"},
      {"small", "juice", "small", "images/effectYellow.png"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.before) + " eats " + c.item);
    auto l = enter(3);
    makeSize(*l, c.before);
    const auto target = item(*l, c.item);
    ASSERT_TRUE(target);
    const std::size_t items = l->items->numChildren();
    const int eats = played(kEat);
    placeAt(*l, target);
    for (int i = 0; i < 5 && !target->removed(); ++i) rt().step();
    ASSERT_TRUE(target->removed());
    EXPECT_EQ(l->items->numChildren(), items - 1);
    EXPECT_EQ(target->body(), nullptr);
    EXPECT_EQ(played(kEat) - eats, 1);
    // The state holds the latest pickup effect. Its sheet depends on the item and not on the size:
    // ice cream and cake give pink, juice gives yellow.
    ASSERT_TRUE(l->effect);
    EXPECT_EQ(l->effect->sheet()->path(), c.sheet);
    EXPECT_EQ(l->effect->sequence(), "effectAnimation");
    EXPECT_TRUE(l->effect->isPlaying());

    // The flags change at the pickup, but the scale follows in a tween, so it is read after 100 ms
    // and with a small tolerance.
    rt().steps(framesFor(100));
    const std::string after = c.after;
    EXPECT_EQ(l->playerBig, after == "big");
    EXPECT_EQ(l->playerSmall, after == "small");
    const float scale = after == "big" ? 1.3f : after == "small" ? 0.7f : 1.0f;
    EXPECT_NEAR(l->player->xScale, scale, 1e-4);
    EXPECT_NEAR(l->player->yScale, scale, 1e-4);
  }
}

TEST_F(LevelRules, TheSizeTweenTakesItsSignFromTheFacingAtTheMomentOfEating) {
  auto l = enter(3);
  // One frame of walking is enough to turn the player, and the facing stays after the key is
  // released.
  key("left", "down");
  rt().step();
  key("left", "up");
  rt().step();
  ASSERT_TRUE(l->flipped);
  placeAt(*l, item(*l, "cake"));
  for (int i = 0; i < 5 && !l->playerBig; ++i) rt().step();
  ASSERT_TRUE(l->playerBig);
  key("right", "down");  // a turn during the tween
  rt().step();
  key("right", "up");
  rt().steps(framesFor(100));
  EXPECT_FALSE(l->flipped);
  // The target was worked out as -1.3 while the player faced left. Turning right clears the
  // flipped flag, but the running tween still carries the scale to its old target.
  EXPECT_NEAR(l->player->xScale, -1.3f, 1e-4) << "the tween ends on the target it was given";
  EXPECT_NEAR(l->player->yScale, 1.3f, 1e-4);
}

TEST_F(LevelRules, AJuiceAsksForTheSmallBodyOnlyWhereTheLevelSaysAndThePlayerKeepsItsBox) {
  struct Case {
    int level;
    bool asks;
  };
  for (const Case& c : {Case{1, false}, Case{3, true}, Case{7, true}}) {
    SCOPED_TRACE("level " + std::to_string(c.level));
    auto l = enter(c.level);
    const engine::BoxShape before = l->offsetPlayersParams;
    placeAt(*l, item(*l, "juice"));
    ::testing::internal::CaptureStdout();
    for (int i = 0; i < 5 && !l->playerSmall; ++i) rt().step();
    rt().steps(framesFor(10));
    const std::string console = ::testing::internal::GetCapturedStdout();
    ASSERT_TRUE(l->playerSmall);
    // In levels 3 and 7 a timer 10 ms after the juice asks for a smaller body, and the request is
    // refused because the player already has one. Level 1 never asks, so its console must not show
    // the refusal.
    EXPECT_EQ(console.find(kRefusal) != std::string::npos, c.asks) << console;
    const engine::BoxShape box = l->player->body()->box();
    // Half sizes, so the box stays 20 by 62 although the player is drawn at 0.7 of its size. The
    // scale affects the drawing and not the contacts.
    EXPECT_FLOAT_EQ(box.halfWidth, 10);
    EXPECT_FLOAT_EQ(box.halfHeight, 31);
    EXPECT_FLOAT_EQ(l->offsetPlayersParams.halfHeight, before.halfHeight);
    // The small player still stands on the ground.
    rt().steps(60);
    EXPECT_GT(grounded(*l), 0);
    EXPECT_LE(l->player->y, game::ch());
  }
}

TEST_F(LevelRules, TheSmallBodyTimerOfALevelAlreadyLeavingDoesNothing) {
  auto l = enter(3);
  placeAt(*l, item(*l, "juice"));
  for (int i = 0; i < 5 && !l->playerSmall; ++i) rt().step();
  ASSERT_TRUE(l->playerSmall);
  scenes().gotoScene("blank");  // within the 10 ms
  // The timer was set while the level was live and comes due while it is leaving. It must notice
  // this and ask for nothing, or the physics would complain on the console.
  const std::string console = steps(framesFor(10));
  EXPECT_EQ(console.find("physics:"), std::string::npos) << console;
}

TEST_F(LevelRules, LevelThreesHintsReactToTheJuice) {
  struct Case {
    bool cakeFirst;
  };
  for (const Case& c : {Case{false}, Case{true}}) {
    SCOPED_TRACE(c.cakeFirst ? "cake, then juice" : "juice first");
    auto l = enter(3);
    if (c.cakeFirst) {
      placeAt(*l, item(*l, "cake"));
      for (int i = 0; i < 5 && !l->cakeCollected; ++i) rt().step();
      ASSERT_TRUE(l->cakeCollected);
      rt().steps(framesFor(100));
    }
    // Marks where the juice's own sounds begin, so that the cake's eating sound in the second case
    // is left out of the comparison.
    const auto before = engine::testing::record(rt().audio()).history().size();
    placeAt(*l, item(*l, "juice"));
    for (int i = 0; i < 5 && !l->playerSmall; ++i) rt().step();
    ASSERT_TRUE(l->playerSmall);
    EXPECT_EQ(l->smallArrow->isVisible, !c.cakeFirst);
    std::vector<std::string> sounds;
    for (auto i = before; i < engine::testing::record(rt().audio()).history().size(); ++i)
      sounds.push_back(engine::testing::record(rt().audio()).history()[i].path);
    const std::vector<std::string> expected =
        c.cakeFirst ? std::vector<std::string>{kEat} : std::vector<std::string>{kFail, kEat};
    EXPECT_EQ(sounds, expected);
    rt().steps(framesFor(500));
    EXPECT_FLOAT_EQ(l->icecreamHelp->alpha, 0) << "the ice-cream hint fades in either order";
  }
}

TEST_F(LevelRules, PickupEffectsPlayAboveTheLevelAndEachRemovesItself) {
  auto l = enter(1);
  const auto target = item(*l, "icecream");
  placeAt(*l, target);
  for (int i = 0; i < 5 && !l->effect; ++i) rt().step();
  ASSERT_TRUE(l->effect);
  // Kept separately because the next pickup puts its own effect in the level state, while this
  // sprite goes on playing.
  std::shared_ptr<engine::Sprite> first = l->effect;
  EXPECT_NE(first->parent(), nullptr);
  // Follows the parents up to the top, since the effect could also lie in a group nested inside
  // the view. Anything inside the view would move with the shake.
  for (const engine::DisplayObject* p = first->parent(); p; p = p->parent())
    EXPECT_NE(p, l->sceneGroup.get()) << "not in the level's view";
  EXPECT_FLOAT_EQ(first->x, target->x) << "where the item was when eaten";
  EXPECT_FLOAT_EQ(first->y, target->y);

  // A second pickup 100 ms later, a shake and a pause while both play.
  rt().steps(6);
  placeAt(*l, item(*l, "juice"));
  for (int i = 0; i < 5 && l->effect == first; ++i) rt().step();
  std::shared_ptr<engine::Sprite> second = l->effect;
  ASSERT_NE(second, first);
  game::shakeScreen(l->sceneGroup, l->shake);
  rt().queueTouch(1, game::vw() - 40, 25, engine::TouchPhase::Began);  // the pause button
  rt().step();
  ASSERT_FALSE(l->physics->isRunning());
  const float x = second->x, y = second->y;
  const int frame = second->frame();
  rt().steps(5);
  EXPECT_NE(second->frame(), frame) << "the pause leaves it playing";
  EXPECT_FLOAT_EQ(second->x, x) << "the shake leaves it still";
  EXPECT_FLOAT_EQ(second->y, y);

  // Each goes at the end of its own 400 ms.
  while (!first->removed() && rt().frame() < 10000) rt().step();
  EXPECT_FALSE(second->removed());
  EXPECT_EQ(l->effect, second);
  // The second effect began between 100 and about 200 ms after the first, so twelve more frames,
  // 200 ms, take it past its own end.
  rt().steps(12);
  EXPECT_TRUE(second->removed());
}

TEST_F(LevelRules, AnEffectOutlivesItsLevelAndRemovesItself) {
  auto l = enter(1);
  placeAt(*l, item(*l, "icecream"));
  for (int i = 0; i < 5 && !l->effect; ++i) rt().step();
  std::shared_ptr<engine::Sprite> effect = l->effect;
  ASSERT_TRUE(effect);
  // Lets go of the test's own hold on the level state, so that the effect has to live on without
  // it. The sprite is held by its own pointer.
  l.reset();
  scenes().gotoScene("blank");
  rt().steps(3);
  ASSERT_EQ(scenes().getScene("level1"), nullptr);
  EXPECT_FALSE(effect->removed()) << "still playing above the next scene";
  rt().steps(framesFor(400));
  EXPECT_TRUE(effect->removed());
}

// ---------------------------------------------------------------------------------------------------------------
// The exit

TEST_F(LevelRules, TheExitLightsOnTheFrameAfterTheLastItemAndOnlyThen) {
  auto l = enter(1);
  EXPECT_FALSE(l->exitBody);
  EXPECT_EQ(l->exit->body(), nullptr);
  // Standing at the dim exit eats the ice cream bobbing there, and wins nothing.
  place(*l, l->exit->x, l->exit->y + 31.5f);
  rt().steps(3);
  EXPECT_EQ(played(kWin), 0);
  // Level 1 has three items, two ice creams and one juice, and one ice cream went at the exit.
  ASSERT_EQ(l->items->numChildren(), 2u);
  rt().steps(2);
  EXPECT_FALSE(l->exitCreated);

  for (const char* kind : {"icecream", "juice"}) {
    const auto target = item(*l, kind);
    placeAt(*l, target);
    for (int i = 0; i < 5 && !target->removed(); ++i) rt().step();
    ASSERT_TRUE(target->removed()) << kind;
    if (l->items->numChildren() > 0) {
      // Extra frames run only while items remain. After the last pickup the loop ends without
      // another step, so the next check sees the very frame in which the group became empty.
      rt().steps(2);
      EXPECT_FALSE(l->exitCreated);
    }
  }
  EXPECT_FALSE(l->exitCreated) << "not in the frame of the last pickup";
  EXPECT_TRUE(l->collect->isVisible);
  rt().step();
  EXPECT_TRUE(l->exitCreated);
  EXPECT_FLOAT_EQ(l->exit->alpha, 1);
  EXPECT_FALSE(l->collect->isVisible);
  EXPECT_TRUE(l->goToExit->isVisible);

  // Drawn above the controls, the dim and the overlay's panel; its sensor lies in the view, not drawn.
  for (const engine::DisplayObject* below : {static_cast<engine::DisplayObject*>(l->upButton.get()),
                                             static_cast<engine::DisplayObject*>(l->rectangle.get()),
                                             static_cast<engine::DisplayObject*>(l->buttonSoundOn.get())})
    EXPECT_GT(indexOf(*l, l->exit.get()), indexOf(*l, below));
  ASSERT_TRUE(l->exitBody);
  EXPECT_EQ(l->exitBody->parent(), l->sceneGroup.get());
  EXPECT_FALSE(l->exitBody->isVisible);
  EXPECT_FLOAT_EQ(l->exitBody->width, 5);
  EXPECT_FLOAT_EQ(l->exitBody->x, l->exit->x);
  EXPECT_FLOAT_EQ(l->exitBody->y, l->exit->y);
  ASSERT_NE(l->exitBody->body(), nullptr);
  EXPECT_EQ(l->exitBody->body()->type(), engine::BodyType::Static);
  EXPECT_TRUE(l->exitBody->body()->isSensor());
  EXPECT_EQ(game::tags(*l->exitBody).name, "exit");
  EXPECT_NE(l->exit->rotation, 0) << "its spin goes on";

  // Lit once only.
  const auto sensor = l->exitBody;
  rt().steps(3);
  // The frame update goes on finding an empty group. The same sensor after three more frames shows
  // that it does not light the exit again and add a second one.
  EXPECT_EQ(l->exitBody, sensor);
}

TEST_F(LevelRules, ReachingTheExitGlidesOntoItAndStopsPlay) {
  auto l = enter(4);
  game::soundOn = false;
  clearItems(*l);
  // Eight units to the left of the exit, close enough to touch its sensor and far enough for the
  // glide to have a distance to cover.
  place(*l, l->exit->x - 8, l->exit->y + 31.5f);
  rt().step();
  ASSERT_EQ(played(kWin), 1) << "heard with sound effects off";
  EXPECT_EQ(l->player->sequence(), "jumping");
  EXPECT_FLOAT_EQ(l->player->body()->gravityScale(), 0);
  // Everything that could still change the outcome stops with the win: the clock, the frame
  // update, the contact handler and the keys. Gravity is turned off so that the player does not
  // fall during the glide.
  EXPECT_FALSE(rt().timers().isActive(l->timeTimer));
  EXPECT_FALSE(rt().enterFrame.has("onEnter"));
  EXPECT_TRUE(l->player->collision.empty());
  EXPECT_FALSE(rt().keys.has(game::kLevelKeyListener));

  // A monster brought onto the player during the glide changes nothing.
  const auto monster = l->monsters->children().back();
  monster->x = l->player->x;
  monster->y = l->player->y - 30;
  rt().steps(framesFor(200));
  EXPECT_FLOAT_EQ(l->player->x, l->exit->x);
  EXPECT_FLOAT_EQ(l->player->y, l->exit->y + 31.5f);
  const auto [vx, vy] = velocity(*l->player);
  EXPECT_FLOAT_EQ(vx, 0);
  EXPECT_FLOAT_EQ(vy, 0);
  EXPECT_EQ(played(kHurt), 0);
  rt().steps(framesFor(rt().audio().lengthMs(kWin)));
  EXPECT_EQ(scenes().currentSceneName(), "nextlevel");
}

// ---------------------------------------------------------------------------------------------------------------
// Enemies and the one ending

TEST_F(LevelRules, AnyTouchOfAnEnemyEndsTheLevel) {
  struct Case {
    int level;
    const char* enemy;  // "monster" (dynamic), "spike" (solid or sensor), "snake"
    const char* side;
    const char* size;
  };
  const Case cases[] = {
      {4, "monster", "above", "big"},   {4, "monster", "left", "normal"}, {6, "snake", "right", "small"},
      {12, "spike", "above", "normal"}, {12, "spike", "left", "big"},     {16, "spike", "right", "normal"},
      {16, "spike", "above", "small"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("level ") + std::to_string(c.level) + " " + c.enemy + " from " + c.side + ", " +
                 c.size);
    // A new boot for each case, because the loop waits for a hurt count of zero to become one and
    // the previous case ended on the game-over screen.
    boot();
    auto l = enter(c.level);
    makeSize(*l, c.size);
    engine::ObjectPtr enemy;
    const engine::GroupPtr& group = std::string(c.enemy) == "snake" ? l->snakes : l->monsters;
    for (const auto& m : group->children())
      if (game::tags(*m).kindName() == c.enemy && m->x < game::cw()) {
        enemy = m;
        break;
      }
    ASSERT_TRUE(enemy);
    const engine::Bounds b = enemy->contentBounds();
    const std::string side = c.side;
    // Each place overlaps the enemy slightly. From above the feet are 1 inside its top. At the
    // sides the box reaches 10 from the player's middle, so 9 away on the left overlaps by 1 and 7
    // away on the right by 3.
    if (side == "above") place(*l, (b.xMin + b.xMax) / 2, b.yMin + 1);
    if (side == "left") place(*l, b.xMin - 9, b.yMax);
    if (side == "right") place(*l, b.xMax + 7, b.yMax);
    const std::string text = l->timeText->text();
    for (int i = 0; i < 5 && played(kHurt) == 0; ++i) rt().step();
    ASSERT_EQ(played(kHurt), 1);
    EXPECT_FALSE(rt().timers().isActive(l->timeTimer));
    EXPECT_FALSE(rt().enterFrame.has("onEnter"));
    EXPECT_TRUE(l->player->collision.empty());
    EXPECT_FALSE(enemy->removed()) << "an enemy cannot be defeated";
    EXPECT_TRUE(l->physics->isRunning());
    rt().steps(framesFor(rt().audio().lengthMs(kHurt)));
    // The time shown when the player was hurt is still shown after the whole sound, so the clock
    // did stop.
    EXPECT_EQ(l->timeText->text(), text);
    EXPECT_EQ(scenes().currentSceneName(), "gameover");
  }
}

TEST_F(LevelRules, WithSoundOffTheHurtAndFallSoundsStillPlayAndLeadOnWhileBreakAndEatAreSilent) {
  for (const char* ending : {"hurt", "fall"}) {
    SCOPED_TRACE(ending);
    boot();
    game::soundOn = false;
    auto l = enter(4);
    const bool hurt = std::string(ending) == "hurt";
    const char* sound = hurt ? kHurt : kFall;
    if (hurt) {
      const auto monster = l->monsters->children().back();
      place(*l, monster->x, monster->contentBounds().yMin + 1);
    } else {
      place(*l, 200, game::ch() + 10);
    }
    for (int i = 0; i < 5 && played(sound) == 0; ++i) rt().step();
    ASSERT_EQ(played(sound), 1) << "heard with sound effects off";
    // The move waits for the end of the sound, so the sound has to play even when effects are
    // switched off; without it nothing would lead to the next screen.
    EXPECT_EQ(scenes().currentSceneName(), "level4");
    rt().steps(framesFor(rt().audio().lengthMs(sound)));
    EXPECT_EQ(scenes().currentSceneName(), "gameover") << "and its end leads on";
  }

  boot();
  game::soundOn = false;
  auto l = enter(3);
  makeSize(*l, "big");
  const auto brick = l->blocks->child(1);
  place(*l, 377, 150);
  for (int i = 0; i < 30 && !brick->removed(); ++i) rt().step();
  ASSERT_TRUE(brick->removed());
  const auto cake = item(*l, "cake");
  placeAt(*l, cake);
  for (int i = 0; i < 5 && !cake->removed(); ++i) rt().step();
  ASSERT_TRUE(cake->removed());
  EXPECT_EQ(played(kBreak), 0);
  EXPECT_EQ(played(kEat), 0);
}

TEST_F(LevelRules, AfterAnEnemyNeitherASecondEnemyNorAFallStartsAnotherEnding) {
  auto l = enter(12);
  const auto& spikes = l->monsters->children();
  place(*l, spikes[0]->x, spikes[0]->contentBounds().yMin + 1);
  for (int i = 0; i < 5 && played(kHurt) == 0; ++i) rt().step();
  ASSERT_EQ(played(kHurt), 1);
  place(*l, spikes[2]->x, spikes[2]->contentBounds().yMin + 1);
  rt().steps(3);
  place(*l, 200, game::ch() + 20);
  rt().steps(3);
  EXPECT_EQ(played(kHurt), 1);
  EXPECT_EQ(played(kFall), 0);
  // The flag belongs to the fall. The enemy's ending removed the frame update that looks for a
  // fall, so being below the screen no longer sets it.
  EXPECT_FALSE(l->failed);
}

TEST_F(LevelRules, AfterAFallNoEnemyAndNoExitStartsASecondEnding) {
  for (const char* what : {"enemy", "exit"}) {
    SCOPED_TRACE(what);
    boot();
    auto l = enter(4);
    const int current = game::settingInt("currentLevel", 0);
    // Done before the fall so that the exit is lit and has its sensor. Otherwise touching it would
    // do nothing in any case and the check would prove nothing.
    if (std::string(what) == "exit") clearItems(*l);
    place(*l, 200, game::ch() + 10);
    rt().step();
    ASSERT_TRUE(l->failed);
    ASSERT_EQ(played(kFall), 1);
    // Because the handler is still there, the later contacts do reach the rules. It is the failed
    // flag and not a missing handler that has to turn them away.
    EXPECT_TRUE(l->player->collision.has("onLocalCollision")) << "the fall keeps the contact handler";
    if (std::string(what) == "enemy") {
      const auto monster = l->monsters->children().back();
      place(*l, monster->x, monster->contentBounds().yMin + 1);
    } else {
      place(*l, l->exit->x, l->exit->y + 31.5f);
    }
    rt().steps(5);
    EXPECT_EQ(played(kHurt), 0);
    EXPECT_EQ(played(kWin), 0);
    rt().steps(framesFor(rt().audio().lengthMs(kFall)));
    EXPECT_EQ(scenes().currentSceneName(), "gameover");
    EXPECT_EQ(nextlevelBuilds_, 0);
    EXPECT_EQ(game::settingInt("currentLevel", 0), current);
  }
}

// ---------------------------------------------------------------------------------------------------------------
// The win and the unlock

TEST_F(LevelRules, AWinMovesOnAndUnlocksTheNextLevelFromTheNextSave) {
  struct Case {
    int level, unlockedBefore;
    const char* screen;
    int unlockedAfter;
  };
  // The unlock is the level won plus one, never lower than before and never above 20. Winning 7
  // with 12 unlocked keeps 12, and winning 20 keeps 20.
  const Case cases[] = {
      {1, 1, "nextlevel", 2},
      {7, 12, "nextlevel", 12},  // an earlier level won again
      {19, 19, "nextlevel", 20},
      {20, 20, "TheEnd", 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level));
    boot();
    game::setSettingInt("unlockedLevels", c.unlockedBefore);
    auto l = enter(c.level);
    reachExit(*l);
    ASSERT_EQ(played(kWin), 1);
    // Stops a few frames before the end of the sound to show that the level is still current. The
    // six steps after that go past the end.
    rt().steps(framesFor(rt().audio().lengthMs(kWin)) - 4);
    EXPECT_EQ(scenes().currentSceneName(), "level" + std::to_string(c.level))
        << "the move waits for the sound";
    rt().steps(6);
    EXPECT_EQ(scenes().currentSceneName(), c.screen);
    EXPECT_EQ(nextlevelBuilds_ + theEndBuilds_, 1);
    EXPECT_EQ(game::settingInt("currentLevel", 0), c.level + 1);
    EXPECT_EQ(game::settingInt("unlockedLevels", 0), c.unlockedAfter);
    const nlohmann::json file = *game::loadSettings();
    EXPECT_EQ(file["currentLevel"], c.level + 1);
    // The screen saves while it is being built, and the unlock is raised after that in memory
    // only. Winning level 1 therefore leaves 1 in the file and 2 in the settings until something
    // saves again.
    EXPECT_EQ(file["unlockedLevels"], c.unlockedBefore) << "the screen saved before the unlock";
    game::saveSettings();
    EXPECT_EQ((*game::loadSettings())["unlockedLevels"], c.unlockedAfter);
  }
}

TEST_F(LevelRules, EveryWinBuildsTheNextScreenAfresh) {
  for (int i = 0; i < 2; ++i) {
    auto l = enter(1);
    reachExit(*l);
    rt().steps(framesFor(rt().audio().lengthMs(kWin)) + 25);
    ASSERT_EQ(scenes().currentSceneName(), "nextlevel");
  }
  EXPECT_EQ(nextlevelBuilds_, 2);
  // Entering level 1 sets the number back to 1 each time, so the second win raises it to 2 again
  // and not to 3.
  EXPECT_EQ(game::settingInt("currentLevel", 0), 2);
}

TEST_F(LevelRules, AWinSoundWhoseLevelWasLeftMakesNoMoveAndOnlyKeepsTheUnlock) {
  struct Case {
    int level, unlocked;
    int chosenSince;  // a level chosen after leaving, before the sound ends; 0: none
    int current, unlockedAfter;
  };
  // The unlock follows the level that was won and not the current setting. With 3 won and 1 chosen
  // since, the current level stays 1 while the unlock still becomes 4.
  const Case cases[] = {
      {1, 1, 0, 1, 2},
      // Raised, never lowered.
      {5, 9, 0, 5, 9},
      {19, 19, 0, 19, 20},
      {20, 20, 0, 20, 20},
      // A level chosen since, another or the same, keeps its number.
      {3, 3, 1, 1, 4},
      {3, 3, 3, 3, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "level " << c.level << ", chosen since " << c.chosenSince);
    boot();
    game::setSettingInt("unlockedLevels", c.unlocked);
    auto l = enter(c.level);
    reachExit(*l);
    ASSERT_EQ(played(kWin), 1);
    l.reset();
    scenes().gotoScene("menu", engine::Effect::CrossFade, 500);  // as the back key does
    rt().steps(framesFor(500));
    if (c.chosenSince) game::setSettingInt("currentLevel", c.chosenSince);
    // Read once the move to the menu is over, so a save made on leaving does not count. An
    // unchanged time at the end shows that the late win sound wrote nothing.
    const auto fileBefore = std::filesystem::last_write_time(dir_ / "settings.json");
    rt().steps(framesFor(rt().audio().lengthMs(kWin)));
    EXPECT_EQ(scenes().currentSceneName(), "menu");
    EXPECT_EQ(nextlevelBuilds_ + theEndBuilds_, 0);
    EXPECT_EQ(game::settingInt("currentLevel", 0), c.current);
    EXPECT_EQ(game::settingInt("unlockedLevels", 0), c.unlockedAfter);
    // No save of its own: the file takes them at the next save point.
    EXPECT_EQ(std::filesystem::last_write_time(dir_ / "settings.json"), fileBefore);
  }
}

// ---------------------------------------------------------------------------------------------------------------
// The frame update

TEST_F(LevelRules, WalkingStepsBySizeOncePerFrame) {
  struct Case {
    const char* device;
    const char* size;
    float step;
  };
  const Case cases[] = {
      {"", "normal", 2},        {"", "big", 1.8f},          {"", "small", 2.5f},
      {"iPad7,5", "normal", 2}, {"iPad7,5", "small", 2.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.device) + " " + c.size);
    boot(c.device);
    auto l = enter(1);
    makeSize(*l, c.size);
    const float x0 = l->player->x;
    key("left", "down");
    const int frames = fps() / 2;  // half a second
    rt().steps(frames);
    // The step is per frame and not per second. A normal player at 60 frames a second covers 30
    // times 2, so 60 units in the half second.
    EXPECT_NEAR(x0 - l->player->x, c.step * frames, 1e-3);
    EXPECT_FLOAT_EQ(velocity(*l->player).first, 0) << "walking moves the position only";
    key("left", "up");
  }
}

TEST_F(LevelRules, WithNoDirectionHeldTheHorizontalVelocityIsZeroedAndTheVerticalKept) {
  auto l = enter(1);
  place(*l, 150, 200);
  l->player->body()->setLinearVelocity(120, -200);
  rt().step();
  const auto [vx, vy] = velocity(*l->player);
  EXPECT_FLOAT_EQ(vx, 0);
  // One step of gravity at the player's scale of 2.4 has been added to -200. The frame update
  // cleared only the horizontal part.
  EXPECT_NEAR(vy, -200 + engine::kGravity * engine::kUnitsPerMetre * 2.4f / fps(), 0.01);
}

TEST_F(LevelRules, TheWrapBoundsAreHalfTheUnscaledFrameBeyondEachEdge) {
  struct Case {
    const char* size;
    float x0;
    const char* key;
    float expected;
  };
  const float w = game::cw();
  // The bound is 22 beyond each edge, it is strict, and it is tested after the walking step. From
  // -20 a step of 2 ends on -22 and stays; from -21 it ends on -23 and comes out at the width plus
  // 22. The scaled sizes use the same bound: -21.9 less 1.8 is -23.7 and wraps too.
  const Case cases[] = {
      {"normal", -20, "left", -22},        {"normal", -21, "left", w + 22},
      {"normal", w + 20, "right", w + 22}, {"normal", w + 21, "right", -22},
      {"big", -21.9f, "left", w + 22},     {"small", w + 20.6f, "right", -22},
      {"normal", -22.5f, nullptr, w + 22},  // whatever carried it there
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.size) + " from " + std::to_string(c.x0));
    auto l = enter(1);
    makeSize(*l, c.size);
    l->player->x = c.x0;
    if (c.key) key(c.key, "down");
    rt().step();
    EXPECT_NEAR(l->player->x, c.expected, 1e-4);
    if (c.key) key(c.key, "up");
  }
}

TEST_F(LevelRules, FallingBelowTheScreenFailsOnceAndLeavesThePlayerSteerable) {
  auto l = enter(1);
  // Held inside the ground, whose one-way rule lets it through: exactly at the bottom edge is no fall.
  l->player->body()->setGravityScale(0);
  place(*l, 200, game::ch());
  rt().steps(5);
  // The comparison is strict: feet exactly on the bottom edge do not count as fallen.
  EXPECT_FALSE(l->failed);
  EXPECT_EQ(played(kFall), 0);

  l->player->body()->setGravityScale(2.4f);
  rt().steps(2);
  ASSERT_TRUE(l->failed);
  EXPECT_EQ(played(kFall), 1);
  EXPECT_FALSE(rt().timers().isActive(l->timeTimer));
  // Unlike the ending by an enemy or the win, a fall leaves the frame update running, which is why
  // the player can still be steered on the way down.
  EXPECT_TRUE(rt().enterFrame.has("onEnter"));
  const float x = l->player->x;
  key("right", "down");
  rt().steps(10);
  EXPECT_NEAR(l->player->x, x + 20, 1e-3) << "still steered while it falls";
  key("right", "up");
  const std::string text = l->timeText->text();
  rt().steps(70);
  // The player is still below the edge in each of these frames, so a single sound shows that the
  // failed flag stops the rule from firing again.
  EXPECT_EQ(played(kFall), 1);
  EXPECT_EQ(l->timeText->text(), text);
  rt().steps(framesFor(rt().audio().lengthMs(kFall)));
  EXPECT_EQ(scenes().currentSceneName(), "gameover");
}

TEST_F(LevelRules, BodiesAreHeldAgainstRotationByLevel) {
  struct Case {
    int level;
    bool monsters, snakes;
  };
  for (const Case& c :
       {Case{1, false, false}, Case{5, true, false}, Case{6, true, false}, Case{8, true, true}}) {
    SCOPED_TRACE("level " + std::to_string(c.level));
    auto l = enter(c.level);
    EXPECT_TRUE(l->player->body()->isFixedRotation());
    // Levels before 4 make no monsters' group, so the pointer can be null. The last check of the
    // loop ties the group's presence to the level number.
    if (l->monsters) {
      for (const auto& m : l->monsters->children()) EXPECT_EQ(m->body()->isFixedRotation(), c.monsters);
    }
    if (l->snakes) {
      for (const auto& s : l->snakes->children()) EXPECT_EQ(s->body()->isFixedRotation(), c.snakes);
    }
    EXPECT_EQ(static_cast<bool>(l->monsters), c.level >= 4);
  }
}

TEST_F(LevelRules, ASnakeTurnsAndIsClampedAtTheEndsOfItsBeat) {
  // With the world paused only the frame update moves a snake.
  struct Case {
    int level;
    float beat;
    float dx;  // from xPos
    bool goingRightBefore;
    bool goingRightAfter;
    float dxAfter;
    float vx;  // the drive, by the direction held before the turn
  };
  // The two ends differ. At the left one the snake turns at exactly 0, while at the right one
  // exactly 140 still goes on and 140.5 turns. A snake past the right end but already walking left
  // is set back to the end and keeps its direction.
  const Case cases[] = {
      {6, 140, 0, false, true, 0, -80},       {6, 140, 140, true, true, 140, 80},
      {6, 140, 140.5f, true, false, 140, 80}, {6, 140, -30, false, true, 0, -80},
      {6, 140, 70, false, false, 70, -80},    {13, 120, 120.5f, true, false, 120, 80},
      {13, 120, 130, false, false, 120, -80},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level) + " at xPos + " + std::to_string(c.dx));
    auto l = enter(c.level);
    const auto& snake = l->snakes->child(0);
    game::ObjectTags& t = game::tags(*snake);
    l->physics->pause();
    snake->x = t.xPos + c.dx;
    t.goingRight = c.goingRightBefore;
    rt().step();
    EXPECT_EQ(t.goingRight, c.goingRightAfter);
    EXPECT_FLOAT_EQ(snake->x, t.xPos + c.dxAfter);
    const auto [vx, vy] = velocity(*snake);
    EXPECT_FLOAT_EQ(vx, c.vx);
    EXPECT_FLOAT_EQ(vy, 0);
    // The picture faces left by default, so walking right mirrors it. Like the speed, it follows
    // the direction held before this frame's turn.
    EXPECT_FLOAT_EQ(snake->xScale, c.goingRightBefore ? -1 : 1);
    rt().step();
    EXPECT_FLOAT_EQ(velocity(*snake).first, c.goingRightAfter ? 80 : -80) << "the new direction drives next";
  }
}

TEST_F(LevelRules, SnakesPatrolTheirBeatAtOneSpeedWhateverTheFrameRate) {
  for (const char* device : {"", "iPad7,5"}) {
    SCOPED_TRACE(*device ? device : "60 frames");
    boot(device);
    auto l = enter(6);
    const auto& snake = l->snakes->child(0);
    const game::ObjectTags& t = game::tags(*snake);
    const float x0 = snake->x;
    rt().steps(fps() / 2);
    EXPECT_NEAR(snake->x - x0, 40, 2) << "80 units a second";
    bool turned = false;
    // One crossing of the 140-unit beat takes 1.75 s at 80 a second, so four seconds hold more
    // than two crossings and reach both ends.
    for (int i = 0; i < 4 * fps(); ++i) {
      rt().step();
      // Held to the beat each frame, then moved on by one physics step.
      EXPECT_GE(snake->x, t.xPos - 80.0f / fps() - 0.01f);
      EXPECT_LE(snake->x, t.xPos + 140 + 80.0f / fps() + 0.01f);
      turned = turned || !t.goingRight;
    }
    EXPECT_TRUE(turned);
  }
}

TEST_F(LevelRules, AParkedSnakeLeftOfItsBeatStartsAtItsLeftEnd) {
  auto l = enter(20);
  const auto& snake = l->snakes->child(0);
  const game::ObjectTags& t = game::tags(*snake);
  EXPECT_FLOAT_EQ(t.xPos, 2110);
  // The layout puts this snake left of its beat, and the clamp in the frame update has moved it to
  // the left end by the time enter() returns.
  EXPECT_GE(snake->x, 2110);
  const float x = snake->x;
  rt().steps(30);
  EXPECT_NEAR(snake->x - x, 40, 2) << "walks right from there";
  EXPECT_TRUE(t.goingRight);
}

TEST_F(LevelRules, TheAnimationFollowsTheCountAndTheDirections) {
  auto l = enter(1);
  EXPECT_EQ(l->player->sequence(), "idle");
  key("right", "down");
  rt().step();
  EXPECT_EQ(l->player->sequence(), "running");
  rt().steps(12);
  // The run begins at frame 2, so a greater number shows that it moves on. Setting the sequence
  // again on each frame would hold it at 2.
  EXPECT_GT(l->player->frame(), 2) << "not restarted while it runs";
  key("up", "down");
  rt().steps(10);
  EXPECT_EQ(l->player->sequence(), "jumping") << "a direction held in the air";
  key("up", "up");
  while (grounded(*l) == 0 && rt().frame() < 10000) rt().step();
  // The count rises during the physics step, and the frame update that turns it into an animation
  // needs one more frame to see it.
  rt().step();
  EXPECT_EQ(l->player->sequence(), "running");
  EXPECT_EQ(l->player->frame(), 2) << "a landing starts the run from its first frame";
  key("right", "up");
  rt().step();
  EXPECT_EQ(l->player->sequence(), "idle");
}

}  // namespace
