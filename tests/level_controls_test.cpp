// A running level driven as a player drives it: the controls, the countdown, the pause overlay and the
// level's lifecycle, on the real level scenes in a headless runtime.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "common/config.h"
#include "common/sounds.h"
#include "engine/runtime.h"
#include "engine/tween.h"
#include "level/level_scene.h"
#include "level/lifecycle.h"
#include "level/rules.h"
#include "level/tags.h"
#include "shell/backkey.h"
#include "shell/main.h"
#include "shell_fixture.h"
#include "testing.h"

namespace {

using engine::TouchPhase;
using game::LevelSceneState;

constexpr const char* kClick = "audio/touchSound.mp3";
constexpr const char* kJump = "audio/jump.mp3";
constexpr const char* kMonsterJump = "audio/jumpMonster.mp3";
constexpr const char* kFail = "audio/failSound.mp3";
constexpr const char* kFall = "audio/fallSound.mp3";

using shelltest::centre;
using shelltest::Pt;

using ImagePtrOf = game::ImagePtr LevelSceneState::*;

class LevelPlay : public shelltest::ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    boot("");
  }

  void boot(const std::string& platform) {
    engine::RuntimeOptions o = options();
    o.seed = 7;
    o.platform = platform;
    bootForMoves(std::move(o));
    runtime_->step();
  }

  engine::SceneManager& scenes() { return runtime_->scenes(); }

  /// Moves to level n and steps until the move has ended and play has started.
  void enter(int n, engine::Effect effect = engine::Effect::None, int ms = 0) {
    levelName_ = "level" + std::to_string(n);
    scenes().gotoScene(levelName_, effect, ms);
    rt().steps(framesFor(ms));
  }

  std::shared_ptr<LevelSceneState> level() {
    auto* scene = dynamic_cast<game::LevelScene*>(scenes().getScene(levelName_));
    return scene ? scene->state() : nullptr;
  }

  void touch(int id, Pt at, TouchPhase phase) {
    rt().queueTouch(id, at.x, at.y, phase);
    rt().step();
  }
  void tap(Pt at, int id = 1) {
    touch(id, at, TouchPhase::Began);
    touch(id, at, TouchPhase::Ended);
  }
  void key(const std::string& name, const std::string& phase) {
    rt().queueKey(name, phase);
    rt().step();
  }

  static int& grounded(LevelSceneState& l) { return game::tags(*l.player).grounded; }
  static float vy(const engine::DisplayObject& object) { return object.body()->linearVelocity().second; }

  static std::ptrdiff_t indexOf(const LevelSceneState& l, const engine::DisplayObject* object) {
    const auto& children = l.sceneGroup->children();
    for (std::size_t i = 0; i < children.size(); ++i)
      if (children[i].get() == object) return static_cast<std::ptrdiff_t>(i);
    return -1;
  }

  // Touch points of the controls as built.
  Pt rightArrow() { return {135, 280}; }
  Pt leftArrow() { return {40, 280}; }
  Pt strip() { return {89, game::ch() - 40}; }
  Pt jumpButton() { return {game::vw() - 40, 280}; }
  Pt pauseButton() { return {game::vw() - 40, 25}; }
  Pt resumeButton() { return {game::cx(), 180}; }
  Pt exitButton() { return {game::cx(), 235}; }
  Pt soundSwitch() { return {game::cx() + 35, game::cy() - 40}; }
  Pt musicSwitch() { return {game::cx() - 40, game::cy() - 40}; }
  // Where nothing of the level listens.
  Pt nowhere() { return {game::cx(), 100}; }

  /// Opens the overlay and lets its drop end.
  void openOverlay() {
    tap(pauseButton());
    rt().steps(framesFor(600));
  }
  void resume() {
    tap(resumeButton());
    rt().steps(framesFor(600));
  }

  /// The countdown without the rules: no enemy, fall or win can end the level before time up.
  void withoutRules() {
    auto l = level();
    rt().enterFrame.remove("onEnter");
    l->player->collision.remove("onLocalCollision");
  }

  /// Steps until the countdown text changes (at most `limit` frames); gives the new text.
  std::string nextText(int limit = 70) {
    const std::string before = level()->timeText->text();
    for (int i = 0; i < limit; ++i) {
      rt().step();
      if (level()->timeText->text() != before) return level()->timeText->text();
    }
    return before;
  }

  std::string levelName_;
};

// ---------------------------------------------------------------------------------------------------------------
// Movement flags

TEST_F(LevelPlay, AReleaseClearsTheDirectionWhateverElseHoldsIt) {
  enter(1);
  auto l = level();
  key("right", "down");
  touch(1, rightArrow(), TouchPhase::Began);
  ASSERT_TRUE(l->rightKey);
  key("right", "up");
  EXPECT_FALSE(l->rightKey) << "the finger still holds the arrow, but one release clears the flag";

  touch(1, rightArrow(), TouchPhase::Ended);
  key("left", "down");
  touch(2, leftArrow(), TouchPhase::Began);
  touch(2, leftArrow(), TouchPhase::Cancelled);
  EXPECT_FALSE(l->leftKey) << "a cancelled touch clears it although the key is down";
}

TEST_F(LevelPlay, BothDirectionsHeldWalkRightFacingTheLastPressed) {
  enter(1);
  auto l = level();
  rt().steps(20);
  key("right", "down");
  key("left", "down");
  EXPECT_TRUE(l->rightKey);
  EXPECT_TRUE(l->leftKey);
  EXPECT_TRUE(l->flipped);
  EXPECT_FLOAT_EQ(l->player->xScale, -1);

  const float x0 = l->player->x;
  rt().steps(10);
  EXPECT_GT(l->player->x, x0) << "right wins when both are held";

  key("left", "up");
  EXPECT_TRUE(l->flipped) << "a release leaves the facing";
  EXPECT_FLOAT_EQ(l->player->xScale, -1);
  EXPECT_TRUE(l->rightKey);
}

TEST_F(LevelPlay, SlidingAcrossTheStripStopsThePlayerWithoutTurningIt) {
  enter(1);
  auto l = level();
  touch(1, rightArrow(), TouchPhase::Began);
  ASSERT_TRUE(l->rightKey);
  touch(1, {115, 280}, TouchPhase::Moved);
  EXPECT_TRUE(l->rightKey) << "moving on the arrow changes nothing";
  touch(1, strip(), TouchPhase::Moved);
  EXPECT_FALSE(l->rightKey);
  touch(1, leftArrow(), TouchPhase::Moved);
  touch(1, leftArrow(), TouchPhase::Ended);
  EXPECT_FALSE(l->leftKey) << "an arrow acts on a touch that begins on it only";
  EXPECT_FALSE(l->flipped);
}

