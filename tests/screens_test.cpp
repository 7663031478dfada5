// The screens around the levels, played as a player plays them: the title screen and its demonstration,
// level select, level complete, game over and the final screen, on the real game booted headless.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/config.h"
#include "common/mydata.h"
#include "common/sounds.h"
#include "engine/runtime.h"
#include "level/level_scene.h"
#include "level/lifecycle.h"
#include "level/rules.h"
#include "level/tags.h"
#include "scenes/TheEnd.h"
#include "scenes/gameover.h"
#include "scenes/levelselect.h"
#include "scenes/menu.h"
#include "scenes/nextlevel.h"
#include "shell_fixture.h"
#include "testing.h"

namespace {

using engine::TouchPhase;
using game::TitleSceneState;

// These paths are the keys by which played() counts sounds, so they have to match the paths the
// game plays exactly.
constexpr const char* kClick = "audio/touchSound.mp3";
constexpr const char* kEat = "audio/eat.mp3";
constexpr const char* kBreak = "audio/breakBlock.mp3";

using shelltest::centre;
using shelltest::Pt;

// Each search resumes one character after the last match, so overlapping matches count: "aa"
// occurs twice in "aaa". An empty needle would still end the loop, with the text's length plus
// one.
int countOf(const std::string& text, const std::string& needle) {
  int n = 0;
  for (std::size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++n;
  return n;
}

// Public: the tables of cases drive the fixture from lambdas.
class Screens : public shelltest::ShellTest {
 public:
  // Clears the variable before any boot, so a store address set in the shell that runs the tests
  // can't decide the rating image's cases. A case that wants one sets it before its own start().
  void SetUp() override {
    ShellTest::SetUp();
    unsetenv("TUMBRA_STORE_URL");
  }
  // The environment belongs to the process, so an address left by the last case would reach the
  // tests that run after this one.
  void TearDown() override {
    unsetenv("TUMBRA_STORE_URL");
    ShellTest::TearDown();
  }

  /// Boots without stepping: the first frame fades to the title screen.
  void bootOnly(const std::string& device = "", int width = 1136, int height = 640) {
    // May be called several times in one test. Each boot replaces out_ instead of adding to it, so
    // counts of printed lines start again from zero, and the fixed seed gives each boot the same
    // random sequence.
    engine::RuntimeOptions o = options(device, width, height);
    o.seed = 7;
    out_ = boot(std::move(o));
  }
  /// Boots and waits until the title screen is fully on screen.
  void start(const std::string& device = "", int width = 1136, int height = 640) {
    bootOnly(device, width, height);
    run(framesFor(250));
  }

  // Frames add what they print to out_, so it holds all the output since the last boot unless a
  // test clears it.
  void run(int frames) { out_ += steps(frames); }
  // The default outlasts the title screen's fade of 250 ms and leaves some frames for what follows
  // it, such as the removal of the screen left behind.
  void settle(int ms = 333) { run(framesFor(ms)); }
  // A queued touch takes effect when a frame is stepped, so each phase costs one frame and its
  // results can be checked as soon as this returns.
  void touch(Pt at, TouchPhase phase) {
    rt().queueTouch(1, at.x, at.y, phase);
    run(1);
  }
  /// A touch that begins and ends at one place, one frame apart; the move it starts begins in the last frame.
  void tap(Pt at) {
    touch(at, TouchPhase::Began);
    touch(at, TouchPhase::Ended);
  }
  // The centre is worked out once, before the first phase, so both phases land on the same point
  // even if the object moves in between.
  void tap(const engine::DisplayObject& object) { tap(centre(object)); }

  engine::Runtime& runtime() { return rt(); }
  engine::SceneManager& scenes() { return rt().scenes(); }
  std::string current() { return scenes().currentSceneName(); }
  template <class T>
  T* scene(const std::string& name) {
    // Gives null both for a scene that isn't built and for one of another type. Tests rely on the
    // null to tell that a screen has been removed.
    return dynamic_cast<T*>(scenes().getScene(name));
  }
  game::Menu* menu() { return scene<game::Menu>("menu"); }
  // Shares ownership of the state, so a test that keeps the pointer can still look at the player,
  // bricks and effects after the title screen has removed itself. Calling title() again at that
  // point gives null.
  std::shared_ptr<TitleSceneState> title() { return menu() ? menu()->state() : nullptr; }
  game::LevelSelect* levelSelect() { return scene<game::LevelSelect>("levelselect"); }
  // Null until level n has been built, so win() and fail() may be called only while that level
  // exists.
  std::shared_ptr<game::LevelSceneState> level(int n) {
    auto* s = scene<game::LevelScene>("level" + std::to_string(n));
    return s ? s->state() : nullptr;
  }

  int clicks() { return played(kClick); }
  const std::vector<std::string>& adRequests() { return engine::testing::adRequests(rt().ads()); }
  // Compares whole requests, so "show banner" doesn't count "hide banner" or any longer text.
  int adCount(const std::string& request) {
    const auto& r = adRequests();
    return static_cast<int>(std::count(r.begin(), r.end(), request));
  }
  // The fallback of -1 lies below every level number, so toLevel() treats a missing unlock as too
  // low and writes one.
  int setting(const char* key) { return game::settingInt(key, -1); }

  // ---- the ways through the game, as a player goes

  void toLevelSelect() {
    // A failed ASSERT leaves only this helper, not the test that called it. Loops that build on
    // these helpers therefore check HasFatalFailure() before they go on.
    ASSERT_EQ(current(), "menu");
    tap(*title()->playButton);
    settle();
    ASSERT_EQ(current(), "levelselect");
  }
  /// From the title screen: play, then the level's button (unlocked for the purpose), then the move.
  void toLevel(int n) {
    // Raises the unlock but doesn't lower it, so a test that has set 20 keeps 20. It has to come
    // before level select is built, because the buttons take their state from the setting at that
    // moment.
    if (setting("unlockedLevels") < n) game::setSettingInt("unlockedLevels", n);
    toLevelSelect();
    tap(*levelSelect()->buttons()[n - 1].group);
    settle();
    ASSERT_EQ(current(), "level" + std::to_string(n));
  }
  /// The win sound's completion.
  void win(int n) {
    // Enters the end of the level directly instead of playing it. The screen that follows isn't
    // asserted here, because it depends on n: "nextlevel" up to 19 and "TheEnd" after 20.
    game::levelDone(game::LevelRef(level(n)));
    settle();
  }
  /// A defeat's sound completion.
  void fail(int n) {
    game::levelFailed(game::LevelRef(level(n)));
    settle();
    ASSERT_EQ(current(), "gameover");
  }

  /// Records the clicks played by the time `name` is built, through its real scene type.
  void watchCreate(const std::string& name, std::function<std::unique_ptr<engine::Scene>()> make) {
    // Replaces the factory under the scene's name, so the count is taken before the scene is
    // constructed: a click already included came before the move, a later one came after it. A
    // boot makes a new runtime, so call this after start(), and again after the next one.
    scenes().registerScene(name, [this, name, make] {
      clicksAtCreate_[name] = clicks();
      ++builds_[name];
      return make();
    });
  }
  void watchScreensAndLevels() {
    // These are the screens that the pressed buttons lead to. "nextlevel", "gameover" and "TheEnd"
    // are reached by finishing a level and keep their own factories.
    watchCreate("menu", [] { return std::make_unique<game::Menu>(); });
    watchCreate("levelselect", [] { return std::make_unique<game::LevelSelect>(); });
    for (int n = 1; n <= 20; ++n)
      watchCreate("level" + std::to_string(n), [n] { return std::make_unique<game::LevelScene>(n); });
  }

  /// Effect sprites on the top level, above every scene.
  int topLevelEffects() {
    int n = 0;
    // Looks at the stage's direct children only, so nothing inside a scene's view is counted. The
    // type test comes first because it is what makes the cast to Sprite valid, and the path is
    // compared as a prefix, so the pink and the yellow effect both count.
    for (const auto& o : rt().stage()->children()) {
      if (o->type() != engine::DisplayObject::Type::Sprite || o->removed()) continue;
      const std::string& sheet = static_cast<const engine::Sprite&>(*o).sheet()->path();
      n += sheet.find("images/effect") == 0 ? 1 : 0;
    }
    return n;
  }

  std::string out_;
  std::map<std::string, int> clicksAtCreate_, builds_;
};

// ---- title screen

/// What an entry to "menu" shows in the frame that enters it.
struct MenuStart {
  float px, py, vx, vy, xScale;
  std::string sequence;
  std::vector<std::pair<float, float>> bricks;
  float cakeX, cakeY, juiceX;
  bool jumped, playerBig, playButtonClicked;
  // Compares the floats exactly. That is meant: the same seed and the same number of physics steps
  // have to give the same values, not just close ones. The juice's height is left out and compared
  // with a tolerance by the test.
  bool operator==(const MenuStart&) const = default;
};

// Takes a copy of the values, so it can be compared with a later boot after the scene it came from
// is gone.
MenuStart startOf(const TitleSceneState& s) {
  const auto [vx, vy] = s.player->body()->linearVelocity();
  MenuStart m{s.player->x, s.player->y, vx,         vy,       s.player->xScale, s.player->sequence(), {},
              s.cake->x,   s.cake->y,   s.juice->x, s.jumped, s.playerBig,      s.playButtonClicked};
  // Broken bricks are skipped, so the length of the list tells how many still stand.
  for (const auto& b : s.bricks)
    if (!b->removed()) m.bricks.emplace_back(b->x, b->y);
  return m;
}

// Every entry boots afresh, goes to one input before the title screen and then makes that input.
// The first entry becomes the reference and each later one has to match it. That works because
// `enter` stops in the very frame the move starts, when the new world has taken one step.
TEST_F(Screens, EveryEntryToTheTitleScreenStartsTheSameDemonstrationMusicAndBanner) {
  struct Entry {
    const char* name;
    std::function<void(Screens&)> prepare;  // ends one input short of the entry
    std::function<void(Screens&)> enter;    // the input, in one frame
    bool musicOn = true;
  };
  // Finds the button by its tag, so one helper serves three screens of different types. It returns
  // as soon as it has tapped: the tap runs frames that start a move, and going on through the
  // child list after that could use an iterator that is no longer valid.
  const auto home = [](Screens& t, const char* screen) {
    auto* s = t.scenes().getScene(screen);
    ASSERT_NE(s, nullptr);
    for (const auto& o : s->view()->children())
      if (const auto* tg = game::tagsOf(o.get()); tg && tg->field == "homeButton") return t.tap(*o);
    FAIL() << "no home button on " << screen;
  };
  const std::vector<Entry> entries = {
      {"start-up", [](Screens& t) { t.bootOnly(); }, [](Screens& t) { t.run(1); }},
      {"level select's home button", [](Screens& t) { t.start(), t.toLevelSelect(); },
       [](Screens& t) { t.tap(*t.levelSelect()->buttonMenu()); }},
      {"level complete's home button", [](Screens& t) { t.start(), t.toLevel(2), t.win(2); },
       [&](Screens& t) { home(t, "nextlevel"); }},
      {"game over's home button", [](Screens& t) { t.start(), t.toLevel(3), t.fail(3); },
       [&](Screens& t) { home(t, "gameover"); }},
      {"the final screen's home button", [](Screens& t) { t.start(), t.toLevel(20), t.win(20); },
       [&](Screens& t) { home(t, "TheEnd"); }},
      {"the back key in level select, music off",
       [](Screens& t) {
         t.start(), t.toLevelSelect();
         // Set after the boot and left off. The entry after this one expects full volume, so its
         // own boot has to have turned the music on again.
         game::musicOn = false;
       },
       [](Screens& t) {
         // The key acts on its release, delivered in the next frame, so this entry starts its move
         // in one frame while a tap needs two. The new title screen is still one step old in both
         // cases.
         t.runtime().queueKey("back", "up");
         t.run(1);
       },
       false},
      {"the pause overlay's exit",
       [](Screens& t) {
         t.start(), t.toLevel(1);
         // The pause button is hit by its place, 40 in from the right edge. The long wait that
         // follows comes before the exit button is looked up and tapped.
         t.tap(Pt{game::vw() - 40, 25});
         t.settle(1000);
       },
       [](Screens& t) { t.tap(*t.level(1)->buttonExit); }},
  };

  std::optional<MenuStart> reference;
  float juiceY = 0;
  for (const Entry& e : entries) {
    SCOPED_TRACE(e.name);
    e.prepare(*this);
    if (HasFatalFailure()) return;
    // Counted after `prepare`, because most entries have already passed through the title screen
    // once and asked for a banner there.
    const int banners = adCount("show banner");
    e.enter(*this);
    ASSERT_EQ(current(), "menu");
    ASSERT_TRUE(title());
    const TitleSceneState& s = *title();

    // The set-up, one physics step in: nine bricks, the cake and the juice in place, the player
    // running right.
    const MenuStart now = startOf(s);
    EXPECT_EQ(now.bricks.size(), 9u);
    // The player starts at x -110 and runs at 100 a second, so one step of 1/60 s brings it to
    // about -108.33. An entry that had taken two steps would be at -106.67 and fail.
    EXPECT_NEAR(now.px, -110 + 100.0f / 60, 0.01);
    EXPECT_EQ(now.sequence, "running");
    EXPECT_FALSE(now.jumped || now.playerBig || now.playButtonClicked);
    if (!reference) {
      reference = now;
      juiceY = s.juice->y;
    } else {
      EXPECT_TRUE(now == *reference) << "player at " << now.px << "," << now.py;
      EXPECT_NEAR(s.juice->y, juiceY, 1e-3) << "the juice bobs from the same place";
    }
    EXPECT_EQ(adCount("show banner"), banners + 1);
    EXPECT_TRUE(rt().audio().isPlaying(game::kMusicChannel));
    // With music off the channel still plays, at volume 0. Checking isPlaying alone would not tell
    // the two settings apart.
    EXPECT_EQ(rt().audio().volume(game::kMusicChannel), e.musicOn ? 1.0f : 0.0f);
  }
}

TEST_F(Screens, TheTitleScreenStartsTheMusicLoopingWithoutEndAfterItsFadeIn) {
  start();
  const auto& history = engine::testing::record(rt().audio()).history();
  // The record keeps sounds in the order they were played, so this finds the first start of the
  // title music.
  const auto music = std::find_if(history.begin(), history.end(),
                                  [](const engine::testing::Played& p) { return p.path == game::music1; });
  ASSERT_NE(music, history.end());
  EXPECT_EQ(music->channel, game::kMusicChannel);
  EXPECT_EQ(music->loops, -1);
  EXPECT_EQ(music->fadeInMs, 1500);
  // Still playing long after the stream's own length, on the title screen that keeps running.
  const double length = rt().audio().lengthMs(game::music1);
  // A length of zero would make each wait below empty and the checks would prove nothing.
  ASSERT_GT(length, 0);
  for (int i = 0; i < 3; ++i) {
    run(framesFor(length));
    EXPECT_TRUE(rt().audio().isPlaying(game::kMusicChannel)) << "after " << i + 1 << " lengths";
  }
}

// Follows the listeners through one life of the screen: absent while it fades in, present once it
// is on screen, gone in the frame the play button is pressed. The physics world runs from the
// start, before anything listens to it.
TEST_F(Screens, TheTitleScreenAnswersOnlyOnceOnScreenAndStopsAnsweringAsItLeaves) {
  bootOnly();
  run(1);  // the fade of 250 ms begins
  ASSERT_EQ(current(), "menu");
  auto s = title();
  const float x0 = s->player->x;
  EXPECT_TRUE(s->player->collision.empty());
  EXPECT_FALSE(rt().enterFrame.has(game::kMenuFrameListener));
  EXPECT_TRUE(s->playButton->touch.empty());
  run(3);
  EXPECT_GT(s->player->x, x0) << "the world runs during the move";

  // Completes the fade, after which the contact handler, the frame update and the play button are
  // all in place.
  run(framesFor(250));
  EXPECT_TRUE(s->player->collision.has(game::kMenuCollisionListener));
  EXPECT_TRUE(rt().enterFrame.has(game::kMenuFrameListener));
  EXPECT_TRUE(s->playButton->touch.has(game::kMenuPlayListener));
  EXPECT_TRUE(menu()->physics().isRunning());

  // The checks that follow come straight after the tap, without further frames, so they show that
  // the hide happens as the move starts and not when it ends.
  tap(*s->playButton);
  EXPECT_TRUE(s->player->collision.empty());
  EXPECT_FALSE(rt().enterFrame.has(game::kMenuFrameListener));
  EXPECT_TRUE(s->playButton->touch.empty());
  EXPECT_FALSE(menu()->physics().exists()) << "the hide stops the title screen's world";
  settle();
  EXPECT_EQ(menu(), nullptr) << "the title screen removes itself once off screen";
}

// Removed directly, without its hide, the title screen takes its listeners with it: built again, it has its
// frame update, its contact handler and its play button.
TEST_F(Screens, ATitleScreenRemovedWithoutItsHideLeavesNothingThatStopsTheNextOne) {
  bootOnly();
  // The baseline is taken before any frame has run, so it holds no listener of the title screen.
  const std::size_t listeners = engine::liveListenerCount();
  run(framesFor(250));
  // Makes sure there was something to leave behind; without listeners the equal counts below would
  // mean nothing.
  ASSERT_TRUE(rt().enterFrame.has(game::kMenuFrameListener));
  scenes().removeScene("menu");
  run(1);
  EXPECT_EQ(engine::liveListenerCount(), listeners) << "the removed title screen left listeners behind";

  scenes().gotoScene("menu", engine::Effect::Fade, 250);
  settle(250);
  ASSERT_EQ(current(), "menu");
  auto s = title();
  // The frame update wraps the runner.
  s->player->x = -30;
  run(1);
  EXPECT_GT(s->player->x, game::cw());
  // The contact handler turns it on the ground.
  s->player->x = 300;
  s->player->y = 240;
  s->player->rotation = 0;
  s->player->body()->setLinearVelocity(0, 0);
  // Stops at the contact or after 60 frames, one second, so a missing contact handler fails the
  // test instead of hanging it.
  for (int i = 0; i < 60 && !s->jumped; ++i) run(1);
  EXPECT_TRUE(s->jumped);
  // The play button leads on.
  tap(*s->playButton);
  settle();
  EXPECT_EQ(current(), "levelselect");
}

TEST_F(Screens, ThePlayButtonActsOnATouchThatEndsOnIt) {
  start();
  auto s = title();
  const Pt button = centre(*s->playButton);
  const Pt away{40, 300};
  const int clicks0 = clicks();

  // Begins on the button and ends elsewhere, then sends the button the other two phases. None of
  // them may act, click or hide the banner.
  touch(button, TouchPhase::Began);
  touch(away, TouchPhase::Ended);
  touch(button, TouchPhase::Moved);
  touch(button, TouchPhase::Cancelled);
  EXPECT_EQ(current(), "menu");
  EXPECT_FALSE(s->playButtonClicked);
  EXPECT_EQ(clicks(), clicks0);
  EXPECT_EQ(adCount("hide banner"), 0);

  // The reverse case: the touch begins elsewhere and ends on the button, which is enough to act.
  touch(away, TouchPhase::Began);
  touch(button, TouchPhase::Ended);
  EXPECT_EQ(current(), "levelselect");
  EXPECT_TRUE(s->playButtonClicked);
  EXPECT_EQ(clicks(), clicks0 + 1);
  ASSERT_FALSE(adRequests().empty());
  EXPECT_EQ(adRequests().back(), "hide banner");
}

TEST_F(Screens, ThePlayButtonBuildsLevelSelectAfreshWithTheUnlockOfTheMoment) {
  start();
  toLevelSelect();
  // Index 1 is level 2, which is still locked and therefore dimmed to 0.3.
  EXPECT_EQ(levelSelect()->buttons()[1].group->alpha, 0.3f);
  tap(*levelSelect()->buttonMenu());
  settle();
  // Changed while the title screen shows. If play brought back the level select built earlier,
  // buttons 2 to 4 would still be dim.
  game::setSettingInt("unlockedLevels", 4);
  toLevelSelect();
  for (int i = 1; i <= 5; ++i)
    EXPECT_EQ(levelSelect()->buttons()[i - 1].group->alpha, i <= 4 ? 1.0f : 0.3f) << "button " << i;
}

TEST_F(Screens, TheFirstGroundContactTurnsThePlayerWhateverItsSizeAndLaterOnesChangeNothing) {
  // The sizes the demonstration gives the player: its first size, big after the cake, and small
  // and mirrored after the juice. Whichever it has, the turn has to set xScale to -1.3.
  for (float size : {1.0f, 1.3f, -0.7f}) {
    SCOPED_TRACE(size);
    start();
    auto s = title();
    ASSERT_FALSE(s->jumped);
    s->player->xScale = size;
    // A negative xScale mirrors the sprite; the height takes the absolute value so that the player
    // stays upright.
    s->player->yScale = std::abs(size);
    s->player->x = 300;
    s->player->y = 240;  // feet 15 above the ground's top
    s->player->rotation = 0;
    s->player->body()->setLinearVelocity(0, 0);
    const int turns = countOf(out_, "jump jumped");
    for (int i = 0; i < 60 && !s->jumped; ++i) run(1);
    ASSERT_TRUE(s->jumped);
    EXPECT_EQ(s->player->xScale, -1.3f);
    EXPECT_NEAR(s->player->body()->linearVelocity().first, -100, 0.5);
    EXPECT_EQ(s->player->sequence(), "running");
    EXPECT_EQ(countOf(out_, "jump jumped"), turns + 1);

    // Up and down again: the second landing on the ground is no turn.
    s->player->xScale = 1;
    s->player->body()->setLinearVelocity(40, -200);
    run(60);
    EXPECT_EQ(s->player->xScale, 1.0f);
    EXPECT_NEAR(s->player->body()->linearVelocity().first, 40, 0.5);
    EXPECT_EQ(countOf(out_, "jump jumped"), turns + 1);
  }
}

TEST_F(Screens, ABrickBreaksOnlyForTheBigPlayerRightOfX90FromAboveOrBelow) {
  // Brick 6 of the left row: x 91, top 152, bottom 188. The player's feet set its bottom; its top is 63
  // times its scale above them.
  struct Case {
    const char* name;
    bool big;
    float x, feet;
    bool breaks;
  };
  // The big player is 63 * 1.3 = 81.9 tall, so its top is at feet - 81.9.
  const float big = 63 * 1.3f;
  // From above, the feet must be less than 5 below the brick's top at 152, so 156.9 breaks it and
  // 157 doesn't. From below, the limit is 16 above its bottom, at 172: feet at 254.4 put the
  // player's top at 172.5 and break it, feet at 253.4 put it at 171.5 and don't. The bound on x is
  // strict too, so 90 fails.
  const std::vector<Case> cases = {
      {"lands, big, right of 90", true, 100, 156.9f, true},
      {"lands at x 90.5", true, 90.5f, 155, true},
      {"lands at x 90", true, 90, 155, false},
      {"lands, not big", false, 100, 155, false},
      {"lands, bottom exactly 5 below the top", true, 100, 157, false},
      {"from below, within 16", true, 100, 188 - 16 + big + 0.5f, true},
      {"from below, beyond 16", true, 100, 188 - 16 + big - 0.5f, false},
      {"at the side", true, 100, 180, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    start();
    auto s = title();
    // The bricks count from one in the names and from zero here, so index 5 is brick 6.
    const auto brick = s->bricks[5];
    ASSERT_EQ(brick->x, 91);
    s->playerBig = c.big;
    s->player->xScale = s->player->yScale = c.big ? 1.3f : 1.0f;
    s->player->x = c.x;
    s->player->y = c.feet;
    // Neither value is zero, so the cases that break nothing can show that both were left alone,
    // and the others that the sideways speed was stopped.
    s->player->body()->setLinearVelocity(30, 50);
    const int breaks = played(kBreak);
    const std::size_t viewSize = s->sceneGroup->numChildren();
    // Calls the handler directly and reads the results without stepping a frame. Gravity and
    // contacts would otherwise move the player off values that lie 0.1 or 0.5 from a limit.
    game::onLocalCollision(s, {engine::ContactPhase::Began, s->player, brick});
    const auto [vx, vy] = s->player->body()->linearVelocity();
    if (c.breaks) {
      EXPECT_TRUE(brick->removed());
      EXPECT_NEAR(vx, 0, 1e-3);
      EXPECT_NEAR(vy, -190, 1e-3);
      EXPECT_EQ(played(kBreak), breaks + 1);
      // The brick leaves the view and five pieces join it, a net gain of four.
      EXPECT_EQ(s->sceneGroup->numChildren(), viewSize - 1 + 5) << "five pieces of debris in the view";
    } else {
      EXPECT_FALSE(brick->removed());
      EXPECT_NEAR(vx, 30, 1e-3);
      EXPECT_NEAR(vy, 50, 1e-3);
      EXPECT_EQ(played(kBreak), breaks);
      EXPECT_EQ(s->sceneGroup->numChildren(), viewSize);
    }
  }
}

// The same break as in the table, this time through a real fall and a contact reported by the
// physics. It adds what takes several frames: the pieces' bodies, the shake and the vibrations.
TEST_F(Screens, TheBigPlayerLandingOnABrickBreaksItWithShakeAndDebris) {
  for (float x : {90.5f, 90.0f}) {
    SCOPED_TRACE(x);
    start();
    auto s = title();
    const auto brick = s->bricks[5];
    s->cake->removeSelf();  // it hangs where the player is put
    s->playerBig = true;
    s->player->xScale = s->player->yScale = 1.3f;
    s->player->x = x;
    // The feet start 2 above the brick's top at 152, so the player lands within a few frames and
    // well inside the limit of 5.
    s->player->y = 150;
    s->player->rotation = 0;
    s->player->body()->setLinearVelocity(0, 0);
    const int vibrations = engine::testing::record(rt().system()).vibrations();
    for (int i = 0; i < 20 && !brick->removed(); ++i) run(1);
    // At exactly 90 the brick holds, so there is no debris or shake to look for.
    if (x <= 90) {
      EXPECT_FALSE(brick->removed());
      EXPECT_EQ(countOf(out_, "jump it"), 0);
      continue;
    }
    ASSERT_TRUE(brick->removed());
    EXPECT_EQ(countOf(out_, "jump it"), 1);
    EXPECT_NEAR(s->player->body()->linearVelocity().second, -190, 1e-3);
    run(2);
    int pieces = 0;
    // The pieces are told from the view's other images by the start of their path. They have to be
    // sensors, or they would push the player and the bricks around them.
    for (const auto& o : s->sceneGroup->children()) {
      const auto* image = dynamic_cast<const engine::Image*>(o.get());
      if (!image || image->path().find("images/blockTile") != 0) continue;
      ++pieces;
      ASSERT_NE(o->body(), nullptr);
      EXPECT_TRUE(o->body()->isSensor());
    }
    EXPECT_EQ(pieces, 5);
    // By now the shake has to be over: five vibrations in all, and the view back at exactly 0, 0.
    // A view left slightly off would stay shifted for the rest of the demonstration.
    settle(300);
    EXPECT_EQ(engine::testing::record(rt().system()).vibrations(), vibrations + 5);
    EXPECT_EQ(s->sceneGroup->x, 0);
    EXPECT_EQ(s->sceneGroup->y, 0);
  }
}

TEST_F(Screens, EatingTheCakeMakesThePlayerBigWithAPinkEffectAboveTheScene) {
  start();
  auto s = title();
  // Places the feet level with the tops of the bricks and sends the player right at its running
  // speed, so it meets the cake as it does in the demonstration.
  s->player->x = 60;
  s->player->y = 152;
  s->player->rotation = 0;
  s->player->body()->setLinearVelocity(100, 0);
  const int eats = played(kEat);
  for (int i = 0; i < 60 && !s->cake->removed(); ++i) run(1);
  ASSERT_TRUE(s->cake->removed());
  EXPECT_TRUE(s->playerBig);
  EXPECT_EQ(played(kEat), eats + 1);
  ASSERT_TRUE(s->effect);
  EXPECT_EQ(s->effect->parent(), rt().stage().get()) << "drawn on the top level, outside the view";
  EXPECT_EQ(s->effect->sheet()->path(), "images/effectPink.png");
  EXPECT_NEAR(s->effect->x, 95, 1);
  EXPECT_NEAR(s->effect->y, 130, 1);
  // The new size isn't set inside the collision, so it can be checked only after some frames have
  // passed.
  settle(100);
  EXPECT_EQ(s->player->xScale, 1.3f);
  EXPECT_EQ(s->player->yScale, 1.3f);
}

TEST_F(Screens, AnEffectEndingLeftOfX200MakesThePlayerJump) {
  for (float x : {199.5f, 200.0f}) {
    SCOPED_TRACE(x);
    start();
    auto s = title();
    s->jumped = true;  // the ground is no turn here
    s->player->x = x;
    // Feet on the ground, whose top is at 255. The ten frames that follow let the player come to
    // rest, and the check on x shows that it hasn't slid across the limit of 200.
    s->player->y = 255;
    s->player->rotation = 0;
    s->player->body()->setLinearVelocity(0, 0);
    run(10);
    ASSERT_NEAR(s->player->x, x, 0.01);
    // Reports the contact by hand, so the juice is eaten at the x under test although it lies
    // elsewhere.
    game::onLocalCollision(s, {engine::ContactPhase::Began, s->player, s->juice});
    EXPECT_TRUE(s->juice->removed());
    // Directly after the contact the player still has its old size; the small one comes with later
    // frames.
    EXPECT_EQ(s->player->xScale, 1.0f);
    settle(100);
    EXPECT_EQ(s->player->xScale, -0.7f);
    EXPECT_EQ(s->player->yScale, 0.7f);
    EXPECT_EQ(s->player->sequence(), "idle");
    ASSERT_TRUE(s->effect);
    EXPECT_EQ(s->effect->sheet()->path(), "images/effectYellow.png");
    // Keeps the effect alive for the checks, because the state lets go of it when it ends.
    const auto effect = s->effect;
    // 40 frames are about 667 ms, enough for the sequence of 400 ms to end by itself.
    for (int i = 0; i < 40 && !effect->removed(); ++i) run(1);
    EXPECT_TRUE(effect->removed());
    EXPECT_FALSE(s->effect);
    // The limit is strict: from 199.5 the player jumps, from 200 it stays idle where it stands.
    if (x < 200) {
      EXPECT_LT(s->player->body()->linearVelocity().second, -250);
      EXPECT_EQ(s->player->sequence(), "jumping");
    } else {
      EXPECT_NEAR(s->player->body()->linearVelocity().second, 0, 1);
      EXPECT_EQ(s->player->sequence(), "idle");
    }
  }
}

TEST_F(Screens, PressingPlayRemovesEveryEffectStillPlayingAtItsNextEvent) {
  start();
  auto s = title();
  s->jumped = true;
  // Two contacts reported six frames apart leave two effects playing. The state holds only the
  // newer one, so the older has to remove itself.
  game::onLocalCollision(s, {engine::ContactPhase::Began, s->player, s->cake});
  const auto cakeEffect = s->effect;
  run(6);
  game::onLocalCollision(s, {engine::ContactPhase::Began, s->player, s->juice});
  const auto juiceEffect = s->effect;
  ASSERT_NE(cakeEffect, juiceEffect);
  EXPECT_EQ(topLevelEffects(), 2);
  run(3);
  // The older effect is 16 frames old when it is checked: 6, then 3, then 2 for the tap and 5
  // after it. That is about 267 ms, short of the 400 ms at which it would have ended anyway, so
  // the press must be what removed it.
  tap(*s->playButton);
  run(5);  // a frame event comes every 57 ms, well before the 400 ms of the sequence
  EXPECT_TRUE(cakeEffect->removed()) << "the older effect goes too";
  EXPECT_TRUE(juiceEffect->removed());
  EXPECT_FALSE(s->effect);
  settle();
  EXPECT_EQ(topLevelEffects(), 0) << "nothing of the title screen is left above level select";
}

// Touches nothing after the boot and watches the demonstration for 15 seconds. Each step is noted
// with the frame it was first seen in, and the order of those frames is then checked for each
// screen size.
TEST_F(Screens, TheDemonstrationRunsItsWholeCourseFromItsSetUpOnEveryDeviceClass) {
  struct Device {
    const char* model;
    int width, height;
  };
  const Device devices[] = {
      {"iPad", 1024, 768}, {"iPhone", 1136, 640}, {"iPhone", 960, 640}, {"", 1136, 640}, {"", 1024, 768},
  };
  for (const Device& d : devices) {
    SCOPED_TRACE(::testing::Message() << d.model << " " << d.width << "x" << d.height);
    bootOnly(d.model, d.width, d.height);
    run(1);
    auto s = title();
    ASSERT_TRUE(s);
    // The steps of the course, by the frame each was first seen in.
    std::map<std::string, int> at;
    const auto seen = [&](const char* step, bool now, int frame) {
      // Keeps the first frame only. Conditions such as the turned player stay true for many
      // frames, and a later one must not overwrite the first.
      if (now && !at.count(step)) at[step] = frame;
    };
    // Takes the frame rate from the running game, so the watch lasts 15 seconds whatever the rate
    // is.
    const int frames = 15 * rt().metrics().fps;
    float lastX = s->player->x;
    for (int f = 0; f < frames; ++f) {
      run(1);
      const auto [vx, vy] = s->player->body()->linearVelocity();
      if (!s->juice->removed()) {
        // The juice bobs between its resting place and 7 above it. The check stops once it has
        // been eaten.
        const float off = game::tags(*s->juice).itemPos - s->juice->y;
        EXPECT_TRUE(off >= 0 && off <= 7) << "the juice is " << off << " above its rest at frame " << f;
      }
      seen("cake", s->cake->removed() && s->playerBig, f);
      // Needs the cake first, so an upward speed from any other cause before it isn't taken for
      // the jump.
      seen("jump", at.count("cake") && vy < -250 && s->player->sequence() == "jumping", f);
      seen("brick 6", s->bricks[5]->removed(), f);
      seen("turn", s->jumped && s->player->xScale == -1.3f, f);
      // After the turn the player runs left, so a move to the right by more than half the width
      // within one frame can only be the wrap from the left side to the right.
      seen("wrap", at.count("turn") && s->player->x - lastX > game::cw() / 2, f);
      seen("juice", s->juice->removed(), f);
      seen("small and idle",
           at.count("juice") && s->player->sequence() == "idle" && s->player->xScale == -0.7f &&
               std::fabs(vx) < 0.01f,
           f);
      // Eating the cake is no brake: the runner keeps its speed until the effect's jump.
      if (!at.count("jump")) {
        EXPECT_NEAR(vx, 100, 0.5) << "frame " << f;
      }
      lastX = s->player->x;
    }
    // Neighbouring steps have to fall in different frames, because the comparison below is strict.
    const char* order[] = {"cake", "jump", "brick 6", "turn", "wrap", "juice", "small and idle"};
    for (int i = 0; i < 7; ++i) {
      ASSERT_TRUE(at.count(order[i])) << order[i] << " never came";
      if (i > 0) {
        EXPECT_LT(at[order[i - 1]], at[order[i]]) << order[i - 1] << " before " << order[i];
      }
    }
    // Broken bricks stay in the vector, so its size less the bricks still standing is the number
    // broken.
    EXPECT_EQ(s->bricks.size() - std::count_if(s->bricks.begin(), s->bricks.end(),
                                               [](const auto& b) { return !b->removed(); }),
              1u)
        << "brick 6 and no other";
    // It stays small and idle, where the juice was.
    EXPECT_EQ(s->player->sequence(), "idle");
    EXPECT_NEAR(s->player->x, 470, 2);
    EXPECT_EQ(countOf(out_, "jump it"), 1);
    EXPECT_EQ(countOf(out_, "jump jumped"), 1);
    EXPECT_LT(out_.find("jump it"), out_.find("jump jumped"));
    runtime_.reset();
  }
}

TEST_F(Screens, WithSoundOffTheDemonstrationRunsAlikeInSilence) {
  start();
  game::soundOn = false;  // start-up turns it on
  auto s = title();
  // Eight seconds at 60 frames each cover the course up to the juice. That the three things are
  // gone shows that the sounds were due, so the counts of zero mean silence and not a stalled
  // demonstration.
  run(8 * 60);
  EXPECT_TRUE(s->cake->removed());
  EXPECT_TRUE(s->bricks[5]->removed());
  EXPECT_TRUE(s->juice->removed());
  EXPECT_EQ(played(kEat), 0);
  EXPECT_EQ(played(kBreak), 0);
}

TEST_F(Screens, ThePlayerWrapsJustBeyondEitherSide) {
  start();
  auto s = title();
  const float w = game::cw();
  struct Case {
    float x, after;
  };
  // Both bounds lie 22 outside the content and are strict: -22 stays, -22.5 goes to w + 22. The
  // landing place isn't beyond its own bound, so the player doesn't wrap straight back in the next
  // frame.
  for (const Case c :
       {Case{-22, -22}, Case{-22.5f, w + 22}, Case{w + 22, w + 22}, Case{w + 22.5f, -22}, Case{100, 100}}) {
    s->player->x = c.x;
    // Called directly, without a physics step, so the positions can be compared exactly.
    game::enterFrame(s);
    EXPECT_EQ(s->player->x, c.after) << "from " << c.x;
  }
  // Big or small, the bounds stay those of the unscaled sprite.
  s->player->xScale = -1.3f;
  s->player->x = -22;
  game::enterFrame(s);
  EXPECT_EQ(s->player->x, -22);
}

// ---- level select

TEST_F(Screens, TheGridPlacesTwentyButtonsAndEnablesThoseUnlocked) {
  struct Case {
    const char* device;
    int width, height;
    int unlocked;  // -1: missing from the record
  };
  // Covers a missing setting, the first level, a row partly unlocked, and all twenty, on different
  // screen shapes.
  for (const Case c : {Case{"", 1136, 640, -1}, Case{"", 1136, 640, 1}, Case{"", 1136, 640, 7},
                       Case{"iPad4,1", 2048, 1536, 20}, Case{"", 960, 640, 13}}) {
    SCOPED_TRACE(std::string(c.device) + " " + std::to_string(c.width) + " unlocked " +
                 std::to_string(c.unlocked));
    start(c.device, c.width, c.height);
    if (c.unlocked < 0)
      game::myData().settings.erase("unlockedLevels");
    else
      game::setSettingInt("unlockedLevels", c.unlocked);
    toLevelSelect();
    // A missing unlock counts as 1, and level select also has to write that 1 into the settings in
    // memory.
    const int unlocked = std::max(c.unlocked, 1);
    EXPECT_EQ(game::myData().settings.value("unlockedLevels", 0), unlocked);
    const auto& buttons = levelSelect()->buttons();
    ASSERT_EQ(buttons.size(), 20u);
    for (int i = 1; i <= 20; ++i) {
      const auto& b = buttons[i - 1];
      // Five columns, filled row by row. Button 13 gives 12, so column 2 and row 2: it sits at
      // cx() and at cy() - 52.5 + 110.
      const int col = (i - 1) % 5, row = (i - 1) / 5;
      const Pt at = centre(*b.group);
      EXPECT_EQ(b.id, i);
      EXPECT_NEAR(at.x, game::cx() - 120 + 60 * col, 0.01) << "button " << i;
      EXPECT_NEAR(at.y, game::cy() - 52.5 + 55 * row, 0.01) << "button " << i;
      EXPECT_EQ(b.group->alpha, i <= unlocked ? 1.0f : 0.3f) << "button " << i;
      // A locked button gets no listener at all, so it is the missing listener and not a check on
      // press that keeps it silent.
      EXPECT_EQ(b.group->touch.empty(), i > unlocked) << "button " << i;
      // The number lies inside its thumbnail.
      ASSERT_EQ(b.group->numChildren(), 2u);
      const engine::Bounds thumb = b.group->child(0)->contentBounds();
      const engine::Bounds number = b.group->child(1)->contentBounds();
      EXPECT_TRUE(number.xMin >= thumb.xMin && number.xMax <= thumb.xMax && number.yMin >= thumb.yMin &&
                  number.yMax <= thumb.yMax)
          << "button " << i;
    }
  }
}

TEST_F(Screens, ALockedButtonIsSilentAndAnEnabledOneEntersItsLevelAfresh) {
  start();
  game::setSettingInt("unlockedLevels", 12);
  watchScreensAndLevels();
  toLevelSelect();
  // Read once level select is up, so the comparison at the end covers just the choice of the
  // level.
  const std::string file = readFile("settings.json");
  const int clicks0 = clicks();

  tap(*levelSelect()->buttons()[12].group);  // level 13, locked
  EXPECT_EQ(current(), "levelselect");
  EXPECT_EQ(clicks(), clicks0);
  EXPECT_EQ(setting("currentLevel"), 1);

  // Taken before the touches, while the button is at rest on screen. None of the phases up to the
  // cancelled and the moved one may choose the level.
  const Pt twelve = centre(*levelSelect()->buttons()[11].group);
  touch(twelve, TouchPhase::Began);
  touch(twelve, TouchPhase::Cancelled);
  touch(twelve, TouchPhase::Began);
  touch(twelve, TouchPhase::Moved);
  EXPECT_EQ(current(), "levelselect");
  EXPECT_EQ(clicks(), clicks0);

  touch(twelve, TouchPhase::Ended);
  // The level is built and current in the frame the touch ends, and the click has been played by
  // then; only the fade is still to come.
  EXPECT_EQ(current(), "level12");
  EXPECT_EQ(setting("currentLevel"), 12);
  EXPECT_EQ(builds_["level12"], 1);
  EXPECT_EQ(clicks(), clicks0 + 1);
  settle();
  EXPECT_EQ(readFile("settings.json"), file) << "the choice is not written";
  EXPECT_NE(levelSelect(), nullptr) << "level select stays built while the level runs";
}

// ---- level complete and the final screen: the whole game, from the title screen to the end

TEST_F(Screens, TheWholeGameFromTheTitleScreenToTheFinalScreen) {
  start();
  toLevel(1);
  for (int n = 1; n <= 19; ++n) {
    SCOPED_TRACE("level " + std::to_string(n) + " won");
    ASSERT_EQ(current(), "level" + std::to_string(n));
    ASSERT_EQ(setting("currentLevel"), n);
    // Remembers how many requests there were, so that those made by this win can be cut out below.
    const std::size_t requests = adRequests().size();
    win(n);
    ASSERT_EQ(current(), "nextlevel");
    EXPECT_EQ(setting("currentLevel"), n + 1);
    EXPECT_EQ(setting("unlockedLevels"), n + 1);
    // Saved inside the move, before the won level raised the unlock.
    const nlohmann::json file = settingsFile();
    EXPECT_EQ(file["currentLevel"], n + 1);
    EXPECT_EQ(file["unlockedLevels"], n);
    const std::vector<std::string> asked(adRequests().begin() + requests, adRequests().end());
    // The schedule goes by the level that comes next, not the one just won: winning 3 asks for
    // what is listed under 4.
    const std::string expected = game::advertisementFor(n + 1);
    if (expected.empty())
      EXPECT_TRUE(asked.empty());
    else
      EXPECT_EQ(asked, std::vector<std::string>{"show " + expected});

    auto* screen = scene<game::NextLevel>("nextlevel");
    EXPECT_NEAR(centre(*screen->nextLevelButton()).x, game::vw() / 2 + 30, 1e-3);
    EXPECT_NEAR(centre(*screen->homeButton()).x, game::vw() / 2 - 35, 1e-3);
    tap(*screen->nextLevelButton());
    settle();
  }
  ASSERT_EQ(current(), "level20");
  win(20);
  ASSERT_EQ(current(), "TheEnd");
  EXPECT_EQ(setting("currentLevel"), 21);
  // After the last level the current level moves on to 21, but the unlock stays at 20, as there is
  // no button to open beyond it.
  EXPECT_EQ(setting("unlockedLevels"), 20);
  EXPECT_EQ(settingsFile()["currentLevel"], 21);
  EXPECT_EQ(settingsFile()["unlockedLevels"], 20);
  EXPECT_NEAR(centre(*scene<game::TheEnd>("TheEnd")->homeButton()).x, game::cx(), 1e-3);

  // A suspend on the final screen writes 21 again; home leaves it as it is.
  writeFile("settings.json", "{}");
  rt().queueSystemEvent("applicationSuspend");
  run(1);
  EXPECT_EQ(settingsFile()["currentLevel"], 21);
  tap(*scene<game::TheEnd>("TheEnd")->homeButton());
  settle();
  EXPECT_EQ(current(), "menu");
  EXPECT_EQ(setting("currentLevel"), 21);
}

TEST_F(Screens, TheAdvertisementScheduleByTheNewCurrentLevel) {
  // Reaches past both ends of the twenty levels. 21 matters in play: it is the current level once
  // level 20 has been won.
  for (int level = 0; level <= 22; ++level) {
    const std::string kind = game::advertisementFor(level);
    if (level == 4 || level == 8 || level == 20)
      EXPECT_EQ(kind, "video") << level;
    else if (level == 12 || level == 16)
      EXPECT_EQ(kind, "interstitial") << level;
    else
      EXPECT_EQ(kind, "") << level;
  }
}

TEST_F(Screens, WinningALevelAgainAsksForItsAdvertisementAndSavesAgain) {
  struct Case {
    int level;
    const char* request;
  };
  // 7 leads to 8 and its video, 15 to 16 and its interstitial, and 20 to 21, which has no
  // advertisement.
  for (const Case c : {Case{7, "show video"}, Case{15, "show interstitial"}, Case{20, ""}}) {
    SCOPED_TRACE(c.level);
    start();
    game::setSettingInt("unlockedLevels", 20);
    for (int round = 1; round <= 2; ++round) {
      SCOPED_TRACE(round);
      const int asked = c.request[0] ? adCount(c.request) : 0;
      // Emptied in both rounds, so the second win has to write the file again although the level
      // was won before.
      writeFile("settings.json", "{}");
      toLevel(c.level);
      win(c.level);
      EXPECT_EQ(setting("currentLevel"), c.level + 1);
      EXPECT_EQ(settingsFile()["currentLevel"], c.level + 1);
      if (c.request[0]) {
        EXPECT_EQ(adCount(c.request), asked + 1);
      }
      // Level 20 ends on another screen than 7 and 15, so the home button is looked up by its tag
      // on whichever screen is current. The loop stops after the tap, because the move may change
      // the list it goes through.
      for (const auto& o : scenes().getScene(current())->view()->children())
        if (const auto* t = game::tagsOf(o.get()); t && t->field == "homeButton") {
          tap(*o);
          break;
        }
      settle();
      ASSERT_EQ(current(), "menu");
    }
  }
}

// ---- game over

TEST_F(Screens, GameOverPlaysTheSameLevelAgainWithoutWritingAnything) {
  start();
  watchScreensAndLevels();
  toLevel(5);
  // Read inside the level, before the defeat, so neither the defeat nor the two ways out of game
  // over may alter it.
  const std::string file = readFile("settings.json");
  const std::size_t requests = adRequests().size();
  fail(5);
  auto* screen = scene<game::GameOver>("gameover");
  EXPECT_EQ(adRequests().size(), requests);
  EXPECT_NEAR(centre(*screen->homeButton()).x, game::vw() / 2 - 35, 1e-3);
  EXPECT_NEAR(centre(*screen->playAgainButton()).x, game::vw() / 2 + 30, 1e-3);
  EXPECT_LT(screen->rate()->contentBounds().yMax, 0) << "the rating image lies above the content area";

  // The count before the press shows that the level is built anew and not shown again in its lost
  // state.
  const int builds = builds_["level5"];
  tap(*screen->playAgainButton());
  EXPECT_EQ(current(), "level5");
  EXPECT_EQ(builds_["level5"], builds + 1);
  EXPECT_EQ(setting("currentLevel"), 5);
  settle();
  EXPECT_EQ(readFile("settings.json"), file);

  fail(5);
  const int menus = builds_["menu"];
  tap(*scene<game::GameOver>("gameover")->homeButton());
  EXPECT_EQ(current(), "menu");
  EXPECT_EQ(builds_["menu"], menus + 1);
  EXPECT_EQ(setting("currentLevel"), 5);
  EXPECT_EQ(readFile("settings.json"), file);
}

TEST_F(Screens, TheRatingImageOpensTheStorePageOnlyForAnHttpsAddress) {
  struct Case {
    const char* name;
    const char* env;     // null: not set
    const char* config;  // config.json, or null
    bool opens;
    const char* line;
  };
  // The invalid addresses each break one rule: the scheme, a host, plain printable characters, no
  // user part. In that last case URL syntax takes everything before the @ as a user name, so the
  // real host is the part after it.
  const std::vector<Case> cases = {
      {"from the environment", "https://store.example.com/app/tumbra", nullptr, true, "open https://"},
      {"from config.json", nullptr, R"({"storeUrl":"https://store.example.com/a?id=1"})", true,
       "open https://"},
      {"not set", nullptr, nullptr, false, "storeUrl\tnot set"},
      {"plain http", "http://store.example.com/app", nullptr, false, "storeUrl\tinvalid"},
      {"another scheme", "javascript:alert(1)", nullptr, false, "storeUrl\tinvalid"},
      {"no host", "https:///path", nullptr, false, "storeUrl\tinvalid"},
      {"a space", "https://store.example.com/a b", nullptr, false, "storeUrl\tinvalid"},
      {"a byte outside ASCII", "https://store.example.com/caf\xc3\xa9", nullptr, false, "storeUrl\tinvalid"},
      {"a user part", "https://store.example.com@elsewhere.example/", nullptr, false, "storeUrl\tinvalid"},
      {"not a string", nullptr, R"({"storeUrl":7})", false, "storeUrl is not a string"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.env)
      setenv("TUMBRA_STORE_URL", c.env, 1);
    else
      unsetenv("TUMBRA_STORE_URL");
    start();
    // Written after the boot, so the config.json case passes only if the address is read later
    // than start-up.
    if (c.config) writeFile("config.json", c.config);
    toLevel(1);
    fail(1);
    const int clicks0 = clicks();
    const auto opened = engine::testing::record(rt().system()).openedURLs().size();
    // Drops the output so far, so the line looked for below must come from this tap.
    out_.clear();
    // The rating image lies above the content area, hence the negative y.
    tap(Pt{game::cx(), -220});
    EXPECT_EQ(engine::testing::record(rt().system()).openedURLs().size(), opened + (c.opens ? 1 : 0));
    EXPECT_NE(out_.find(c.line), std::string::npos) << out_;
    EXPECT_EQ(current(), "gameover");
    // Whether or not a page opens, the player stays on game over: no move starts and no click is
    // heard.
    EXPECT_FALSE(scenes().isMoving());
    EXPECT_EQ(clicks(), clicks0);
    // Removes the file so that the next case doesn't find this one's address.
    std::filesystem::remove(dir_ / "config.json");
  }
}

// ---- every screen: wired once on screen, and the order of click and move

TEST_F(Screens, EveryScreenWiresItsButtonsOnlyOnceOnScreen) {
  start();
  // Answers for each button, in order, whether it has a touch listener.
  const auto wired = [](const std::vector<engine::ObjectPtr>& buttons) {
    std::vector<bool> out;
    for (const auto& b : buttons) out.push_back(!b->touch.empty());
    return out;
  };
  struct Screen {
    const char* name;
    std::function<void(Screens&)> enter;  // ends in the frame the move starts
    std::function<std::vector<engine::ObjectPtr>(Screens&)> buttons;
  };
  // One continuous walk: level select, level 1 won, level 2 lost, level 20 won. Each `enter`
  // starts from the screen the row above it ended on, so the rows can't be reordered or run alone.
  const std::vector<Screen> screens = {
      {"levelselect", [](Screens& t) { t.tap(*t.title()->playButton); },
       [](Screens& t) { return std::vector<engine::ObjectPtr>{t.levelSelect()->buttonMenu()}; }},
      {"nextlevel",
       [](Screens& t) {
         t.tap(*t.levelSelect()->buttons()[0].group);
         t.settle();
         game::levelDone(game::LevelRef(t.level(1)));
       },
       [](Screens& t) {
         auto* s = t.scene<game::NextLevel>("nextlevel");
         return std::vector<engine::ObjectPtr>{s->nextLevelButton(), s->homeButton()};
       }},
      {"gameover",
       [](Screens& t) {
         t.tap(*t.scene<game::NextLevel>("nextlevel")->nextLevelButton());
         t.settle();
         game::levelFailed(game::LevelRef(t.level(2)));
       },
       [](Screens& t) {
         auto* s = t.scene<game::GameOver>("gameover");
         return std::vector<engine::ObjectPtr>{s->homeButton(), s->playAgainButton(), s->rate()};
       }},
      {"TheEnd",
       [](Screens& t) {
         // Play again goes to the current level, so setting it to 20 reaches the last level
         // without playing the ones between.
         game::setSettingInt("currentLevel", 20);
         t.tap(*t.scene<game::GameOver>("gameover")->playAgainButton());
         t.settle();
         game::levelDone(game::LevelRef(t.level(20)));
       },
       [](Screens& t) {
         return std::vector<engine::ObjectPtr>{t.scene<game::TheEnd>("TheEnd")->homeButton()};
       }},
  };
  // Holds the buttons themselves, so they can still be examined after their screen has been
  // removed. It is empty on the first pass, as the title screen's button isn't kept.
  std::vector<engine::ObjectPtr> previous;
  for (const Screen& s : screens) {
    SCOPED_TRACE(s.name);
    s.enter(*this);
    ASSERT_EQ(current(), s.name);
    ASSERT_TRUE(scenes().isMoving());
    // The screen left behind let go of its buttons before its move began.
    for (bool w : wired(previous)) EXPECT_FALSE(w);
    const auto buttons = s.buttons(*this);
    for (bool w : wired(buttons)) EXPECT_FALSE(w) << "wired during the move";
    settle();
    for (bool w : wired(buttons)) EXPECT_TRUE(w) << "not wired once on screen";
    previous = buttons;
  }
}

// Tells the three orders apart with two counts: the clicks when the target scene was built and the
// clicks after the press. Before gives one more in both, after gives one more only in the second,
// and none in neither.
TEST_F(Screens, EachButtonClicksBeforeOrAfterItsMoveAsItsScreenDoes) {
  enum class Click { before, after, none };
  struct Case {
    const char* name;
    std::function<void(Screens&)> prepare;
    std::function<void(Screens&)> press;
    const char* target;
    Click click;
  };
  // Returns directly after the tap for the same reason as the home helper: the move may change the
  // list being read.
  const auto onScreen = [](Screens& t, const char* screen, const char* field) {
    for (const auto& o : t.scenes().getScene(screen)->view()->children())
      if (const auto* tg = game::tagsOf(o.get()); tg && tg->field == field) return t.tap(*o);
    FAIL() << "no " << field << " on " << screen;
  };
  const std::vector<Case> cases = {
      {"the title screen's play", [](Screens&) {}, [](Screens& t) { t.tap(*t.title()->playButton); },
       "levelselect", Click::before},
      {"a level button", [](Screens& t) { t.toLevelSelect(); },
       [](Screens& t) { t.tap(*t.levelSelect()->buttons()[0].group); }, "level1", Click::before},
      {"level select's home", [](Screens& t) { t.toLevelSelect(); },
       [](Screens& t) { t.tap(*t.levelSelect()->buttonMenu()); }, "menu", Click::none},
      {"level complete's next", [](Screens& t) { t.toLevel(4), t.win(4); },
       [&](Screens& t) { onScreen(t, "nextlevel", "nextLevelButton"); }, "level5", Click::after},
      {"level complete's home", [](Screens& t) { t.toLevel(4), t.win(4); },
       [&](Screens& t) { onScreen(t, "nextlevel", "homeButton"); }, "menu", Click::after},
      {"game over's play again", [](Screens& t) { t.toLevel(6), t.fail(6); },
       [&](Screens& t) { onScreen(t, "gameover", "playAgainButton"); }, "level6", Click::before},
      {"game over's home", [](Screens& t) { t.toLevel(6), t.fail(6); },
       [&](Screens& t) { onScreen(t, "gameover", "homeButton"); }, "menu", Click::after},
      {"the final screen's home", [](Screens& t) { t.toLevel(20), t.win(20); },
       [&](Screens& t) { onScreen(t, "TheEnd", "homeButton"); }, "menu", Click::after},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    start();
    // Has to follow start(), since each boot brings a new runtime with its own factories.
    watchScreensAndLevels();
    c.prepare(*this);
    if (HasFatalFailure()) return;
    // `prepare` may already have built the target, as it does with level 6 before play again.
    // Without the clearing, that older entry would pass for a new build.
    clicksAtCreate_.clear();
    const int clicks0 = clicks();
    c.press(*this);
    EXPECT_EQ(current(), c.target);
    ASSERT_TRUE(clicksAtCreate_.count(c.target)) << "built afresh";
    EXPECT_EQ(clicksAtCreate_[c.target], clicks0 + (c.click == Click::before ? 1 : 0));
    EXPECT_EQ(clicks(), clicks0 + (c.click == Click::none ? 0 : 1));
  }
}

}  // namespace
