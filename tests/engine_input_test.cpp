// Input and the loop: touch hit testing, listener registries, keys, the input script, options, dumps, run().
#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "engine_fixture.h"
#include "support_files.h"

namespace enginetest {
namespace {

using engine::TouchPhase;

// ---- listener registry

TEST(EngineListeners, HandlersMayAddAndRemoveHandlersWhileTheyRun) {
  // Three registrations under two names: the first "a" removes itself and "b" and adds "c" while
  // the dispatch is under way, and a second "a" is refused.
  engine::Listeners<int> l;
  std::string log;
  const std::size_t before = engine::liveListenerCount();
  l.add("a", [&](const int&) {
    log += "a";
    // The handler goes on using its captures after this call, so the registry must not destroy it
    // before it returns.
    l.remove("a");  // its own removal
    l.remove("b");  // a later one: not called in this dispatch either
    l.add("c", [&](const int&) {
      log += "c";
      return false;
    });
    return false;
  });
  l.add("b", [&](const int&) {
    log += "b";
    return false;
  });
  l.add("a", [&](const int&) {
    log += "A";  // already registered: no effect
    return false;
  });
  l.remove("nothing");
  // Two and not three: the second "a" was not registered, and removing an unknown name changed
  // nothing.
  EXPECT_EQ(engine::liveListenerCount(), before + 2);
  l.dispatch(0);
  EXPECT_EQ(log, "a") << "c, added during the dispatch, waits for the next";
  // Only "c" is left by now, so this pass adds a single letter.
  l.dispatch(0);
  EXPECT_EQ(log, "ac");
  EXPECT_EQ(l.names(), (std::vector<std::string>{"c"}));
  EXPECT_EQ(engine::liveListenerCount(), before + 1);
  l.clear();
  EXPECT_EQ(engine::liveListenerCount(), before);
}

// The second argument asks the dispatch to stop at the first handler that returns true. The result
// is true when a handler returned true, whether or not the dispatch stopped there.
TEST(EngineListeners, StopOnTrueEndsTheDispatchAndTheResultSaysSo) {
  engine::Listeners<int> l;
  std::string log;
  l.add("a", [&](const int& v) {
    log += "a";
    return v > 0;
  });
  l.add("b", [&](const int&) {
    log += "b";
    return false;
  });
  EXPECT_TRUE(l.dispatch(1, true));
  EXPECT_FALSE(l.dispatch(0, true));
  EXPECT_TRUE(l.dispatch(1, false));
  // "a" from the stopped dispatch, "ab" from the one where no handler returned true, and "ab"
  // again where the true result was not allowed to stop it.
  EXPECT_EQ(log, "aabab");
}

// A registry puts off changes while a dispatch runs, so an exception must still end that state. If
// it did not, "late" and "after" would wait for ever, or the removed "gone" would stay in the
// list.
TEST(EngineListeners, AHandlerThatThrowsLeavesTheRegistryAsAnyOtherDispatchDoes) {
  // Thrown out of the dispatch, or out of a dispatch nested in a handler that catches it.
  for (const bool nested : {false, true}) {
    SCOPED_TRACE(nested ? "nested, caught by the outer handler" : "out of the dispatch");
    engine::Listeners<int> l;
    std::string log;
    const std::size_t before = engine::liveListenerCount();
    l.add("outer", [&](const int& v) {
      // In the nested run, value 1 makes this handler dispatch 2 on the same registry. It then
      // receives the 2 itself and returns here, which keeps the nesting one level deep.
      if (v != 1 || !nested) return false;
      try {
        l.dispatch(2);
      } catch (const std::runtime_error&) {
        log += "caught ";
      }
      return false;
    });
    l.add("thrower", [&](const int& v) {
      // Throws on the inner value 2 when nested, otherwise on the outer value 1. In the nested run
      // the outer dispatch still reaches this handler with 1 afterwards and passes.
      if (v != (nested ? 2 : 1)) return false;
      // One removal and one addition are pending at the moment of the throw; both must take effect
      // although the handler never returns normally.
      l.remove("gone");
      l.add("late", [&](const int&) {
        log += "late ";
        return false;
      });
      throw std::runtime_error("handler failed");
    });
    l.add("gone", [&](const int&) {
      log += "gone ";
      return false;
    });
    if (nested)
      EXPECT_NO_THROW(l.dispatch(1));
    else
      EXPECT_THROW(l.dispatch(1), std::runtime_error);
    // The dispatch is over: what was added during it runs from now on, and what is added now too.
    l.add("after", [&](const int&) {
      log += "after ";
      return false;
    });
    // Value 0 triggers neither the nesting nor the throw. Two passes show that the additions stay
    // registered and run once in each.
    l.dispatch(0);
    l.dispatch(0);
    EXPECT_EQ(log, std::string(nested ? "caught " : "") + "late after late after ");
    EXPECT_EQ(l.names(), (std::vector<std::string>{"outer", "thrower", "late", "after"}));
    // outer, thrower, late and after; "gone" has left the count as well as the list.
    EXPECT_EQ(engine::liveListenerCount(), before + 4);
  }
}

// Registrations made through an owner go when the owner is released, from every registry that is still there;
// nothing registers through a released owner.
TEST(EngineListeners, ReleasingAnOwnerTakesAwayWhatItRegisteredAndOnlyThat) {
  // Two registries share one owner, and one of them is destroyed before the owner is released. The
  // owner must cope with that and must leave alone the registrations made without it.
  const std::size_t before = engine::liveListenerCount();
  engine::Listeners<int> kept;
  auto gone = std::make_unique<engine::Listeners<int>>();
  const auto handler = [](const int&) { return false; };
  engine::ListenerOwner owner;
  kept.add("shell", handler);
  kept.add("scene", handler, owner);
  gone->add("scene", handler, owner);
  // Registered and removed again and again, as pauses and resumes do.
  for (int i = 0; i < 100; ++i) {
    kept.add("paused", handler, owner);
    kept.remove("paused");
  }
  // Registered once more after the loop, so an owned "paused" is there when the owner is released.
  kept.add("paused", handler, owner);
  // If the refused call were noted as the owner's, the release below would take away the shell's
  // own handler.
  kept.add("shell", handler, owner);  // the name is taken: neither added nor the owner's
  // Takes its "scene" registration with it, which leaves shell, scene and paused in the other
  // registry: three.
  gone.reset();
  EXPECT_EQ(engine::liveListenerCount(), before + 3);

  // Must skip the registry that no longer exists and remove "scene" and "paused" from the one that
  // does.
  owner.release();
  EXPECT_EQ(kept.names(), std::vector<std::string>{"shell"});
  EXPECT_EQ(engine::liveListenerCount(), before + 1);
  kept.add("scene", handler, owner);
  EXPECT_FALSE(kept.has("scene")) << "the owner has gone";
  // The name itself is free again; it was the released owner that kept the previous call from
  // registering.
  kept.add("scene", handler);
  EXPECT_TRUE(kept.has("scene"));
}

// ---- touches and keys

class InputTest : public EngineTest {
 protected:
  // Lays out overlapping and hidden objects in the scene "play" and one group above the scenes,
  // each with a handler that logs its name. The tests pick points by which of these boxes they
  // fall in.
  void SetUp() override {
    EngineTest::SetUp();
    boot(60);
    for (const char* name : {"play", "other"})
      rt().scenes().registerScene(name, [] { return std::make_unique<engine::Scene>(); });
    rt().scenes().gotoScene("play");
    // Lets the move to "play" finish, since touches are not delivered while a move is under way.
    rt().step();
    const engine::GroupPtr& view = rt().scenes().getScene("play")->view();

    // Spans 50 to 150 on both axes, and front 75 to 125: (100, 100) lies in both, (140, 140) in
    // this one alone.
    back = engine::newRect(view, 100, 100, 100, 100);
    front = engine::newRect(view, 100, 100, 50, 50);
    hidden = engine::newRect(view, 300, 100, 20, 20);
    hidden->isVisible = false;
    strip = engine::newRect(view, 300, 200, 20, 20);
    strip->isVisible = false;
    // Keeps the invisible strip open to touches, unlike the hidden rect, which differs from it in
    // this flag.
    strip->isHitTestable = true;
    auto hiddenGroup = engine::newGroup(view);
    hiddenGroup->isVisible = false;
    inHiddenGroup = engine::newRect(hiddenGroup, 400, 100, 20, 20);
    // Hit-testable itself, yet its invisible parent must still keep touches away from it.
    inHiddenGroup->isHitTestable = true;
    auto topGroup = engine::newGroup(nullptr);  // the top level, above every scene
    // This rect has no handler. The handler goes on the group around it, so a touch here, 90 to
    // 110 on both axes, reaches the group through its child.
    engine::newRect(topGroup, 100, 100, 20, 20);
    top = topGroup;
    for (auto& [name, object] : std::map<std::string, engine::ObjectPtr>{{"back", back},
                                                                         {"front", front},
                                                                         {"hidden", hidden},
                                                                         {"strip", strip},
                                                                         {"inHiddenGroup", inHiddenGroup},
                                                                         {"top", top}})
      listen(name, object);
  }
  void TearDown() override {
    // The members hold shared pointers; kept past this point, they would fail the base class's
    // count of live objects.
    back = front = hidden = strip = inHiddenGroup = top = nullptr;
    EngineTest::TearDown();
  }
  void listen(const std::string& name, const engine::ObjectPtr& o) {
    // The name is captured by value because the parameter is gone by the time a touch arrives.
    o->touch.add("log", [this, name](const engine::TouchEvent& e) {
      if (!log.empty()) log += ", ";
      log += name + " " + engine::toString(e.phase);
      // Finger 1 is the usual one and is left out, so that most expected texts stay short; finger
      // 2 shows as "strip began #2".
      if (e.id != 1) log += " #" + std::to_string(e.id);
      // Indexing adds false for a name not seen before, so a handler lets the touch pass on unless
      // the test set it to true.
      return handles[name];
    });
  }
  // Sends one touch through one frame and returns just what that touch caused, as the log is
  // emptied first.
  std::string touch(int id, float x, float y, TouchPhase phase) {
    log.clear();
    rt().queueTouch(id, x, y, phase);
    rt().step();
    return log;
  }