TEST_F(LevelPlay, TheStripClearsWhatAnotherFingerHolds) {
  enter(1);
  auto l = level();
  touch(1, leftArrow(), TouchPhase::Began);
  key("right", "down");
  touch(2, strip(), TouchPhase::Began);
  EXPECT_TRUE(l->leftKey) << "a touch that begins on the strip changes nothing";
  EXPECT_TRUE(l->rightKey);
  touch(2, {89, game::ch() - 30}, TouchPhase::Moved);
  EXPECT_FALSE(l->leftKey);
  EXPECT_FALSE(l->rightKey);
}

TEST_F(LevelPlay, AFingerThatSlidesOffElsewhereKeepsItsFlag) {
  enter(1);
  auto l = level();
  touch(1, rightArrow(), TouchPhase::Began);
  touch(1, {135, 200}, TouchPhase::Moved);
  touch(1, {135, 200}, TouchPhase::Ended);
  EXPECT_TRUE(l->rightKey) << "the arrow never received the end of the touch";
  touch(2, rightArrow(), TouchPhase::Began);
  touch(2, rightArrow(), TouchPhase::Ended);
  EXPECT_FALSE(l->rightKey);
}

// ---------------------------------------------------------------------------------------------------------------
// The jump and the facing

TEST_F(LevelPlay, AJumpNeedsASupport) {
  enter(1);
  auto l = level();
  rt().steps(30);
  grounded(*l) = 0;
  const float before = vy(*l->player);
  tap(jumpButton());
  key("up", "down");
  key("up", "up");
  EXPECT_EQ(played(kJump), 0);
  EXPECT_NEAR(vy(*l->player), before, 15);
}

TEST_F(LevelPlay, FacingAndJumpVelocityFollowThePlayersSize) {
  struct Case {
    const char* size;
    bool big, small;
    float scale, jumpVelocity;
  };
  const Case cases[] = {
      {"normal", false, false, 1.0f, -350},
      {"big", true, false, 1.3f, -310},
      {"small", false, true, 0.7f, -390},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    enter(1);
    auto l = level();
    rt().steps(30);
    l->playerBig = c.big;
    l->playerSmall = c.small;
    l->player->yScale = 0.5f;  // a marker: the controls never touch the vertical scale

    touch(1, leftArrow(), TouchPhase::Began);
    EXPECT_FLOAT_EQ(l->player->xScale, -c.scale);
    EXPECT_TRUE(l->flipped);
    touch(1, leftArrow(), TouchPhase::Ended);
    key("right", "down");
    EXPECT_FLOAT_EQ(l->player->xScale, c.scale);
    EXPECT_FALSE(l->flipped);
    key("right", "up");
    EXPECT_FLOAT_EQ(l->player->yScale, 0.5f);

    const int jumps = played(kJump);
    grounded(*l) = std::max(grounded(*l), 1);
    touch(1, jumpButton(), TouchPhase::Began);
    // One physics step of gravity may already have acted on the new velocity.
    EXPECT_NEAR(vy(*l->player), c.jumpVelocity, 15);
    EXPECT_EQ(played(kJump), jumps + 1);
    touch(1, jumpButton(), TouchPhase::Ended);

    scenes().gotoScene("blank");
    rt().steps(3);
  }
}

TEST_F(LevelPlay, TheUpKeyJumpsOnItsPressOnly) {
  enter(1);
  auto l = level();
  rt().steps(30);
  grounded(*l) = std::max(grounded(*l), 1);
  key("up", "down");
  EXPECT_EQ(played(kJump), 1);
  rt().steps(60);
  grounded(*l) = std::max(grounded(*l), 1);  // landed again with the key still down
  key("up", "up");
  EXPECT_EQ(played(kJump), 1) << "the release gives no second jump";
}

TEST_F(LevelPlay, AJumpIsSilentWithSoundOff) {
  enter(1);
  auto l = level();
  rt().steps(30);
  game::soundOn = false;
  grounded(*l) = std::max(grounded(*l), 1);
  touch(1, jumpButton(), TouchPhase::Began);
  EXPECT_LT(vy(*l->player), -300);
  EXPECT_EQ(played(kJump), 0);
}

// ---------------------------------------------------------------------------------------------------------------
// The back key in a level

TEST_F(LevelPlay, TheBackKeyIsKeptFromTheSystemOnlyOnAndroidAndWinPhone) {
  struct Case {
    const char* platform;
    bool handled;
  };
  for (const Case& c : {Case{"Linux", false}, Case{"Android", true}, Case{"WinPhone", true}}) {
    SCOPED_TRACE(c.platform);
    boot(c.platform);
    enter(1);
    auto l = level();
    EXPECT_EQ(game::onKeyEvent(l, {"back", "down"}), c.handled);
    EXPECT_EQ(game::onKeyEvent(l, {"back", "up"}), c.handled);
    EXPECT_FALSE(game::onKeyEvent(l, {"space", "down"}));
    EXPECT_FALSE(game::onKeyEvent(l, {"right", "down"}));
    EXPECT_FALSE(l->leftKey);
  }
}

TEST_F(LevelPlay, TheBackKeyLeavesTheLevelForTheTitleScreenAllTheSame) {
  boot("Android");
  enter(1);
  std::weak_ptr<LevelSceneState> ref = level();
  key("right", "down");
  key("back", "down");
  EXPECT_TRUE(ref.lock()->rightKey) << "the back key does nothing to the player";
  key("back", "up");
  EXPECT_EQ(scenes().currentSceneName(), "menu");
  {
    auto l = ref.lock();
    ASSERT_TRUE(l);
    EXPECT_FALSE(rt().timers().isActive(l->timeTimer)) << "cancelled before the move out begins";
    EXPECT_FALSE(l->physics->exists());
    EXPECT_FALSE(l->rightKey);
  }
  rt().steps(framesFor(500) + 2);
  EXPECT_EQ(scenes().getScene("level1"), nullptr);
  EXPECT_TRUE(ref.expired());
}

// ---------------------------------------------------------------------------------------------------------------
// The countdown

TEST_F(LevelPlay, TheCountdownShowsFortyDownToOneThenTimesUpWithoutZero) {
  scenes().gotoScene("blank");
  rt().steps(2);
  levelName_ = "level1";
  scenes().gotoScene("level1", engine::Effect::CrossFade, 333);
  rt().steps(framesFor(333) - 4);
  EXPECT_EQ(level()->timeText->text(), "40") << "no tick during the move in";
  rt().steps(6);
  withoutRules();

  std::vector<std::string> texts{level()->timeText->text()};
  const std::int64_t shownAt = rt().frame();
  std::int64_t firstTickAt = 0;
  for (int i = 0; i < 41 * 60 + 30; ++i) {
    rt().step();
    if (level()->timeText->text() != texts.back()) {
      if (texts.size() == 1) firstTickAt = rt().frame();
      texts.push_back(level()->timeText->text());
    }
  }
  std::vector<std::string> expected;
  for (int n = 40; n >= 1; --n) expected.push_back(std::to_string(n));
  expected.push_back("time's up");
  EXPECT_EQ(texts, expected);
  EXPECT_NEAR(static_cast<double>(firstTickAt - shownAt), 60, 5)
      << "the first tick comes a second after show";
}

TEST_F(LevelPlay, MonstersJumpEveryFourthTickWithTheirSoundWhereTheLevelAsks) {
  struct Case {
    int level;
    bool sound;
  };
  // 13: a spike is the group's first member and the sound still plays. 5 and 12: parked monsters, silent.
  for (const Case& c : {Case{4, true}, Case{5, false}, Case{12, false}, Case{13, true}}) {
    SCOPED_TRACE("level " + std::to_string(c.level));
    enter(c.level);
    withoutRules();
    auto l = level();
    ASSERT_TRUE(l->monsters);
    std::vector<std::pair<engine::DisplayObject*, float>> spikes;
    for (const auto& m : l->monsters->children())
      if (m->body() && m->body()->type() == engine::BodyType::Static) spikes.emplace_back(m.get(), m->y);

    int jumpTicks = 0;
    for (int tick = 1; tick <= 40; ++tick) {
      const int soundsBefore = played(kMonsterJump);
      nextText();
      const bool jumpTick = tick % 4 == 0;
      jumpTicks += jumpTick;
      for (const auto& m : l->monsters->children()) {
        if (!m->body() || m->body()->type() != engine::BodyType::Dynamic) continue;
        if (jumpTick) {
          EXPECT_LT(vy(*m), -250) << "tick " << tick;
        }
        const auto [vx, unused] = m->body()->linearVelocity();
        if (jumpTick) {
          EXPECT_FLOAT_EQ(vx, 0);
        }
      }
      EXPECT_EQ(played(kMonsterJump) - soundsBefore, jumpTick && c.sound ? 1 : 0) << "tick " << tick;
    }
    EXPECT_EQ(jumpTicks, 10);
    EXPECT_EQ(l->timeText->text(), "time's up") << "tick 40 jumps and ends the level";
    for (const auto& [spike, y] : spikes) EXPECT_FLOAT_EQ(spike->y, y);
    scenes().gotoScene("blank");
    rt().steps(3);
  }
}

TEST_F(LevelPlay, WithSoundOffMonstersJumpInSilenceButTimeUpIsHeard) {
  enter(4);
  withoutRules();
  game::soundOn = false;
  rt().steps(41 * 60);
  EXPECT_EQ(level()->timeText->text(), "time's up");
  EXPECT_EQ(played(kMonsterJump), 0);
  EXPECT_EQ(played(kFail), 1);
}

TEST_F(LevelPlay, LevelFourHintFadesAtTheSixthTick) {
  enter(4);
  withoutRules();
  auto l = level();
  ASSERT_TRUE(l->dontTouch);
  for (int tick = 1; tick <= 5; ++tick) nextText();
  rt().steps(40);
  EXPECT_FLOAT_EQ(l->dontTouch->alpha, 1);
  nextText();
  ASSERT_EQ(l->timeText->text(), "34");
  rt().steps(framesFor(500));
  EXPECT_FLOAT_EQ(l->dontTouch->alpha, 0);
}

TEST_F(LevelPlay, TimeUpDimsShowsTheTextStopsPlayAndPlaysTheFailSound) {
  // Level 2 also raises the dim above what play put into the view.
  for (int n : {1, 2}) {
    SCOPED_TRACE("level " + std::to_string(n));
    enter(n);
    withoutRules();
    auto l = level();
    while (l->timeText->text() != "time's up" && rt().frame() < 100000) rt().step();
    ASSERT_EQ(l->timeText->text(), "time's up");

    EXPECT_FALSE(rt().timers().isActive(l->timeTimer));
    EXPECT_TRUE(l->rectangle->isVisible);
    const auto& children = l->sceneGroup->children();
    EXPECT_EQ(children.back().get(), l->timeText.get());
    if (n == 2)
      EXPECT_EQ(children[children.size() - 2].get(), l->rectangle.get());
    else
      EXPECT_LT(indexOf(*l, l->rectangle.get()), indexOf(*l, l->pauseBg.get()));
    EXPECT_EQ(l->player->sequence(), "idle");
    EXPECT_TRUE(l->player->isPlaying());
    EXPECT_FALSE(rt().enterFrame.has("onEnter"));
    EXPECT_FALSE(rt().keys.has(game::kLevelKeyListener));
    EXPECT_FALSE(l->buttonSettings->touch.has("showSettings"));
    EXPECT_TRUE(l->physics->isRunning()) << "physics runs on after time up";
    EXPECT_EQ(played(kFail), 1);

    rt().steps(framesFor(700));
    EXPECT_NEAR(l->rectangle->alpha, 0.6f, 1e-4);
    EXPECT_FLOAT_EQ(l->timeText->xScale, 2);
    EXPECT_FLOAT_EQ(l->timeText->yScale, 2);
    EXPECT_FLOAT_EQ(l->timeText->x, game::cx());
    EXPECT_FLOAT_EQ(l->timeText->y, game::cy() - 40);

    const int clicks = played(kClick);
    tap(pauseButton());
    key("right", "down");
    EXPECT_EQ(played(kClick), clicks) << "the pause button is dead";
    EXPECT_FALSE(l->rightKey);

    rt().steps(framesFor(rt().audio().lengthMs(kFail)));
    EXPECT_EQ(scenes().currentSceneName(), "gameover");
    boot("");
  }
}