  engine::ObjectPtr back, front, hidden, strip, inHiddenGroup, top;
  std::map<std::string, bool> handles;  // what each handler returns; false unless set
  std::string log;
};

// At (100, 100) top, front and back overlap, so the order of the log is the order of delivery: top
// of the draw order first. A true result from front keeps the touch from back.
TEST_F(InputTest, EachTouchGoesToTheTopmostObjectUnderItThenOnWhileHandlersReturnFalse) {
  struct Case {
    const char* what;
    float x, y;
    bool frontHandles;
    const char* expected;
  };
  const Case cases[] = {
      {"top level first, then the scene from the top down", 100, 100, false,
       "top began, front began, back began"},
      {"a true result stops it", 100, 100, true, "top began, front began"},
      {"only what lies under the point", 140, 140, true, "back began"},
      {"an invisible object is not hit", 300, 100, false, ""},
      {"an invisible object marked hit-testable is", 300, 200, false, "strip began"},
      {"nothing inside an invisible group", 400, 100, false, ""},
      {"nothing at all", 10, 300, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    handles["front"] = c.frontHandles;
    EXPECT_EQ(touch(1, c.x, c.y, TouchPhase::Began), c.expected);
    // Lifts the finger, so that each case starts with none down.
    touch(1, c.x, c.y, TouchPhase::Ended);
  }
}

TEST_F(InputTest, EveryPhaseIsHitTestedOnItsOwn) {
  EXPECT_EQ(touch(1, 140, 140, TouchPhase::Began), "back began");
  // The touch began on back but is now over strip, and strip gets it.
  EXPECT_EQ(touch(1, 300, 200, TouchPhase::Moved), "strip moved") << "no object keeps hold of the touch";
  EXPECT_EQ(touch(1, 10, 300, TouchPhase::Moved), "");
  EXPECT_EQ(touch(1, 140, 140, TouchPhase::Cancelled), "back cancelled");
}

// While multitouch is off, the first finger down is followed until it lifts, and the events of a
// second finger are dropped.
TEST_F(InputTest, WithMultitouchOffOnlyTheFirstFingerDownIsDelivered) {
  EXPECT_EQ(touch(1, 140, 140, TouchPhase::Began), "back began");
  EXPECT_EQ(touch(2, 300, 200, TouchPhase::Began), "");
  EXPECT_EQ(touch(2, 300, 200, TouchPhase::Moved), "");
  EXPECT_EQ(touch(1, 140, 140, TouchPhase::Ended), "back ended");
  // Finger 1 is up by now, but finger 2 went down while it was being ignored, so its lift stays
  // ignored too. A new began is needed before it counts.
  EXPECT_EQ(touch(2, 300, 200, TouchPhase::Ended), "");
  EXPECT_EQ(touch(2, 300, 200, TouchPhase::Began), "strip began #2") << "the first finger has lifted";
  touch(2, 300, 200, TouchPhase::Ended);

  // With multitouch on, both fingers are delivered from the start, and lifting one leaves the
  // other active.
  rt().setMultitouch(true);
  EXPECT_EQ(touch(1, 140, 140, TouchPhase::Began), "back began");
  EXPECT_EQ(touch(2, 300, 200, TouchPhase::Began), "strip began #2");
  EXPECT_EQ(touch(1, 140, 140, TouchPhase::Ended), "back ended");
  EXPECT_EQ(touch(2, 300, 200, TouchPhase::Ended), "strip ended #2");
}

TEST_F(InputTest, NoTouchesDuringAMoveAndOnlyTheCurrentScenesViewAfterIt) {
  rt().scenes().gotoScene("other", engine::Effect::CrossFade, 100);
  EXPECT_EQ(touch(1, 100, 100, TouchPhase::Began), "") << "not even the top level";
  touch(1, 100, 100, TouchPhase::Ended);
  // The fade takes 100 ms, which is 6 frames at 60 a second. With the two frames spent on the
  // touches above, 8 frames or about 133 ms have passed.
  rt().steps(6);
  ASSERT_FALSE(rt().scenes().isMoving());
  EXPECT_EQ(touch(1, 100, 100, TouchPhase::Began), "top began") << "the old scene's objects are not hit";
}

// Handlers on front run in the order "log", then "remove". Back lies under the same point and is
// next in line, so removing it must take it out of a delivery that has already begun.
TEST_F(InputTest, AHandlerRemovingObjectsStopsTheirDelivery) {
  back->touch.add("first", [this](const engine::TouchEvent&) { return false; });
  front->touch.add("remove", [this](const engine::TouchEvent& e) {
    EXPECT_EQ(e.target, front.get());
    back->removeSelf();
    // The object goes while its own handler is running and must stay valid until that handler has
    // returned.
    e.target->removeSelf();
    return false;
  });
  EXPECT_EQ(touch(1, 100, 100, TouchPhase::Began), "top began, front began");
  EXPECT_TRUE(front->removed());
}

// The bar is 100 x 10 and centred on (240, 160). Turned a quarter it spans 235 to 245 across and
// 110 to 210 down, so (240, 200) is inside and (280, 160) is not.
TEST_F(InputTest, TouchesPlacedInsideRotatedAndScaledObjects) {
  auto bar = engine::newRect(nullptr, 240, 160, 100, 10);
  bar->rotation = 90;
  listen("bar", bar);
  EXPECT_EQ(touch(1, 240, 200, TouchPhase::Began), "bar began");
  touch(1, 240, 200, TouchPhase::Ended);
  EXPECT_EQ(touch(1, 280, 160, TouchPhase::Began), "") << "inside its unrotated box, outside the turned one";
  touch(1, 280, 160, TouchPhase::Ended);
  // With a zero scale there is no way back from the screen point to the object's own coordinates,
  // so the hit test must treat it as a miss, even at the centre.
  bar->xScale = 0;
  EXPECT_EQ(touch(1, 240, 160, TouchPhase::Began), "") << "a flattened object covers nothing";
}

// Unlike touches, keys do not stop at a handler that returns true: the first one does so and the
// second still runs.
TEST_F(InputTest, EveryKeyListenerGetsEveryKey) {
  std::string keys;
  rt().keys.add("first", [&](const engine::KeyEvent& e) {
    keys += "first " + e.keyName + " " + e.phase + "; ";
    return true;
  });
  rt().keys.add("second", [&](const engine::KeyEvent& e) {
    keys += "second " + e.keyName + " " + e.phase + "; ";
    return false;
  });
  rt().queueKey("back", "up");
  rt().step();
  EXPECT_EQ(keys, "first back up; second back up; ");
  // The handlers refer to the local string, which ends with this test, while the runtime lives on
  // until TearDown.
  rt().keys.clear();
}

// ---- the input script

TEST(EngineInputScript, ParsesKeysAndTouchesWithCommentsAndBlankLines) {
  // Six lines give four events. They cover a comment after an event, a leading tab, a plus sign,
  // an exponent and a carriage return before the line end, and frame 3 and frame 9 each occur
  // twice.
  const auto events = engine::parseInputScript(
      "# a replay\n"
      "\n"
      "3 key right down   # walk\n"
      "3 touch 1 10.5 -2 began\n"
      "\t9 touch 2 +4 1e1 cancelled\r\n"
      "9 key up up\n");
  ASSERT_EQ(events.size(), 4u);
  EXPECT_EQ(events[0].frame, 3);
  EXPECT_TRUE(events[0].isKey);
  EXPECT_EQ(events[0].key.keyName, "right");
  EXPECT_EQ(events[0].key.phase, "down");
  EXPECT_FALSE(events[1].isKey);
  EXPECT_EQ(events[1].id, 1);
  EXPECT_FLOAT_EQ(events[1].x, 10.5f);
  EXPECT_FLOAT_EQ(events[1].y, -2);
  EXPECT_EQ(events[1].phase, TouchPhase::Began);
  EXPECT_EQ(events[2].frame, 9);
  // Written as 1e1 in the script.
  EXPECT_FLOAT_EQ(events[2].y, 10);
  EXPECT_EQ(events[2].phase, TouchPhase::Cancelled);
  // The last line has "up" twice: first as the key's name, then as the phase.
  EXPECT_EQ(events[3].key.keyName, "up");
  EXPECT_TRUE(engine::parseInputScript("").empty());
}

TEST(EngineInputScript, AMalformedLineNamesItsNumberAndTheFault) {
  struct Case {
    const char* text;
    const char* message;
  };
  const Case cases[] = {
      {"x key left down", "input script line 1: the frame number 'x' is not a whole number of 0 or more"},
      {"-1 key left down", "line 1: the frame number '-1'"},
      {"\n5 key left down\n4 key left up", "input script line 3: frame 4 comes after frame 5"},
      {"1", "line 1: expected 'key' or 'touch' after the frame number"},
      {"1 press left down", "line 1: expected 'key' or 'touch' after the frame number, not 'press'"},
      {"1 key left", "line 1: expected 'F key NAME down|up'"},
      {"1 key left pressed", "line 1: the key phase 'pressed' is not 'down' or 'up'"},
      {"1 key left down now", "line 1: expected 'F key NAME down|up'"},
      {"1 touch 1 2 began", "line 1: expected 'F touch ID X Y began|moved|ended|cancelled'"},
      {"1 touch one 2 3 began", "line 1: the touch id 'one' is not a whole number"},
      {"1 touch 1 2px 3 began", "line 1: the x '2px' is not a number"},
      {"1 touch 1 2 nan began", "line 1: the y 'nan' is not a number"},
      {"1 touch 1 2 3 tapped", "line 1: the touch phase 'tapped' is not began, moved, ended or cancelled"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      engine::parseInputScript(c.text);
      // Does not leave the test, unlike FAIL, so the remaining cases still run.
      ADD_FAILURE() << "no error";
    } catch (const engine::FatalError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

TEST_F(EngineTest, ScriptEventsArriveAtTheStartOfTheirFrame) {
  // Frame 0 is allowed and arrives with the first frame. Two events for frame 2 come in the order
  // they are written, both in the same step.
  writeFile("replay.txt", "0 key a down\n2 touch 1 50 50 began\n2 touch 1 50 50 ended\n4 key a up\n");
  auto o = options();
  o.inputScript = file("replay.txt").string();
  boot(o);
  std::vector<std::string> log;
  rt().keys.add("k", [&](const engine::KeyEvent& e) {
    log.push_back(std::to_string(rt().frame()) + " key " + e.phase);
    return false;
  });
  auto r = engine::newRect(nullptr, 50, 50, 10, 10);
  r->touch.add("t", [&](const engine::TouchEvent& e) {
    log.push_back(std::to_string(rt().frame()) + " touch " + engine::toString(e.phase));
    return true;
  });
  rt().steps(5);
  // Delivery comes before the clock advances: handlers of frame N see frame N-1.
  EXPECT_EQ(log, (std::vector<std::string>{"0 key down", "1 touch began", "1 touch ended", "3 key up"}));
  // The key handler refers to the local log, which ends before the runtime does.
  rt().keys.clear();
}

// Both failures come out of boot() as exceptions: a file that cannot be read, then one whose
// second line has an unknown key phase. The message for the latter must carry both the file's name
// and the line.
TEST_F(EngineTest, ABadInputScriptFileIsFatalAndNamed) {
  auto o = options();
  o.inputScript = file("missing.txt").string();
  EXPECT_THROW(boot(o), engine::FatalError);
  writeFile("bad.txt", "1 key left down\n1 key left sideways\n");
  o.inputScript = file("bad.txt").string();
  try {
    boot(o);
    FAIL() << "no error";
  } catch (const engine::FatalError& e) {
    const std::string what = e.what();
    EXPECT_NE(what.find("bad.txt"), std::string::npos) << what;
    EXPECT_NE(what.find("line 2"), std::string::npos) << what;
  }
  // A start that failed must not leave a half-made runtime registered as the current one.
  EXPECT_FALSE(engine::Runtime::exists());
}

// ---- options

std::optional<engine::RuntimeOptions> parse(std::vector<std::string> args, std::string* error,
                                            bool* help = nullptr) {
  // Parsing starts after the program name, so a first argument has to stand in for it. It goes in
  // before the pointers are taken, because an insertion can move the strings they point into.
  args.insert(args.begin(), "tumbra");
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  return engine::parseOptions(static_cast<int>(argv.size()), argv.data(), error, help);
}

TEST(EngineOptions, ParsesEveryOption) {
  std::string error;
  // Values may follow as the next argument or after "=", as the two screenshots show. An option
  // given twice adds an entry here instead of replacing the first.
  const auto o =
      parse({"--headless", "--frames",  "120",      "--screenshot", "10:a.png",     "--screenshot=20:b.png",
             "--dump",     "30:c.json", "--input",  "r.txt",        "--device",     "iPad Air",
             "--platform", "Android",   "--screen", "2048x1536",    "--seed",       "42",
             "--data-dir", "/tmp/d",    "--assets", "/tmp/a",       "--fullscreen", "--silent"},
            &error);
  ASSERT_TRUE(o) << error;
  EXPECT_TRUE(o->headless);
  EXPECT_EQ(o->frames, 120);
  ASSERT_EQ(o->screenshots.size(), 2u);
  EXPECT_EQ(o->screenshots[1], (std::pair<std::int64_t, std::string>{20, "b.png"}));
  EXPECT_EQ(o->dumps[0], (std::pair<std::int64_t, std::string>{30, "c.json"}));
  EXPECT_EQ(o->inputScript, "r.txt");
  EXPECT_EQ(o->device, "iPad Air");
  EXPECT_EQ(o->platform, "Android");
  EXPECT_EQ(o->screenWidth, 2048);
  EXPECT_EQ(o->screenHeight, 1536);
  EXPECT_TRUE(o->screenGiven);
  EXPECT_EQ(o->seed, 42u);
  EXPECT_EQ(o->dataDir, "/tmp/d");
  EXPECT_EQ(o->assetDir, "/tmp/a");
  EXPECT_TRUE(o->fullscreen);
  EXPECT_TRUE(o->silentAudio);

  const auto plain = parse({}, &error);
  ASSERT_TRUE(plain);
  EXPECT_FALSE(plain->headless);
  // -1 tells "no frame count given" apart from 0, which is a valid count.
  EXPECT_EQ(plain->frames, -1);
  EXPECT_FALSE(plain->seed);
  EXPECT_FALSE(plain->screenGiven) << "a fullscreen start may then take the display's size";

  // Headless runs repeat exactly unless told otherwise.
  const auto headless = parse({"--headless"}, &error);
  ASSERT_TRUE(headless);
  // A seed is filled in only because of --headless; the plain parse above left it unset.
  EXPECT_EQ(headless->seed, 1u);
}

TEST(EngineOptions, ErrorsNameTheOptionAndTheValue) {
  struct Case {
    std::vector<std::string> args;
    const char* error;
  };
  // The cases also fix the limits: screenshot frames start at 1, a screen side may not pass 16384,
  // and a seed of 99999999999, which does not fit in 32 bits, is refused. An empty value counts as
  // a missing one.
  const Case cases[] = {
      {{"--frames"}, "--frames needs a value"},
      {{"--frames", "ten"}, "--frames 'ten': not a whole number of 0 or more"},
      {{"--frames", "-5"}, "--frames '-5'"},
      {{"--screenshot", "a.png"}, "--screenshot 'a.png': expected FRAME:PATH"},
      {{"--screenshot", "0:a.png"}, "--screenshot '0:a.png'"},
      {{"--dump", "7:"}, "--dump '7:'"},
      {{"--screen", "big"}, "--screen 'big': expected WIDTHxHEIGHT"},
      {{"--screen", "0x640"}, "--screen '0x640': each side must be from 1 to 16384 pixels"},
      {{"--screen", "30000x20000"}, "--screen '30000x20000': each side must be from 1 to 16384 pixels"},
      {{"--seed", "-1"}, "--seed '-1'"},
      {{"--seed", "99999999999"}, "--seed '99999999999'"},
      {{"--input", ""}, "--input needs a value"},
      {{"--headless=yes"}, "--headless takes no value"},
      {{"--turbo"}, "unknown option '--turbo'"},
      {{"level3"}, "unexpected argument 'level3'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0]);
    std::string error;
    // Starts as true so that the check below proves the parser clears it on an error.
    bool help = true;
    EXPECT_FALSE(parse(c.args, &error, &help));
    EXPECT_FALSE(help);
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
  }
}

// Asking for help returns no options, just as an error does; the help flag is what tells the two
// apart.
TEST(EngineOptions, HelpStopsTheParseAndListsEveryOption) {
  std::string error;
  bool help = false;
  EXPECT_FALSE(parse({"--frames", "3", "--help"}, &error, &help));
  EXPECT_TRUE(help);
  const std::string text = engine::optionsHelp();
  for (const char* option :
       {"--headless", "--frames", "--screenshot", "--dump", "--input", "--device", "--platform", "--screen",
        "--seed", "--data-dir", "--assets", "--fullscreen", "--silent", "--help"})
    EXPECT_NE(text.find(option), std::string::npos) << option;
}

// ---- content metrics

TEST_F(EngineTest, ContentMetricsFollowTheScreensProportions) {
  struct Case {
    int pw, ph;
    float cw, ch, maxAspect;
    float scale, vw, vh;
    const char* suffix;
  };
  // The cap limits visible width to a multiple of visible height: 2400 / 3.375 is 711.11, but with
  // a cap of 2 it is 320 x 2 = 640. The upright screen has its sides swapped first. A scale of
  // 3.375 already takes the "@4x" images.
  const Case cases[] = {
      {960, 640, 480, 320, 0, 2, 480, 320, "@2x"},             // the same proportions
      {1136, 640, 480, 320, 0, 2, 568, 320, "@2x"},            // wider: margins at the sides
      {2048, 1536, 480, 320, 0, 4.2667f, 480, 360, "@4x"},     // taller: margins above and below
      {2400, 1080, 570, 320, 0, 3.375f, 711.11f, 320, "@4x"},  // very wide
      {2400, 1080, 570, 320, 2, 3.375f, 640, 320, "@4x"},      // very wide, capped
      {480, 320, 480, 320, 0, 1, 480, 320, ""},
      {640, 1136, 480, 320, 0, 2, 568, 320, "@2x"},  // given upright: still landscape
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << c.pw << "x" << c.ph << " content " << c.cw << " cap " << c.maxAspect);
    auto o = options();
    o.screenWidth = c.pw;
    o.screenHeight = c.ph;
    // Destroys the previous runtime before the next one is constructed.
    runtime_.reset();
    runtime_ = std::make_unique<engine::Runtime>(o);
    rt().setContentArea(c.cw, c.ch, 30, c.maxAspect);
    const auto& m = rt().metrics();
    EXPECT_NEAR(m.scale, c.scale, 1e-3);
    EXPECT_NEAR(m.vw, c.vw, 1e-2);
    EXPECT_NEAR(m.vh, c.vh, 1e-2);
    // The centre is that of the content area, not of the visible area: on the 1136 x 640 screen it
    // is 240, although 568 units are visible.
    EXPECT_EQ(m.cx, c.cw / 2);
    EXPECT_EQ(m.cy, c.ch / 2);
    EXPECT_EQ(m.fps, 30);
    EXPECT_EQ(rt().imageSuffix(), c.suffix);
  }
}

// ---- the loop

TEST_F(EngineTest, GameTimeComesFromTheFrameCount) {
  boot(30);
  std::vector<double> times;
  rt().enterFrame.add("t", [&](const engine::FrameEvent& e) {
    EXPECT_EQ(e.frame, rt().frame());
    times.push_back(e.timeMs);
    return false;
  });
  rt().steps(3);
  // The third value is 3 x 1000 / 30, exactly 100.
  EXPECT_EQ(times, (std::vector<double>{1000.0 / 30, 2000.0 / 30, 1000.0 / 10}));
  // Brings the count to 3000 frames, which at 30 a second is 100 seconds.
  rt().steps(2997);
  EXPECT_EQ(rt().timeMs(), 100000.0) << "never accumulated";
}

TEST_F(EngineTest, RunDeliversStartOnceAndExitAsItEnds) {
  struct Case {
    std::int64_t frames;
    int exitAtFrame;  // an exit request from a frame listener; 0 = none
    std::int64_t lastFrame;
  };
  // A normal end after 5 frames, an early exit in frame 3 of 50, and a run of no frames at all,
  // which still has a start and an exit.
  for (const Case c : {Case{5, 0, 5}, Case{50, 3, 3}, Case{0, 0, 0}}) {
    SCOPED_TRACE(::testing::Message() << c.frames << " frames, exit at " << c.exitAtFrame);
    auto o = options();
    o.frames = c.frames;
    runtime_.reset();
    boot(o);
    std::vector<std::string> events;
    rt().systemEvents.add("log", [&](const engine::SystemEvent& e) {
      events.push_back(e.type + " " + std::to_string(rt().frame()));
      return false;
    });
    rt().enterFrame.add("exit", [&](const engine::FrameEvent& e) {
      // Listeners first run in frame 1, so an exitAtFrame of 0 never matches.
      if (e.frame == c.exitAtFrame) rt().system().requestExit();
      return false;
    });
    // Queued before run(), yet it must come after applicationStart. It is handed out at the start
    // of the first frame, before the clock moves, which is why it is logged with frame 0.
    rt().queueSystemEvent("applicationSuspend");
    EXPECT_EQ(rt().run(), 0);
    EXPECT_EQ(rt().frame(), c.lastFrame);
    std::vector<std::string> expected{"applicationStart 0"};
    // With no frames to run, the queued event is never handed out.
    if (c.lastFrame > 0) expected.push_back("applicationSuspend 0");
    expected.push_back("applicationExit " + std::to_string(c.lastFrame));
    EXPECT_EQ(events, expected);
  }
}

TEST_F(EngineTest, AFatalErrorEndsRunWithOneLineAndCodeOne) {
  auto o = options();
  o.frames = 10;
  boot(o);
  rt().enterFrame.add("fail", [&](const engine::FrameEvent& e) {
    // The exception leaves a frame listener in the middle of the loop; run() turns it into a
    // message on stderr and a result of 1.
    if (e.frame == 2) engine::newImage(nullptr, "images/nowhere.png");
    return false;
  });
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(rt().run(), 1);
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("images/nowhere.png"), std::string::npos) << err;
  // Counts line ends, so the message must be a single finished line.
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  // The loop stopped in the failing frame, well short of the 10 asked for.
  EXPECT_EQ(rt().frame(), 2);
}

// Posts run before the clock advances, so the first step logs frame 0. What a post adds while it
// runs waits for the following step: c comes after b, with frame 1. The third step shows that
// nothing runs twice.
TEST_F(EngineTest, PostsRunAtTheNextFrameInOrder) {
  boot();
  std::string log;
  rt().post([&] {
    log += "a" + std::to_string(rt().frame());
    rt().post([&] { log += "c" + std::to_string(rt().frame()); });
  });
  rt().post([&] { log += "b" + std::to_string(rt().frame()); });
  rt().steps(3);
  EXPECT_EQ(log, "a0b0c1");
}

// ---- the state dump

TEST_F(EngineTest, DumpListsTheCurrentSceneAndTheTopLevelInDrawOrder) {
  // The scene below creates a text, which needs the real fonts; the temporary folder starts with
  // images only.
  std::filesystem::copy(support::assetDir() / "fonts", dir_ / "assets" / "fonts");
  auto o = options();
  o.frames = 4;
  // Written at frame 3 of 4, so the file shows an earlier moment than the state left after run().
  o.dumps = {{3, file("state.json").string()}};
  boot(o);
  // Stands for data that a game attaches to an object; what dump() returns appears under the
  // object's "game" key.
  struct Tags : engine::GameData {
    nlohmann::json dump() const override { return {{"name", "item"}}; }
  };
  rt().scenes().registerScene("s", [] {
    auto s = std::make_unique<engine::Scene>();
    auto g = engine::newGroup(s->view());
    auto img = engine::newImage(g, "images/box.png", 5, 6);
    img->game = std::make_unique<Tags>();
    engine::newText(s->view(), "40", 1, 2, "bold", 12);
    return s;
  });
  rt().scenes().registerScene("hidden", [] {
    auto s = std::make_unique<engine::Scene>();
    engine::newRect(s->view(), 0, 0, 1, 1);
    return s;
  });
  // Visits this scene first, so that it has been shown with contents and the dump can prove it
  // leaves out scenes that are not current.
  rt().scenes().gotoScene("hidden");
  rt().step();
  rt().scenes().gotoScene("s");
  auto sheet = engine::newImageSheet("images/sheet.png", {10, 10, 4});
  // Starts on frame 2 and is never played, so the dump must show frame 2, the sheet's own number
  // and not the position within the sequence.
  auto sprite = engine::newSprite(nullptr, sheet, {{"walk", 2, 3, 300, 0}});
  sprite->setSequence("walk");
  sprite->rotation = 45;
  // Hidden objects are listed too, marked as not visible.
  sprite->isVisible = false;
  ASSERT_EQ(rt().run(), 0);

  const auto d = nlohmann::json::parse(readFile("state.json"));
  EXPECT_EQ(d["frame"], 3);
  EXPECT_EQ(d["scene"], "s");
  const auto& obj = d["objects"];
  // The scene's view, its group, the image and the text, then the sprite from the top level.
  ASSERT_EQ(obj.size(), 5u) << d.dump(1);
  std::vector<std::string> types;
  for (const auto& e : obj) types.push_back(e["type"]);
  EXPECT_EQ(types, (std::vector<std::string>{"group", "group", "image", "text", "sprite"}));
  // A parent is given as an index into this same list. The scene's view has none, as what it hangs
  // on is not listed.
  EXPECT_TRUE(obj[0]["parent"].is_null());
  EXPECT_EQ(obj[1]["parent"], 0);
  EXPECT_EQ(obj[2]["parent"], 1);
  EXPECT_EQ(obj[3]["parent"], 0);
  EXPECT_TRUE(obj[4]["parent"].is_null());
  EXPECT_EQ(obj[2]["image"], "images/box.png");
  EXPECT_EQ(obj[2]["x"], 5);
  EXPECT_EQ(obj[2]["width"], 20);
  EXPECT_EQ(obj[2]["game"]["name"], "item");
  EXPECT_FALSE(obj[2].contains("body"));
  EXPECT_EQ(obj[3]["text"], "40");
  EXPECT_EQ(obj[4]["image"], "images/sheet.png");
  EXPECT_EQ(obj[4]["sequence"], "walk");
  EXPECT_EQ(obj[4]["frame"], 2);
  EXPECT_EQ(obj[4]["rotation"], 45);
  EXPECT_EQ(obj[4]["visible"], false);
  for (const char* key : {"x", "y", "width", "height", "xScale", "yScale", "rotation", "alpha", "visible"})
    EXPECT_TRUE(obj[0].contains(key)) << key;
  // The step made before run() counts towards the limit of 4, which applies to the runtime's frame
  // number and not to the frames run() itself adds.
  EXPECT_EQ(rt().dumpState()["frame"], 4);
}

}  // namespace
}  // namespace enginetest