TEST_F(LevelPlay, AnEndingSoundOfALevelAlreadyLeftMakesNoMove) {
  enter(1);
  withoutRules();
  while (level()->timeText->text() != "time's up" && rt().frame() < 100000) rt().step();
  ASSERT_EQ(played(kFail), 1);
  scenes().gotoScene("menu", engine::Effect::CrossFade, 500);  // as the back key does
  rt().steps(framesFor(rt().audio().lengthMs(kFail)) + 30);
  EXPECT_EQ(scenes().currentSceneName(), "menu");
  EXPECT_EQ(scenes().getScene("gameover"), nullptr);
}

TEST_F(LevelPlay, APausedCountdownCompletesTheSecondThePauseInterrupted) {
  enter(1);
  auto l = level();
  ASSERT_EQ(nextText(), "39");
  const std::int64_t tickAt = rt().frame();
  rt().steps(24);
  touch(1, pauseButton(), TouchPhase::Began);
  const std::int64_t pausedAt = rt().frame();
  touch(1, pauseButton(), TouchPhase::Ended);
  rt().steps(300);
  EXPECT_EQ(l->timeText->text(), "39") << "time with the overlay open does not count";
  touch(1, resumeButton(), TouchPhase::Began);
  const std::int64_t resumedAt = rt().frame();
  ASSERT_EQ(nextText(), "38");
  EXPECT_NEAR(static_cast<double>(rt().frame() - resumedAt), 60.0 - static_cast<double>(pausedAt - tickAt),
              3);
}

// ---------------------------------------------------------------------------------------------------------------
// The pause overlay

TEST_F(LevelPlay, TheOverlayDropsInAboveTheDimmedLevel) {
  enter(1);
  auto l = level();
  const auto rectangleAt = indexOf(*l, l->rectangle.get());
  const auto panelAt = indexOf(*l, l->pauseBg.get());
  tap(pauseButton());
  EXPECT_EQ(played(kClick), 1);
  rt().steps(framesFor(600));

  EXPECT_FLOAT_EQ(l->pauseBg->y, game::cy());
  EXPECT_FLOAT_EQ(l->buttonExit->y, 235);
  EXPECT_FLOAT_EQ(l->buttonResume->y, 180);
  EXPECT_FLOAT_EQ(l->buttonSoundOn->y, game::cy() - 40);
  EXPECT_FLOAT_EQ(l->buttonMusicOn->y, game::cy() - 40);
  EXPECT_FLOAT_EQ(l->buttonSoundOff->y, -50) << "the switch that does not match stays parked";
  EXPECT_FLOAT_EQ(l->buttonMusicOff->y, -75);
  EXPECT_TRUE(l->rectangle->isVisible);
  EXPECT_NEAR(l->rectangle->alpha, 0.6f, 1e-4);

  const auto& children = l->sceneGroup->children();
  const std::size_t n = children.size();
  const std::vector<engine::DisplayObject*> top = {l->buttonResume.get(),   l->buttonExit.get(),
                                                   l->buttonMusicOn.get(),  l->buttonMusicOff.get(),
                                                   l->buttonSoundOff.get(), l->buttonSoundOn.get()};
  for (std::size_t i = 0; i < top.size(); ++i) EXPECT_EQ(children[n - top.size() + i].get(), top[i]) << i;
  EXPECT_EQ(indexOf(*l, l->rectangle.get()), rectangleAt);
  EXPECT_EQ(indexOf(*l, l->pauseBg.get()), panelAt);
}

TEST_F(LevelPlay, TheOverlayFreezesPlayWhileSpinsAnimationsAndMusicGoOn) {
  enter(4);
  auto l = level();
  rt().steps(10);
  openOverlay();

  EXPECT_FALSE(l->physics->isRunning());
  EXPECT_FALSE(l->player->isPlaying());
  EXPECT_TRUE(rt().timers().isPaused(l->timeTimer));
  EXPECT_FALSE(l->rightKey || l->leftKey);

  const std::string text = l->timeText->text();
  const auto& item = l->items->children().front();
  const float itemY = item->y, exitTurn = l->exit->rotation;
  auto monster = std::dynamic_pointer_cast<engine::Sprite>(l->monsters->children().back());
  ASSERT_TRUE(monster);
  const float monsterY = monster->y;
  std::vector<int> frames;
  for (int i = 0; i < 150; ++i) {
    rt().step();
    frames.push_back(monster->frame());
  }
  EXPECT_EQ(l->timeText->text(), text);
  EXPECT_FLOAT_EQ(item->y, itemY) << "the items' bob is paused";
  EXPECT_FLOAT_EQ(monster->y, monsterY) << "bodies hold still";
  EXPECT_NE(l->exit->rotation, exitTurn) << "the exit spins on";
  EXPECT_GT(std::set<int>(frames.begin(), frames.end()).size(), 1u) << "the monsters' animation goes on";
  EXPECT_TRUE(rt().audio().isPlaying(game::kMusicChannel));
}

TEST_F(LevelPlay, ItemsKeepToTheirBobInStepThroughPlayAndEveryPauseAndResume) {
  for (int n : {1, 8}) {
    SCOPED_TRACE(::testing::Message() << "level " << n);
    enter(n);
    auto l = level();
    withoutRules();  // nothing is eaten and nothing ends the level
    const auto items = l->items->children();
    ASSERT_GE(items.size(), 3u);
    // How far each item is above its rest, all of them alike, checked every frame.
    const auto offset = [&](int frame) {
      const float first = game::tags(*items[0]).itemPos - items[0]->y;
      for (const auto& item : items) {
        const float off = game::tags(*item).itemPos - item->y;
        EXPECT_TRUE(off >= -1e-3f && off <= 7 + 1e-3f) << off << " above its rest at frame " << frame;
        EXPECT_NEAR(off, first, 1e-3f) << "out of step at frame " << frame;
      }
      return first;
    };
    // Up and down again within every 800 ms and a little.
    const auto bobs = [&](int frames) {
      std::vector<float> offs;
      for (int f = 0; f < frames; ++f) {
        rt().step();
        offs.push_back(offset(f));
      }
      for (std::size_t at = 0; at + 52 <= offs.size(); at += 52) {
        const auto [lo, hi] = std::minmax_element(offs.begin() + at, offs.begin() + at + 52);
        EXPECT_LT(*lo, 0.5f) << "down by frame " << at + 52;
        EXPECT_GT(*hi, 6.5f) << "up by frame " << at + 52;
      }
    };
    bobs(6 * 60);
    for (int pause = 0; pause < 3; ++pause) {
      SCOPED_TRACE(::testing::Message() << "pause " << pause + 1);
      openOverlay();
      const float held = offset(0);
      for (int f = 0; f < 60; ++f) {
        rt().step();
        EXPECT_EQ(offset(f), held) << "items hold still while paused";
      }
      resume();
      withoutRules();
      bobs(3 * 60);
    }
  }
}

TEST_F(LevelPlay, ResumingParksTheOverlayAndStartsPlayAgain) {
  enter(1);
  auto l = level();
  openOverlay();
  const int clicks = played(kClick);
  resume();
  EXPECT_EQ(played(kClick), clicks + 1);

  EXPECT_FLOAT_EQ(l->pauseBg->y, -400);
  EXPECT_FLOAT_EQ(l->buttonExit->y, -350);
  EXPECT_FLOAT_EQ(l->buttonResume->y, -300);
  EXPECT_FLOAT_EQ(l->buttonSoundOn->y, -420);
  EXPECT_FLOAT_EQ(l->buttonMusicOn->y, -420);
  EXPECT_TRUE(l->rectangle->isVisible);
  EXPECT_NEAR(l->rectangle->alpha, 0, 1e-4);

  EXPECT_TRUE(l->physics->isRunning());
  EXPECT_TRUE(l->player->isPlaying());
  EXPECT_FALSE(rt().timers().isPaused(l->timeTimer));
  EXPECT_TRUE(rt().enterFrame.has("onEnter"));
  EXPECT_FALSE(l->buttonResume->touch.has("resumeGame"));
  EXPECT_TRUE(l->buttonExit->touch.has("exitGame")) << "it waits above the screen until the next opening";
}

TEST_F(LevelPlay, TheOverlaysMovesBounceOutOverTheirTimes) {
  enter(1);
  auto l = level();
  struct Move {
    const char* what;
    ImagePtrOf object;
    float from, to;
    int ms;
  };
  // Each move's course, frame by frame from the frame of the touch that starts it.
  const auto follow = [&](const std::vector<Move>& moves) {
    for (int frame = 1; frame * 1000 / 60 <= 700; ++frame) {
      for (const Move& m : moves) {
        const float t = std::min(1.0f, frame * 1000.0f / 60 / m.ms);
        const float expected = m.from + (m.to - m.from) * engine::easeOutBounce(t);
        EXPECT_NEAR((l.get()->*m.object)->y, expected, 0.01f) << m.what << " at frame " << frame;
      }
      rt().step();
    }
  };
  const float cy = game::cy();
  touch(1, pauseButton(), TouchPhase::Began);
  follow({{"the exit button dropping", &LevelSceneState::buttonExit, -210, 235, 600},
          {"the resume button dropping", &LevelSceneState::buttonResume, -300, 180, 600},
          {"the panel dropping", &LevelSceneState::pauseBg, -500, cy, 600},
          {"the sound switch dropping", &LevelSceneState::buttonSoundOn, -50, cy - 40, 600}});
  touch(1, pauseButton(), TouchPhase::Ended);
  touch(1, resumeButton(), TouchPhase::Began);
  follow({{"the exit button leaving", &LevelSceneState::buttonExit, 235, -350, 400},
          {"the resume button leaving", &LevelSceneState::buttonResume, 180, -300, 400},
          {"the panel leaving", &LevelSceneState::pauseBg, cy, -400, 600},
          {"the music switch leaving", &LevelSceneState::buttonMusicOn, cy - 40, -420, 600}});
}

TEST_F(LevelPlay, AQuickTapOnResumeStaysInTheLevel) {
  // The exit button climbs past the resume button's place within a few frames of the tap.
  for (int lift = 1; lift <= 7; ++lift) {
    SCOPED_TRACE(::testing::Message() << "lifted " << lift << " frames after");
    enter(1);
    auto l = level();
    openOverlay();
    touch(1, resumeButton(), TouchPhase::Began);
    rt().steps(lift - 1);
    touch(1, resumeButton(), TouchPhase::Ended);
    rt().steps(framesFor(600));
    ASSERT_EQ(scenes().currentSceneName(), "level1");
    EXPECT_FALSE(scenes().isMoving());
    EXPECT_TRUE(l->physics->isRunning());
    EXPECT_TRUE(l->buttonExit->touch.has("exitGame")) << "its registration stays as it was";
    enter(2);  // a fresh level 1 next time
  }
}

TEST_F(LevelPlay, SwitchesClickWhenTurningSoundOffNotWhenTurningItOn) {
  enter(1);
  auto l = level();
  openOverlay();
  const float shown = game::cy() - 40;

  int clicks = played(kClick);
  tap(soundSwitch());
  EXPECT_FALSE(game::soundOn);
  EXPECT_EQ(played(kClick), clicks + 1) << "the click comes before the switch";
  EXPECT_FLOAT_EQ(l->buttonSoundOff->y, shown);
  EXPECT_FLOAT_EQ(l->buttonSoundOn->y, -50);

  clicks = played(kClick);
  tap(soundSwitch());
  EXPECT_TRUE(game::soundOn) << "one touch switches once, though its end lands on the other button";
  EXPECT_EQ(played(kClick), clicks);
  EXPECT_FLOAT_EQ(l->buttonSoundOn->y, shown);
  EXPECT_FLOAT_EQ(l->buttonSoundOff->y, -50);

  tap(musicSwitch());
  EXPECT_FALSE(game::musicOn);
  EXPECT_FLOAT_EQ(rt().audio().volume(game::kMusicChannel), 0);
  EXPECT_TRUE(rt().audio().isPlaying(game::kMusicChannel)) << "the music plays on unheard";
  EXPECT_FLOAT_EQ(l->buttonMusicOff->y, shown);
  EXPECT_FLOAT_EQ(l->buttonMusicOn->y, -50);
  tap(musicSwitch());
  EXPECT_TRUE(game::musicOn);
  EXPECT_FLOAT_EQ(rt().audio().volume(game::kMusicChannel), 1);
  EXPECT_FLOAT_EQ(l->buttonMusicOn->y, shown);
  EXPECT_FLOAT_EQ(l->buttonMusicOff->y, -50);
}

TEST_F(LevelPlay, EachOpeningShowsTheSwitchesThatMatchTheFlags) {
  enter(1);
  auto l = level();
  openOverlay();
  tap(soundSwitch());
  tap(musicSwitch());
  resume();
  EXPECT_FLOAT_EQ(l->buttonSoundOff->y, -420);
  EXPECT_FLOAT_EQ(l->buttonMusicOff->y, -420);
  EXPECT_FLOAT_EQ(l->buttonSoundOn->y, -50);
  openOverlay();
  EXPECT_FLOAT_EQ(l->buttonSoundOff->y, game::cy() - 40);
  EXPECT_FLOAT_EQ(l->buttonMusicOff->y, game::cy() - 40);
  EXPECT_FLOAT_EQ(l->buttonSoundOn->y, -50);
  EXPECT_FLOAT_EQ(l->buttonMusicOn->y, -50);

  // The flags outlive the level: the next one starts its music silent and shows the same switches.
  scenes().gotoScene("blank");
  rt().steps(3);
  enter(2);
  EXPECT_FLOAT_EQ(rt().audio().volume(game::kMusicChannel), 0);
  openOverlay();
  EXPECT_FLOAT_EQ(level()->buttonSoundOff->y, game::cy() - 40);
  EXPECT_FLOAT_EQ(level()->buttonMusicOff->y, game::cy() - 40);
}

TEST_F(LevelPlay, ThePauseButtonActsOnTheBeginningOfATouchOrInLevelThreeOnItsEnd) {
  struct Step {
    bool onButton;
    TouchPhase phase;
  };
  struct Case {
    int level;
    const char* what;
    std::vector<Step> steps;
    bool opens;
  };
  using P = TouchPhase;
  const std::vector<Case> cases = {
      {1, "tap", {{true, P::Began}, {true, P::Ended}}, true},
      {1, "slide on", {{false, P::Began}, {true, P::Moved}, {true, P::Ended}}, false},
      {3, "tap", {{true, P::Began}, {true, P::Ended}}, true},
      {3, "slide on and lift", {{false, P::Began}, {true, P::Moved}, {true, P::Ended}}, true},
      {3, "press and slide off", {{true, P::Began}, {false, P::Moved}, {false, P::Ended}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level) + ": " + c.what);
    enter(c.level);
    auto l = level();
    const Pt off{game::vw() - 40, 120};
    for (std::size_t i = 0; i < c.steps.size(); ++i) {
      touch(1, c.steps[i].onButton ? pauseButton() : off, c.steps[i].phase);
      if (c.level == 3 && i == 0 && c.steps[i].phase == P::Began) {
        EXPECT_TRUE(l->physics->isRunning()) << "level 3 does not pause when the touch begins";
      }
    }
    EXPECT_EQ(!l->physics->isRunning(), c.opens);
    EXPECT_EQ(played(kClick), c.opens ? 1 : 0);
    boot("");
  }
}

TEST_F(LevelPlay, InLevelThreeTheResumeButtonClicksForEveryPhaseButActsOnlyWhenATouchBegins) {
  for (int n : {1, 3}) {
    SCOPED_TRACE("level " + std::to_string(n));
    enter(n);
    auto l = level();
    openOverlay();
    const int clicks = played(kClick);
    const Pt on = resumeButton(), alsoOn{resumeButton().x + 10, resumeButton().y};
    touch(1, nowhere(), TouchPhase::Began);
    touch(1, on, TouchPhase::Moved);
    touch(1, alsoOn, TouchPhase::Moved);
    touch(1, alsoOn, TouchPhase::Ended);
    EXPECT_EQ(played(kClick) - clicks, n == 3 ? 3 : 0);
    EXPECT_FALSE(l->physics->isRunning()) << "only a touch that begins on it resumes";

    touch(2, on, TouchPhase::Began);
    EXPECT_TRUE(l->physics->isRunning());
    EXPECT_EQ(played(kClick) - clicks, n == 3 ? 4 : 1);
    touch(2, on, TouchPhase::Ended);
    EXPECT_EQ(played(kClick) - clicks, n == 3 ? 4 : 1) << "resumeGame is no longer wired";
    boot("");
  }
}

TEST_F(LevelPlay, ADirectionHeldThroughAPauseMustBePressedAgain) {
  enter(1);
  auto l = level();
  touch(1, rightArrow(), TouchPhase::Began);
  key("left", "down");
  ASSERT_TRUE(l->rightKey && l->leftKey);
  touch(2, pauseButton(), TouchPhase::Began);
  touch(2, pauseButton(), TouchPhase::Ended);
  EXPECT_FALSE(l->rightKey || l->leftKey);
  rt().steps(framesFor(600));
  touch(2, resumeButton(), TouchPhase::Began);
  touch(2, resumeButton(), TouchPhase::Ended);
  rt().steps(20);
  EXPECT_FALSE(l->rightKey || l->leftKey) << "no new press arrived";
}

TEST_F(LevelPlay, WhileTheOverlayIsOpenTheControlsKeysAndPauseButtonDoNothing) {
  enter(1);
  auto l = level();
  rt().steps(20);
  openOverlay();
  grounded(*l) = std::max(grounded(*l), 1);
  const int clicks = played(kClick);
  key("right", "down");
  key("up", "down");
  touch(1, leftArrow(), TouchPhase::Began);
  touch(1, leftArrow(), TouchPhase::Ended);
  tap(jumpButton());
  tap(pauseButton());
  EXPECT_FALSE(l->rightKey || l->leftKey);
  EXPECT_FALSE(l->flipped);
  EXPECT_EQ(played(kJump), 0);
  EXPECT_EQ(played(kClick), clicks);
  EXPECT_FLOAT_EQ(l->pauseBg->y, game::cy());
}

TEST_F(LevelPlay, AfterAFallThePauseButtonStillWorksAndTheFallSoundStillLeads) {
  enter(1);
  auto l = level();
  rt().steps(10);
  l->player->y = game::ch() + 60;
  rt().steps(3);
  ASSERT_TRUE(l->failed);
  ASSERT_EQ(played(kFall), 1);
  EXPECT_FALSE(rt().timers().isActive(l->timeTimer));

  tap(pauseButton());
  EXPECT_FALSE(l->physics->isRunning()) << "the overlay opens while the fall sound plays";
  rt().steps(framesFor(600));
  tap(resumeButton());
  EXPECT_TRUE(l->physics->isRunning());
  EXPECT_FALSE(rt().timers().isActive(l->timeTimer)) << "resuming does not bring the countdown back";
  tap(pauseButton());
  rt().steps(framesFor(rt().audio().lengthMs(kFall)));
  EXPECT_EQ(scenes().currentSceneName(), "gameover") << "the fall sound's end leads on with the overlay open";
}

TEST_F(LevelPlay, LeavingByTheOverlaysExitAfterAFallMakesNoMoveWhenTheSoundEnds) {
  enter(1);
  auto l = level();
  rt().steps(10);
  l->player->y = game::ch() + 60;
  rt().steps(3);
  ASSERT_EQ(played(kFall), 1);
  openOverlay();
  tap(exitButton());
  l.reset();
  rt().steps(framesFor(rt().audio().lengthMs(kFall)) + 30);
  EXPECT_EQ(scenes().currentSceneName(), "menu");
  EXPECT_EQ(scenes().getScene("gameover"), nullptr);
}

TEST_F(LevelPlay, TheExitButtonLeavesForTheTitleScreenWhenATouchEndsOnIt) {
  enter(1);
  std::weak_ptr<LevelSceneState> ref = level();
  openOverlay();
  const int clicks = played(kClick);
  touch(1, exitButton(), TouchPhase::Began);
  EXPECT_EQ(scenes().currentSceneName(), "level1");
  EXPECT_EQ(played(kClick), clicks);
  touch(1, exitButton(), TouchPhase::Ended);
  EXPECT_EQ(played(kClick), clicks + 1);
  EXPECT_EQ(scenes().currentSceneName(), "menu");
  {
    auto l = ref.lock();
    ASSERT_TRUE(l);
    EXPECT_FALSE(rt().timers().isActive(l->timeTimer));
    EXPECT_FALSE(l->physics->exists());
  }
  rt().steps(framesFor(500) + 2);
  EXPECT_TRUE(ref.expired()) << "the level removes itself once off screen";
}

// ---------------------------------------------------------------------------------------------------------------
// The listener set and the level scene's states

TEST_F(LevelPlay, DuringTheMoveInTheLevelStandsStillAndIgnoresInput) {
  scenes().gotoScene("blank");
  rt().steps(2);
  levelName_ = "level1";
  scenes().gotoScene("level1", engine::Effect::CrossFade, 333);
  auto l = level();
  ASSERT_TRUE(l);
  const float y0 = l->player->y;
  EXPECT_TRUE(l->physics->exists());
  EXPECT_FALSE(l->physics->isRunning());
  EXPECT_TRUE(rt().timers().isPaused(l->timeTimer));
  EXPECT_FALSE(rt().enterFrame.has("onEnter"));
  EXPECT_TRUE(l->player->collision.empty());
  EXPECT_TRUE(l->rightButton->touch.empty());
  EXPECT_TRUE(l->buttonSettings->touch.empty());

  key("right", "down");
  rt().steps(framesFor(333) - 4);
  EXPECT_FALSE(l->rightKey);
  EXPECT_FLOAT_EQ(l->player->y, y0);
  EXPECT_EQ(l->timeText->text(), "40");

  rt().steps(6);
  EXPECT_TRUE(l->physics->isRunning());
  EXPECT_FALSE(rt().timers().isPaused(l->timeTimer));
  EXPECT_TRUE(rt().multitouch());
  EXPECT_FALSE(l->rightKey) << "the press came while the key handler was not wired";

  EXPECT_TRUE(rt().enterFrame.has("onEnter"));
  EXPECT_TRUE(rt().keys.has(game::kLevelKeyListener));
  EXPECT_TRUE(rt().keys.has(game::kShellKeyListener));
  EXPECT_EQ(l->player->preCollision.names(), std::vector<std::string>{"onPreCollision"});
  EXPECT_EQ(l->player->collision.names(), std::vector<std::string>{"onLocalCollision"});
  EXPECT_EQ(l->rightButton->touch.names(), std::vector<std::string>{"touchRight"});
  EXPECT_EQ(l->leftButton->touch.names(), std::vector<std::string>{"touchLeft"});
  EXPECT_EQ(l->upButton->touch.names(), std::vector<std::string>{"touchUp"});
  EXPECT_EQ(l->buttonSettings->touch.names(), std::vector<std::string>{"showSettings"});
  EXPECT_EQ(l->slideOffSensor->touch.names(), std::vector<std::string>{"handleSlideOff"});
  EXPECT_TRUE(l->buttonExit->touch.empty());
}

TEST_F(LevelPlay, EveryWayPlayStopsTakesAwayTheWholeListenerSet) {
  struct Way {
    const char* what;
    int level;
    std::function<void(const std::shared_ptr<LevelSceneState>&)> stop;
  };
  using State = std::shared_ptr<LevelSceneState>;
  const auto contact = [](const State& l, const engine::ObjectPtr& other) {
    game::onLocalCollision(l, {engine::ContactPhase::Began, l->player, other});
  };
  const std::vector<Way> ways = {
      {"the overlay opening", 1, [this](const State&) { openOverlay(); }},
      {"time up", 1, [this](const State&) { rt().steps(41 * 60); }},
      {"an enemy", 4, [&](const State& l) { contact(l, l->monsters->children().back()); }},
      {"the exit", 1,
       [&](const State& l) {
         const auto items = l->items->children();
         for (const auto& item : items) item->removeSelf();
         rt().steps(2);
         ASSERT_TRUE(l->exitBody);
         contact(l, l->exitBody);
       }},
      {"the level's hide", 1,
       [this](const State&) { scenes().gotoScene("blank", engine::Effect::CrossFade, 500); }},
  };
  for (const Way& w : ways) {
    SCOPED_TRACE(w.what);
    enter(w.level);
    auto l = level();
    ASSERT_FALSE(l->player->preCollision.empty());
    ASSERT_FALSE(l->slideOffSensor->touch.empty());
    w.stop(l);
    EXPECT_FALSE(rt().enterFrame.has("onEnter"));
    EXPECT_TRUE(l->player->collision.empty());
    EXPECT_TRUE(l->player->preCollision.empty()) << "the one-way rule goes with the others";
    EXPECT_TRUE(l->rightButton->touch.empty());
    EXPECT_TRUE(l->leftButton->touch.empty());
    EXPECT_TRUE(l->upButton->touch.empty());
    EXPECT_TRUE(l->buttonSettings->touch.empty());
    EXPECT_TRUE(l->slideOffSensor->touch.empty()) << "the slide-off strip goes with the others";
    EXPECT_FALSE(rt().keys.has(game::kLevelKeyListener));
    scenes().gotoScene("blank");
    rt().steps(3);
  }
}

TEST_F(LevelPlay, TheMusicStartsAtTheVolumeTheMusicSwitchGives) {
  for (bool on : {true, false}) {
    SCOPED_TRACE(on ? "music on" : "music off");
    game::musicOn = on;
    enter(1);
    EXPECT_TRUE(rt().audio().isPlaying(game::kMusicChannel));
    EXPECT_FLOAT_EQ(rt().audio().volume(game::kMusicChannel), on ? 1 : 0);
    const auto& history = engine::testing::record(rt().audio()).history();
    EXPECT_TRUE(std::any_of(history.begin(), history.end(), [](const engine::testing::Played& p) {
      return p.path == game::music1 && p.channel == game::kMusicChannel && p.loops == -1 &&
             p.fadeInMs == 1500;
    }));
    scenes().gotoScene("blank");
    rt().steps(3);
  }
}

TEST_F(LevelPlay, AfterSeveralPausesOneTouchOpensTheOverlayOnceAndSwitchesOnce) {
  enter(1);
  auto l = level();
  for (int i = 0; i < 3; ++i) {
    openOverlay();
    resume();
  }
  EXPECT_EQ(l->buttonSettings->touch.names(), std::vector<std::string>{"showSettings"});
  EXPECT_EQ(l->buttonSoundOn->touch.names(), std::vector<std::string>{"manageSounds"});
  EXPECT_EQ(l->buttonExit->touch.names(), std::vector<std::string>{"exitGame"});
  EXPECT_TRUE(rt().enterFrame.has("onEnter"));

  const int clicks = played(kClick);
  tap(pauseButton());
  EXPECT_EQ(played(kClick), clicks + 1);
  rt().steps(framesFor(600));
  tap(pauseButton());
  EXPECT_EQ(played(kClick), clicks + 1) << "with the overlay open the pause button does nothing";
  tap(soundSwitch());
  EXPECT_FALSE(game::soundOn);
  EXPECT_EQ(l->buttonResume->touch.names(), std::vector<std::string>{"resumeGame"});
}

TEST_F(LevelPlay, LeavingWithTheOverlayOpenUnwiresTheOverlayToo) {
  enter(1);
  std::weak_ptr<LevelSceneState> ref = level();
  openOverlay();
  key("back", "up");  // the shell's handler moves to the title screen
  ASSERT_EQ(scenes().currentSceneName(), "menu");
  {
    auto l = ref.lock();
    ASSERT_TRUE(l);
    EXPECT_FALSE(l->physics->exists());
    EXPECT_FALSE(rt().timers().isActive(l->timeTimer));
    EXPECT_TRUE(l->buttonResume->touch.empty()) << "a touch on it during the move out must not restart play";
    EXPECT_TRUE(l->buttonExit->touch.empty());
    for (const auto& s : {l->buttonSoundOn, l->buttonSoundOff, l->buttonMusicOn, l->buttonMusicOff})
      EXPECT_TRUE(s->touch.empty());
    EXPECT_FALSE(rt().enterFrame.has("onEnter"));
    EXPECT_FALSE(rt().keys.has(game::kLevelKeyListener));
    EXPECT_TRUE(rt().keys.has(game::kShellKeyListener));
  }
  rt().steps(framesFor(500) + 2);
  EXPECT_TRUE(ref.expired());
  EXPECT_EQ(scenes().getScene("level1"), nullptr);
}

TEST_F(LevelPlay, ALevelEnteredAgainIsBuiltAfresh) {
  enter(1);
  std::weak_ptr<LevelSceneState> first = level();
  const float startX = level()->player->x, startY = level()->player->y;
  key("right", "down");
  ASSERT_EQ(nextText(), "39");
  openOverlay();
  scenes().gotoScene("gameover", engine::Effect::CrossFade, 333);
  rt().steps(framesFor(333) + 2);
  EXPECT_TRUE(first.expired());

  enter(1);
  auto l = level();
  EXPECT_EQ(l->timeText->text(), "40");
  EXPECT_FLOAT_EQ(l->player->x, startX);
  EXPECT_NEAR(l->player->y, startY, 1);
  EXPECT_FALSE(l->rightKey);
  EXPECT_FLOAT_EQ(l->pauseBg->y, -500);
  EXPECT_TRUE(l->physics->isRunning());
  EXPECT_EQ(l->buttonSettings->touch.names(), std::vector<std::string>{"showSettings"});
}

// A level scene removed directly, without its hide (as a restart of the level would), takes every listener
// it registered with it: the level entered next has its keys, touches, contacts and frame update.
TEST_F(LevelPlay, ALevelRemovedWithoutItsHideLeavesNothingThatStopsTheNextOne) {
  struct Case {
    const char* name;
    std::function<void()> before;  // brings level 1 into the state it is removed in
    int next;
  };
  const Case cases[] = {
      {"playing, an arrow held, then another level", [this] { key("right", "down"); }, 2},
      {"fallen, the same level again",
       [this] {
         level()->player->y = game::ch() + 50;
         rt().steps(2);
         ASSERT_TRUE(level()->failed);
       },
       1},
      {"paused, then another level", [this] { openOverlay(); }, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    scenes().gotoScene("blank");
    rt().steps(3);
    const std::size_t listeners = engine::liveListenerCount();
    enter(1);
    rt().steps(30);
    c.before();
    if (HasFatalFailure()) return;
    const std::weak_ptr<LevelSceneState> old = level();
    scenes().removeScene("level1");
    rt().step();
    EXPECT_TRUE(old.expired());
    EXPECT_EQ(engine::liveListenerCount(), listeners) << "the removed level left listeners behind";

    enter(c.next);
    auto l = level();
    ASSERT_TRUE(l);
    rt().steps(30);  // landed: the contact handler counts the ground
    ASSERT_GT(grounded(*l), 0);
    // The key handler sets the flag, the frame update walks by it.
    const float x0 = l->player->x;
    key("right", "down");
    EXPECT_TRUE(l->rightKey);
    rt().steps(9);
    EXPECT_NEAR(l->player->x - x0, 10 * l->normalSpeed, 0.01) << "a step of the walking speed per frame";
    key("right", "up");
    EXPECT_FALSE(l->rightKey);
    // The controls take touches.
    const int jumps = played(kJump);
    tap(jumpButton());
    EXPECT_EQ(played(kJump), jumps + 1);
    touch(1, leftArrow(), TouchPhase::Began);
    EXPECT_TRUE(l->leftKey);
    touch(1, leftArrow(), TouchPhase::Ended);
    tap(pauseButton());
    EXPECT_TRUE(rt().timers().isPaused(l->timeTimer)) << "the pause button opens the overlay";
  }
}

}  // namespace
