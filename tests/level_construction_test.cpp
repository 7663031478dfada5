// The twenty levels as built: every object with its body, tags and group, the draw order, the heads-up
// display, the controls and the pause overlay, on the real level scenes in a headless runtime.
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "common/config.h"
#include "engine/runtime.h"
#include "engine/tween.h"
#include "level/actors.h"
#include "level/construction.h"
#include "level/level.h"
#include "level/level_scene.h"
#include "level/make_layout_object.h"
#include "level/tags.h"
#include "level_counts.h"
#include "levels/level_definition.h"
#include "support_files.h"

namespace game {
namespace {

using G = LevelGroup;
using K = LevelObjectKind;

/// A content area and the screen it is shown on (the screen's proportions give `vw`).
struct Device {
  const char* name;
  float cw, ch;
  int fps;
  int screenWidth, screenHeight;
  float vw;  // what the runtime must make of it
};
// The visible width is the larger of cw and ch times the screen's aspect. For kClass4, 320 * 1136
// / 640 = 568 is below 570, so vw stays 570; on 2:1 the product is 640 and wins. kClass5 gets 568
// for its 512, while on 4:3 the product is about 427 and vw stays 512.
constexpr Device kClass4{"class 4 on 16:9", 570, 320, 60, 1136, 640, 570};
constexpr Device kClass4Wide{"class 4 on 2:1", 570, 320, 60, 1280, 640, 640};
constexpr Device kClass5{"class 5 on 16:9", 512, 320, 60, 1136, 640, 568};
constexpr Device kClass5Square{"class 5 on 4:3", 512, 320, 60, 1024, 768, 512};
constexpr Device kClass1{"class 1 on 4:3", 480, 360, 30, 1024, 768, 480};

// The show, which starts play, comes only when the move into the level ends: a move this long keeps the level
// as its create handler left it for the whole test.
constexpr int kHoldMs = 1000000;

/// One documents folder for the whole run, removed at its end.
std::filesystem::path dataDir() {
  // A function-local static, so the folder is made at the first call and shared by the runtimes
  // that makeRuntime builds after it. What one test stores there, a later one finds.
  static const support::TempDir folder("tumbra-construction");
  return folder.path();
}

// The seed is fixed so that repeated runs build the same thing. The content area is set before the
// runtime is handed out, because layout positions are worked out from it while a level is being
// built; setting it after gotoScene would be too late.
std::unique_ptr<engine::Runtime> makeRuntime(const Device& device) {
  engine::RuntimeOptions options;
  options.headless = true;
  options.silentAudio = true;
  options.seed = 3;
  options.dataDir = dataDir().string();
  options.screenWidth = device.screenWidth;
  options.screenHeight = device.screenHeight;
  auto runtime = std::make_unique<engine::Runtime>(options);
  runtime->setContentArea(device.cw, device.ch, device.fps, kMaxVisibleAspect);
  return runtime;
}

/// Level n built through the scene manager by its name, one frame stepped, still at rest.
class BuiltLevel {
 public:
  // The order matters: the levels must be registered before gotoScene can find one by name. The
  // tests here step 122 frames at most, about 2 s, against a move of 1,000 s, so the level's show
  // does not come while a test looks at it.
  explicit BuiltLevel(int n, const Device& device = kClass4) : runtime_(makeRuntime(device)) {
    registerLevels(runtime_->scenes());
    name_ = "level" + std::to_string(n);
    runtime_->scenes().gotoScene(name_, engine::Effect::CrossFade, kHoldMs);
    runtime_->step();
  }
  // The level is looked up by name and not as the current scene, since the move into it is still
  // under way. A scene of another type or one without a state throws, so callers get a reference
  // they need not check. It belongs to the scene, so the BuiltLevel must outlive it.
  LevelSceneState& level() {
    auto* scene = dynamic_cast<LevelScene*>(runtime_->scenes().getScene(name_));
    if (!scene || !scene->state()) throw std::runtime_error(name_ + " is not built");
    return *scene->state();
  }
  engine::Runtime& rt() { return *runtime_; }

 private:
  std::unique_ptr<engine::Runtime> runtime_;
  std::string name_;
};

// An object without tags gives one shared, empty ObjectTags. Callers can therefore read kind,
// field or name straight away, and an untagged object simply matches nothing.
const ObjectTags& tagsOn(const engine::DisplayObject& o) {
  static const ObjectTags none;
  const ObjectTags* t = tagsOf(&o);
  return t ? *t : none;
}

/// Every layout object of the level (those with a kind), in draw order.
std::vector<engine::DisplayObject*> layoutObjects(const LevelSceneState& level) {
  std::vector<engine::DisplayObject*> out;
  // The lambda calls itself, which is why it is held in a std::function. It takes a child before
  // that child's own children, which is the order of drawing. Groups carry no kind, so they are
  // walked into but not collected.
  std::function<void(const engine::Group&)> walk = [&](const engine::Group& g) {
    for (const engine::ObjectPtr& child : g.children()) {
      if (tagsOn(*child).kind) out.push_back(child.get());
      if (child->type() == engine::DisplayObject::Type::Group)
        walk(static_cast<const engine::Group&>(*child));
    }
  };
  walk(*level.sceneGroup);
  return out;
}

// Images and sprites keep their path in different places, a sprite's being on its sheet. Other
// types, such as text or groups, give an empty string.
std::string imagePath(const engine::DisplayObject& o) {
  if (o.type() == engine::DisplayObject::Type::Image) return static_cast<const engine::Image&>(o).path();
  if (o.type() == engine::DisplayObject::Type::Sprite)
    return static_cast<const engine::Sprite&>(o).sheet()->path();
  return "";
}

// Boxes are stored as half extents, hence the doubling. The object must have a body: callers check
// body() first, as nothing is checked here.
float bodyWidth(const engine::DisplayObject& o) {
  return o.body()->box().halfWidth * 2;
}
float bodyHeight(const engine::DisplayObject& o) {
  return o.body()->box().halfHeight * 2;
}

// The reverse of toString for the five groups. A name that is none of them falls through to scene,
// so the result alone does not prove that the name was valid.
G groupNamed(const std::string& name) {
  for (G g : {G::platforms, G::blocks, G::items, G::monsters, G::snakes})
    if (name == toString(g)) return g;
  return G::scene;
}

// Parked objects wait far outside the view, whose width is at most 640 on the devices above. Level
// 5's monster at x 1160, level 20's snake at 1210 and level 1's brick at 1300 all count; an object
// beyond the left or top edge does not.
bool isParked(const engine::DisplayObject& o) {
  return o.x >= 1140 || o.y >= 1140;
}

// Scenery and hints are the exceptions and everything else has a body. A new kind falls into the
// default and is expected to have one, so a new piece of scenery must be added to the list.
bool hasBody(K kind) {
  switch (kind) {
    case K::tree:
    case K::palm:
    case K::sand:
    case K::sign:
    case K::barrel:
    case K::hint:
      return false;
    default:
      return true;
  }
}

// The position in this list is the index into LevelCounts::kinds, so the order here and in the
// counts table must change together. A new kind also needs the 16 in the counting loop raised.
const char* const kKindNames[] = {"ground", "platform", "block",  "wall",  "icecream", "cake",
                                  "juice",  "monster",  "snake",  "spike", "tree",     "palm",
                                  "sand",   "sign",     "barrel", "hint"};

// ---------------------------------------------------------------------------------------------------------------
// What every level holds, by kind and by group, as the layout tables count it.

using testdata::kCounts;
using testdata::kNone;
using testdata::LevelCounts;

// Where each group enters the view: its row in the level's table.
const std::map<int, std::vector<std::pair<int, G>>> kGroupRows = {
    {1, {{3, G::platforms}, {4, G::blocks}, {5, G::items}}},
    {2, {{10, G::platforms}, {11, G::blocks}, {12, G::items}}},
    {3, {{2, G::platforms}, {3, G::blocks}, {4, G::items}}},
    {4, {{1, G::platforms}, {2, G::blocks}, {3, G::items}, {4, G::monsters}}},
    {5, {{17, G::platforms}, {18, G::blocks}, {19, G::items}, {20, G::monsters}}},
    {6, {{19, G::items}, {20, G::platforms}, {21, G::blocks}, {22, G::monsters}, {23, G::snakes}}},
    {7, {{18, G::platforms}, {19, G::blocks}, {20, G::items}, {21, G::monsters}}},
    {8, {{20, G::platforms}, {21, G::blocks}, {22, G::items}, {23, G::monsters}, {24, G::snakes}}},
    {9, {{21, G::platforms}, {22, G::blocks}, {23, G::items}, {24, G::monsters}, {25, G::snakes}}},
    {10, {{19, G::platforms}, {20, G::blocks}, {21, G::items}, {22, G::monsters}, {23, G::snakes}}},
    {11, {{20, G::platforms}, {21, G::blocks}, {22, G::items}, {23, G::monsters}, {24, G::snakes}}},
    {12, {{23, G::platforms}, {24, G::blocks}, {25, G::items}, {26, G::monsters}, {27, G::snakes}}},
    {13, {{4, G::platforms}, {22, G::blocks}, {23, G::items}, {24, G::monsters}, {25, G::snakes}}},
    {14, {{5, G::platforms}, {27, G::blocks}, {28, G::items}, {29, G::monsters}, {30, G::snakes}}},
    {15, {{3, G::platforms}, {25, G::blocks}, {26, G::items}, {27, G::monsters}, {28, G::snakes}}},
    {16, {{21, G::items}, {22, G::monsters}, {23, G::blocks}, {24, G::snakes}, {25, G::platforms}}},
    {17, {{22, G::items}, {23, G::monsters}, {24, G::blocks}, {25, G::snakes}, {26, G::platforms}}},
    {18, {{22, G::items}, {23, G::monsters}, {24, G::blocks}, {25, G::snakes}, {26, G::platforms}}},
    {19, {{19, G::items}, {20, G::monsters}, {21, G::blocks}, {22, G::snakes}, {23, G::platforms}}},
    {20, {{22, G::items}, {23, G::monsters}, {24, G::blocks}, {25, G::snakes}, {26, G::platforms}}},
};

TEST(LevelConstruction, EveryLevelMakesTheObjectsOfItsTable) {
  for (const LevelCounts& c : kCounts) {
    SCOPED_TRACE("level " + std::to_string(c.level));
    BuiltLevel built(c.level);
    LevelSceneState& s = built.level();

    // Both maps are counted from the tags the built objects carry, not from the layout, so a row
    // that was dropped or built twice shows up as a wrong number.
    std::map<std::string, int> kinds, groups;
    int parked = 0;
    for (engine::DisplayObject* o : layoutObjects(s)) {
      const ObjectTags& t = tagsOn(*o);
      ++kinds[t.kindName()];
      ++groups[t.group];
      // Each object sits in the group its tag names, parked or not, and has its kind's body.
      const engine::GroupPtr expected =
          t.group == "scene" ? s.sceneGroup : groupObject(s, groupNamed(t.group));
      // An assertion rather than an expectation, because the next line dereferences the group. It
      // fails when an object is tagged with a group that this level never made.
      ASSERT_NE(expected, nullptr) << t.kindName();
      EXPECT_EQ(o->parent(), expected.get()) << t.kindName();
      parked += isParked(*o) ? 1 : 0;
    }
    // Indexing the map yields 0 for a kind the level does not have, so absent kinds are compared
    // too, against a 0 in the table.
    for (std::size_t k = 0; k < 16; ++k) EXPECT_EQ(kinds[kKindNames[k]], c.kinds[k]) << kKindNames[k];

    EXPECT_EQ(groups["scene"], c.groups[0]);
    const std::pair<G, const engine::GroupPtr*> made[] = {{G::platforms, &s.platforms},
                                                          {G::blocks, &s.blocks},
                                                          {G::items, &s.items},
                                                          {G::monsters, &s.monsters},
                                                          {G::snakes, &s.snakes}};
    for (const auto& [g, group] : made) {
      // The enum's value is the index into the groups column, with scene at 0. Reordering
      // LevelGroup would make this read another group's count.
      const int want = c.groups[static_cast<std::size_t>(g)];
      // kNone and 0 are different things. kNone means the level never makes the group and its
      // pointer stays null; 0 means the group exists and is empty, like the blocks of level 5.
      if (want == kNone) {
        EXPECT_EQ(*group, nullptr) << toString(g);
        continue;
      }
      ASSERT_NE(*group, nullptr) << toString(g);
      // The group's size is counted from its children here and from the tags on the next line.
      // Both must agree with the table, so a child without tags or one tagged for another group is
      // noticed.
      EXPECT_EQ(static_cast<int>((*group)->numChildren()), want) << toString(g);
      EXPECT_EQ(groups[toString(g)], want) << toString(g);
      EXPECT_EQ((*group)->parent(), s.sceneGroup.get()) << toString(g) << " is in the view";
    }
    EXPECT_EQ(parked, static_cast<int>(c.parkedKinds.size()));
  }
}

TEST(LevelConstruction, EveryObjectCarriesTheBodyAndTagsOfItsRole) {
  for (const LevelCounts& c : kCounts) {
    const int n = c.level;
    SCOPED_TRACE("level " + std::to_string(n));
    BuiltLevel built(n);
    LevelSceneState& s = built.level();
    int sensorItems = 0, items = 0, sensorSpikes = 0, spikes = 0, mirroredMonsters = 0;
    for (engine::DisplayObject* o : layoutObjects(s)) {
      const ObjectTags& t = tagsOn(*o);
      SCOPED_TRACE(t.kindName() + " at " + std::to_string(o->x) + ", " + std::to_string(o->y));
      const engine::Body* body = o->body();
      // Safe to dereference, as layoutObjects returns nothing without a kind.
      const K kind = *t.kind;
      ASSERT_EQ(body != nullptr, hasBody(kind));
      const bool surface = kind == K::ground || kind == K::platform;
      const bool item = kind == K::icecream || kind == K::cake || kind == K::juice;
      const bool enemy = kind == K::monster || kind == K::snake || kind == K::spike;
      EXPECT_EQ(t.isGround, surface);
      EXPECT_EQ(t.isItem(), item);
      EXPECT_EQ(t.isEnemy(), enemy);
      // The dump leaves out a role the object does not have, so value() with an empty default
      // turns a missing key into something that can be compared. An item has a name and no type;
      // blocks, walls and enemies have a type and no name.
      const nlohmann::json roles = t.dump()["tags"];
      EXPECT_EQ(roles.value("name", ""), item ? "item" : "");
      EXPECT_EQ(roles.value("type", ""),
                kind == K::block ? "block" : kind == K::wall ? "wall" : enemy ? "enemy" : "");
      // The three flags exclude one another: an item has exactly one of them set, and anything
      // else has none.
      EXPECT_EQ(int(t.icecream) + int(t.isBig) + int(t.isSmall), item ? 1 : 0);
      if (!body) continue;

      // Spikes are enemies but do not move, so they are static like the ground. Only items,
      // monsters and snakes can be moved by gravity.
      const bool dynamic = item || kind == K::monster || kind == K::snake;
      EXPECT_EQ(body->type(), dynamic ? engine::BodyType::Dynamic : engine::BodyType::Static);
      EXPECT_FLOAT_EQ(body->bounce(), kind == K::wall ? 1 : 0);
      EXPECT_FALSE(body->isFixedRotation());
      if (surface) {
        EXPECT_FLOAT_EQ(body->density(), 0.5f);
        EXPECT_FLOAT_EQ(body->friction(), 0);
        EXPECT_FALSE(body->isSensor());
      }
      if (kind == K::block && n <= 2) {
        EXPECT_FLOAT_EQ(body->density(), 0.1f);
        EXPECT_FLOAT_EQ(body->friction(), 0.1f);
      }
      if (kind == K::ground) {
        // In levels 1, 3 and 4 the ground's body is 1000 wide whatever the width of its image; in
        // the others it is as wide as the object drawn.
        EXPECT_FLOAT_EQ(bodyWidth(*o), (n == 1 || n == 3 || n == 4) ? 1000 : o->width);
      }
      if (item) {
        ++items;
        sensorItems += body->isSensor() ? 1 : 0;
        // The bob runs from the item's rest height up to 7 above it.
        EXPECT_LE(o->y, t.itemPos + 0.01f);
        EXPECT_GE(o->y, t.itemPos - 7.01f);
      }
      if (kind == K::spike) {
        ++spikes;
        sensorSpikes += body->isSensor() ? 1 : 0;
      }
      if (kind == K::monster) {
        // Levels 6 to 8 keep the frame size; the others are given 38 x 45, and the body follows.
        const bool frameSize = n >= 6 && n <= 8;
        EXPECT_FLOAT_EQ(o->width, frameSize ? 42 : 38);
        EXPECT_FLOAT_EQ(o->height, frameSize ? 50 : 45);
        EXPECT_FLOAT_EQ(bodyWidth(*o), o->width);
        EXPECT_FLOAT_EQ(bodyHeight(*o), o->height);
        EXPECT_FLOAT_EQ(body->gravityScale(), n <= 6 ? 1.7f : 1.4f);
        // Mirroring is a negative xScale and leaves width positive, so the size checks above hold
        // for a mirrored monster as well.
        mirroredMonsters += o->xScale < 0 ? 1 : 0;
        auto* sprite = static_cast<engine::Sprite*>(o);
        EXPECT_EQ(sprite->sequence(), "idle");
        EXPECT_TRUE(sprite->isPlaying());
      }
      if (kind == K::snake) {
        EXPECT_FLOAT_EQ(body->gravityScale(), n == 13 ? 2 : 1);
        EXPECT_TRUE(t.goingRight);
        // For the other levels a snake's beat starts where the snake stands. Level 20's snake is
        // parked away from its beat's start, and the edge case test checks its two numbers.
        if (n != 20) {
          EXPECT_FLOAT_EQ(t.xPos, o->x);
        }
        auto* sprite = static_cast<engine::Sprite*>(o);
        EXPECT_EQ(sprite->sequence(), "moving");
        EXPECT_TRUE(sprite->isPlaying());
      }
    }
    // Level 6 has a single sensor item, level 7 and those below 6 have none, and from level 8 on
    // every item is a sensor. The wanted number comes from the items counted in the loop, so it
    // follows the layout.
    const int wantSensorItems = n == 6 ? 1 : n >= 8 ? items : 0;
    EXPECT_EQ(sensorItems, wantSensorItems);
    EXPECT_EQ(sensorSpikes, n >= 16 ? spikes : 0);
    EXPECT_EQ(mirroredMonsters, (n == 14 || n >= 17) ? 1 : 0);
    if (n == 6) {
      // The second ice cream, alone among level 6's items.
      ASSERT_GE(s.items->numChildren(), 2u);
      EXPECT_TRUE(s.items->child(1)->body()->isSensor());
    }

    // The hints each level keeps, under their own names.
    const std::pair<const char*, ImagePtr*> hints[] = {
        {"collect", &s.collect},           {"goToExit", &s.goToExit},     {"cakeHelp", &s.cakeHelp},
        {"icecreamHelp", &s.icecreamHelp}, {"smallArrow", &s.smallArrow}, {"dontTouch", &s.dontTouch}};
    const std::map<int, std::vector<std::string>> kept = {{1, {"collect", "goToExit"}},
                                                          {2, {"cakeHelp"}},
                                                          {3, {"icecreamHelp", "smallArrow"}},
                                                          {4, {"dontTouch"}}};
    for (const auto& [name, field] : hints) {
      const auto it = kept.find(n);
      const bool want =
          it != kept.end() && std::find(it->second.begin(), it->second.end(), name) != it->second.end();
      // Checked in both directions: a hint listed for this level must exist, and one that is not
      // listed must be null. The assertion stops the test before the dereferences below.
      ASSERT_EQ(*field != nullptr, want) << name;
      if (!want) continue;
      EXPECT_EQ(tagsOn(**field).field, name);
      EXPECT_EQ((*field)->body(), nullptr);
      // These two are built hidden, while the other hints show from the start. They exist already
      // at creation, so revealing one is a change of isVisible and not a new object.
      const bool hidden = std::string(name) == "goToExit" || std::string(name) == "smallArrow";
      EXPECT_EQ((*field)->isVisible, !hidden) << name;
    }
  }
}

// ---------------------------------------------------------------------------------------------------------------
// Draw order.

/// How a test names an object: its state field where it has one, else its kind, image and x.
std::string label(const engine::DisplayObject& o) {
  // Built objects and layout rows are compared through text, so this form and the LayoutEntry one
  // below must stay alike to the letter. The x is rounded to a whole number, which hides float
  // noise. Labels need not be unique: level 15's two blocks at one place read the same.
  const ObjectTags& t = tagsOn(o);
  if (!t.field.empty()) return t.field;
  return t.kindName() + " " + imagePath(o) + " @" + std::to_string(static_cast<int>(std::lround(o.x)));
}

// A hint is known by its file name up to the first dot, so that part must equal the state field
// holding it, such as "collect". For the rest, "images/" is added because rows name the bare file
// while built objects hold the whole path. The x is evaluated with the current metrics, so build
// the level first.
std::string label(const LayoutEntry& e) {
  const std::string stem = e.image.substr(0, e.image.find('.'));
  if (*e.kind == K::hint) return stem;
  return std::string(toString(*e.kind)) + " images/" + e.image + " @" +
         std::to_string(static_cast<int>(std::lround(e.x.eval(cx(), cy(), cw(), ch(), vw()))));
}

TEST(LevelConstruction, GroupsAndSceneEntriesAreDrawnInRowOrder) {
  for (int n = 1; n <= 20; ++n) {
    SCOPED_TRACE("level " + std::to_string(n));
    BuiltLevel built(n);
    LevelSceneState& s = built.level();
    const std::vector<LayoutEntry>& layout = s.definition->layout;

    // The group rows stand where the tables put them.
    std::vector<std::pair<int, G>> groupRows;
    // A row without a kind enters a group. Rows are numbered from 1, hence the + 1: a group at
    // index 2 is row 3, as for level 1's platforms. A run counts as one row here, however many
    // objects it expands to.
    for (std::size_t i = 0; i < layout.size(); ++i)
      if (!layout[i].kind) groupRows.emplace_back(static_cast<int>(i) + 1, layout[i].group);
    EXPECT_EQ(groupRows, kGroupRows.at(n));

    // The view: background, head hints, exit, countdown text, clock; the layout's scene entries and groups in
    // row order; the player; then the controls, the dim and the overlay.
    std::vector<std::string> want = {"bg"};
    // The layout is read twice. This pass takes only the head hints, which are drawn before the
    // exit; the second pass below skips them, or they would be expected twice.
    for (const LayoutEntry& e : layout)
      if (e.kind && e.head) want.push_back(label(e));
    for (const char* f : {"exit", "timeText", "clock"}) want.push_back(f);
    std::map<G, std::vector<std::string>> members;
    for (const LayoutEntry& row : layout) {
      if (!row.kind) {
        want.push_back(toString(row.group));
        continue;
      }
      if (row.head) continue;
      // One row may stand for several objects, and they take the row's place in order. Those of
      // the scene join the view's list directly, while the others are held back per group and
      // compared with that group's children later.
      for (const LayoutEntry& e : expandRun(row)) {
        if (e.group == G::scene)
          want.push_back(label(e));
        else
          members[e.group].push_back(label(e));
      }
    }
    want.push_back("player");
    for (const char* f :
         {"slideOffSensor", "buttonSettings", "rightButton", "leftButton", "upButton", "rectangle", "pauseBg",
          "buttonExit", "buttonResume", "buttonMusicOn", "buttonMusicOff", "buttonSoundOff", "buttonSoundOn"})
      want.push_back(f);

    std::vector<std::string> got;
    for (const engine::ObjectPtr& child : s.sceneGroup->children()) got.push_back(label(*child));
    // Whole lists are compared, so an object too many, one missing and two swapped all fail, and
    // the message prints both orders.
    EXPECT_EQ(got, want);

    for (G g : {G::platforms, G::blocks, G::items, G::monsters, G::snakes}) {
      const engine::GroupPtr group = groupObject(s, g);
      if (!group) continue;
      std::vector<std::string> inGroup;
      for (const engine::ObjectPtr& child : group->children()) inGroup.push_back(label(*child));
      // For an empty group such as level 5's blocks, members[g] makes an empty list, which equals
      // the group's empty list of children.
      EXPECT_EQ(inGroup, members[g]) << toString(g);
    }
    // Spikes come first in monsters, the monsters after them.
    if (s.monsters && n >= 12) {
      EXPECT_EQ(tagsOn(*s.monsters->child(0)).kind, K::spike);
    }
  }
}

TEST(LevelConstruction, HeadHintsLieUnderTheExitAndLevel3sHelpAboveIt) {
  BuiltLevel built(3);
  LevelSceneState& s = built.level();
  const auto& children = s.sceneGroup->children();
  // Objects are matched by pointer, not by look, so two alike images are not confused. An object
  // that is not in the view gives the number of children.
  auto indexOf = [&](const engine::ObjectPtr& o) {
    return std::find(children.begin(), children.end(), o) - children.begin();
  };
  EXPECT_EQ(indexOf(s.bg), 0);
  EXPECT_EQ(indexOf(s.smallArrow), 1);
  EXPECT_EQ(indexOf(s.exit), 2);
  EXPECT_GT(indexOf(s.icecreamHelp), indexOf(s.items));
  EXPECT_LT(indexOf(s.icecreamHelp), indexOf(s.player));
}

// ---------------------------------------------------------------------------------------------------------------
// The heads-up display, the player, the controls and the overlay.

TEST(LevelConstruction, TheLevelsOwnObjects) {
  // The default device gives the numbers below: the centre of 570 x 320 is 285, 160, and controls
  // measured from the right edge stand at 570 - 40 = 530.
  BuiltLevel built(4);
  LevelSceneState& s = built.level();
  EXPECT_EQ(s.levelNumber, 4);
  EXPECT_EQ(s.sceneName, "level4");
  // The addresses are compared: the state must point at the shared definition itself and not at a
  // copy of it.
  EXPECT_EQ(s.definition, &levelDefinition(4));
  EXPECT_EQ(s.sceneGroup.get(), built.rt().scenes().getScene("level4")->view().get());

  EXPECT_EQ(s.bg->path(), "images/bg1.jpg");
  EXPECT_FLOAT_EQ(s.bg->x, 285);
  EXPECT_FLOAT_EQ(s.bg->y, 160);
  EXPECT_EQ(s.exit->path(), "images/exitYellow.png");
  EXPECT_FLOAT_EQ(s.exit->x, 290);
  EXPECT_FLOAT_EQ(s.exit->y, 225);
  EXPECT_FLOAT_EQ(s.exit->alpha, 0.4f);
  // The exit starts as a faint picture that nothing can touch. Having no body, a null exitBody and
  // exitCreated still false go together as the state before the exit opens.
  EXPECT_EQ(s.exit->body(), nullptr);
  EXPECT_EQ(s.exitBody, nullptr);
  EXPECT_EQ(s.timeText->text(), "40");
  EXPECT_EQ(s.timeText->font(), "AGRevueCyr Roman Medium");
  EXPECT_FLOAT_EQ(s.timeText->fontSize(), 22);
  EXPECT_FLOAT_EQ(s.timeText->x, 64);
  EXPECT_FLOAT_EQ(s.timeText->y, 21);
  EXPECT_FLOAT_EQ(s.timeText->fill.g, 0.8f);
  EXPECT_FLOAT_EQ(s.timeText->fill.b, 1);
  EXPECT_EQ(s.clock->path(), "images/clock.png");
  EXPECT_FLOAT_EQ(s.clock->x, 30);
  EXPECT_FLOAT_EQ(s.clock->y, 20);

  EXPECT_FLOAT_EQ(s.rectangle->width, 600);
  EXPECT_FLOAT_EQ(s.rectangle->height, 400);
  EXPECT_FLOAT_EQ(s.rectangle->x, 285);
  EXPECT_FLOAT_EQ(s.rectangle->y, 160);
  EXPECT_FLOAT_EQ(s.rectangle->fill.r + s.rectangle->fill.g + s.rectangle->fill.b, 0);
  EXPECT_FLOAT_EQ(s.rectangle->alpha, 0);
  // The dim is off twice over, with alpha 0 and not visible, so showing it takes a change to both.
  EXPECT_FALSE(s.rectangle->isVisible);

  EXPECT_FLOAT_EQ(s.shake, 2);
  EXPECT_FLOAT_EQ(s.smallSpeed, 2.5f);
  EXPECT_FLOAT_EQ(s.normalSpeed, 2);
  EXPECT_FLOAT_EQ(s.bigSpeed, 1.8f);
  EXPECT_EQ(s.totalTime, 40);
  EXPECT_FALSE(s.playerSmall || s.playerBig || s.flipped || s.rightKey || s.leftKey || s.failed ||
               s.exitCreated || s.cakeCollected || s.ended);

  // The player stands on its feet at its start, with its box from 0.5 to 62.5 above them.
  const engine::Sprite& p = *s.player;
  EXPECT_EQ(p.sheet()->path(), "images/player.png");
  EXPECT_EQ(p.sheet()->grid().width, 44);
  EXPECT_EQ(p.sheet()->grid().height, 63);
  EXPECT_EQ(p.sheet()->grid().numFrames, 10);
  EXPECT_FLOAT_EQ(p.anchorX, 0.5f);
  EXPECT_FLOAT_EQ(p.anchorY, 1);
  EXPECT_FLOAT_EQ(p.x, 70);
  EXPECT_FLOAT_EQ(p.y, 142);
  EXPECT_EQ(p.sequence(), "idle");
  EXPECT_TRUE(p.isPlaying());
  ASSERT_NE(p.body(), nullptr);
  const engine::Body& b = *p.body();
  EXPECT_EQ(b.type(), engine::BodyType::Dynamic);
  EXPECT_FLOAT_EQ(b.box().halfWidth, 10);
  EXPECT_FLOAT_EQ(b.box().halfHeight, 31);
  EXPECT_FLOAT_EQ(b.box().x, 1);
  // The anchor at the bottom puts the origin at the feet, and y grows downwards. The box is
  // centred at -31.5 with a half height of 31, so it runs from -62.5 to -0.5; across, it runs from
  // 1 - 10 = -9 to 11.
  EXPECT_FLOAT_EQ(b.box().y, -31.5f);
  EXPECT_FLOAT_EQ(b.density(), 0.5f);
  EXPECT_FLOAT_EQ(b.bounce(), 0);
  EXPECT_FLOAT_EQ(b.gravityScale(), 2.4f);
  EXPECT_FALSE(b.isFixedRotation());
  EXPECT_FALSE(b.isSensor());
  EXPECT_EQ(tagsOn(p).grounded, 0);
  // The state keeps the same box parameters as the body just checked, so the two must be changed
  // together.
  EXPECT_FLOAT_EQ(s.offsetPlayersParams.halfWidth, 10);
  EXPECT_FLOAT_EQ(s.offsetPlayersParams.y, -31.5f);

  ASSERT_EQ(s.sequenceData.size(), 3u);
  EXPECT_EQ(s.sequenceData[1].name, "running");
  // Frames are numbered from 1: running takes 8 frames from 2, so 2 to 9, and the next sequence
  // starts at 10, the last frame of the sheet.
  EXPECT_EQ(s.sequenceData[1].start, 2);
  EXPECT_EQ(s.sequenceData[1].count, 8);
  EXPECT_EQ(s.sequenceData[1].time, 460);
  EXPECT_EQ(s.sequenceData[2].start, 10);
  EXPECT_EQ(s.effectOptions.width, 150);
  EXPECT_EQ(s.effectOptions.height, 104);
  EXPECT_EQ(s.effectOptions.numFrames, 7);
  EXPECT_EQ(s.pinkSheet->path(), "images/effectPink.png");
  EXPECT_EQ(s.yellowSheet->path(), "images/effectYellow.png");
  ASSERT_EQ(s.sequencesEffect.size(), 1u);
  EXPECT_EQ(s.sequencesEffect[0].name, "effectAnimation");
  EXPECT_EQ(s.sequencesEffect[0].count, 7);
  EXPECT_EQ(s.sequencesEffect[0].time, 400);
  EXPECT_EQ(s.sequencesEffect[0].loopCount, 1);
  // The effect's sheets and sequence are ready at creation, but the sprite itself does not exist
  // yet, so code using it must expect null.
  EXPECT_EQ(s.effect, nullptr);

  // The overlay is parked above the screen, every switch known by its name.
  struct Placed {
    ImagePtr image;
    const char* path;
    float x, y;
    const char* name;
  };
  const Placed placed[] = {
      {s.pauseBg, "images/pauseBg.png", 285, -500, ""},
      {s.buttonSettings, "images/buttonSettings.png", 530, 25, ""},
      {s.buttonExit, "images/buttonExit.png", 285, -210, ""},
      {s.buttonResume, "images/buttonResume.png", 285, -300, ""},
      {s.buttonSoundOn, "images/buttonSoundOn.png", 320, -50, "soundOn"},
      {s.buttonSoundOff, "images/buttonSoundOff.png", 320, -50, "soundOff"},
      {s.buttonMusicOn, "images/buttonMusicOn.png", 245, -50, "musicOn"},
      {s.buttonMusicOff, "images/buttonMusicOff.png", 245, -75, "musicOff"},
      {s.rightButton, "images/buttonRight.png", 135, 280, ""},
      {s.leftButton, "images/buttonLeft.png", 40, 280, ""},
      {s.upButton, "images/button.png", 530, 280, ""},
  };
  for (const Placed& o : placed) {
    SCOPED_TRACE(o.path);
    ASSERT_NE(o.image, nullptr);
    EXPECT_EQ(o.image->path(), o.path);
    EXPECT_FLOAT_EQ(o.image->x, o.x);
    EXPECT_FLOAT_EQ(o.image->y, o.y);
    // The parked overlay is visible as well, both states of the sound and music switches included.
    // What keeps it out of sight at this point is its negative y.
    EXPECT_TRUE(o.image->isVisible);
    EXPECT_EQ(tagsOn(*o.image).name, o.name);
  }
}

TEST(LevelConstruction, PositionsFollowTheVisibleAndTheContentWidth) {
  // vw and cw are equal on kClass4 and kClass5Square, so a position taken from the wrong one would
  // pass there. The other two tell them apart: 640 against 570, and 568 against 512.
  for (const Device& d : {kClass4, kClass4Wide, kClass5, kClass5Square}) {
    SCOPED_TRACE(d.name);
    {
      BuiltLevel built(5, d);
      ASSERT_FLOAT_EQ(built.rt().metrics().vw, d.vw);
      LevelSceneState& s = built.level();
      // On kClass5 this is 568 - 30 = 538, while the overlay's background below, centred on the
      // content, stands at 512 / 2 = 256.
      EXPECT_FLOAT_EQ(s.items->child(2)->x, d.vw - 30) << "the juice";
      EXPECT_FLOAT_EQ(s.buttonSettings->x, d.vw - 40);
      EXPECT_FLOAT_EQ(s.upButton->x, d.vw - 40);
      EXPECT_FLOAT_EQ(s.pauseBg->x, d.cw / 2);
      EXPECT_FLOAT_EQ(s.bg->y, d.ch / 2);
    }
    {
      // Each level has its own braces, so its runtime is gone before the next one is made and a
      // single runtime is alive at a time.
      BuiltLevel built(2, d);
      EXPECT_FLOAT_EQ(built.level().platforms->child(1)->x, d.cw - 60) << "the right floor platform";
      EXPECT_FLOAT_EQ(built.level().cakeHelp->x, d.cw / 2);
    }
    {
      BuiltLevel built(14, d);
      // One level can mix both widths. On kClass5 the exit hangs on the visible edge at 568 - 180
      // = 388, and the player stands at the content's centre, 256.
      EXPECT_FLOAT_EQ(built.level().exit->x, d.vw - 180);
      EXPECT_FLOAT_EQ(built.level().player->x, d.cw / 2);
    }
    {
      BuiltLevel built(7, d);
      EXPECT_FLOAT_EQ(built.level().items->child(2)->x, d.vw - 60) << "the first juice";
      EXPECT_FLOAT_EQ(built.level().items->child(4)->x, d.vw - 60) << "the first cake";
      EXPECT_FLOAT_EQ(built.level().platforms->child(1)->x, d.cw - 20);
    }
    {
      BuiltLevel built(8, d);
      EXPECT_FLOAT_EQ(built.level().platforms->child(2)->x, d.vw - 45) << "the right platform";
      EXPECT_FLOAT_EQ(built.level().platforms->child(0)->x, d.cw / 2) << "the ground";
    }
    {
      BuiltLevel built(12, d);
      EXPECT_FLOAT_EQ(built.level().exit->x, d.vw - 110);
      const auto& spikes = built.level().monsters;
      // Children are counted in draw order, and spikes come first in this group, so 3 to 5 are
      // spikes. A spike added ahead of them in the layout shifts these indices.
      EXPECT_FLOAT_EQ(spikes->child(3)->x, d.vw - 180);
      EXPECT_FLOAT_EQ(spikes->child(4)->x, d.vw - 60);
      EXPECT_FLOAT_EQ(spikes->child(5)->x, d.vw - 30);
      EXPECT_FLOAT_EQ(built.level().platforms->child(1)->x, d.cw - 195);
    }
    {
      BuiltLevel built(15, d);
      EXPECT_FLOAT_EQ(built.level().player->x, d.vw - 110);
      EXPECT_FLOAT_EQ(built.level().platforms->child(0)->x, d.cw / 2) << "the ground";
      EXPECT_FLOAT_EQ(built.level().platforms->child(1)->x, d.vw - 100);
    }
  }
}

TEST(LevelConstruction, TheSlideOffStripLiesBetweenTheArrowsOnEveryContentHeight) {
  // The two devices differ in ch, 320 and 360, which moves the strip's centre from 280 to 320.
  for (const Device& d : {kClass4, kClass1}) {
    SCOPED_TRACE(d.name);
    BuiltLevel built(1, d);
    LevelSceneState& s = built.level();
    const engine::Rect& strip = *s.slideOffSensor;
    EXPECT_FLOAT_EQ(strip.x, 89);
    EXPECT_FLOAT_EQ(strip.y, d.ch - 40);
    EXPECT_FLOAT_EQ(strip.width, 5);
    EXPECT_FLOAT_EQ(strip.height, 90);
    EXPECT_FALSE(strip.isVisible);
    // The strip is never drawn, and an invisible object needs this flag to receive touches.
    // Without it a finger sliding between the arrows would go unnoticed by the strip.
    EXPECT_TRUE(strip.isHitTestable);
    // The arrows keep their row at 280; the 90-high strip still reaches over it where ch is 360.
    EXPECT_FLOAT_EQ(s.leftButton->y, 280);
    EXPECT_FLOAT_EQ(s.rightButton->y, 280);
    // y is the strip's centre, so its top edge is 45 higher: 235 where ch is 320, and 275 where it
    // is 360, just above the arrows' 280.
    EXPECT_LT(strip.y - 45, 280);
    EXPECT_GT(strip.x, s.leftButton->x);
    EXPECT_LT(strip.x, s.rightButton->x);
    // The dim does not grow with the device.
    EXPECT_FLOAT_EQ(s.rectangle->width, 600);
  }
}

TEST(LevelConstruction, EdgeCasesOfTheLayouts) {
  {
    // Level 15: two blocks at one place, each its own object with its own body.
    BuiltLevel built(15);
    int atCorner = 0;
    // Comparing floats with == works because 306 and 220 are whole numbers that a float holds
    // exactly.
    for (const engine::ObjectPtr& b : built.level().blocks->children())
      if (b->x == 306 && b->y == 220) {
        ++atCorner;
        EXPECT_NE(b->body(), nullptr);
      }
    EXPECT_EQ(atCorner, 2);
  }
  {
    // Level 20's parked snake keeps its x and its beat's start, far apart.
    BuiltLevel built(20);
    ASSERT_EQ(built.level().snakes->numChildren(), 1u);
    const engine::DisplayObject& snake = *built.level().snakes->child(0);
    EXPECT_FLOAT_EQ(snake.x, 1210);
    // The beat starts 2110 - 1210 = 900 to the right of the parked snake. A build that filled xPos
    // from x, as fits the other levels, would fail here.
    EXPECT_FLOAT_EQ(tagsOn(snake).xPos, 2110);
    EXPECT_TRUE(tagsOn(snake).goingRight);
  }
  {
    // Level 19: the whole player lies above the screen, with its body.
    BuiltLevel built(19);
    const engine::Sprite& p = *built.level().player;
    EXPECT_FLOAT_EQ(p.y, -40);
    EXPECT_FLOAT_EQ(p.x, 140);
    // The player's origin is at its feet, so y -40 puts its lowest edge above the screen's top at
    // 0. The bounds are checked too, because y alone would not tell if the anchor changed.
    EXPECT_LE(p.contentBounds().yMax, 0);
    EXPECT_NE(p.body(), nullptr);
  }
  {
    // Level 1: the one brick is parked and still a full brick.
    BuiltLevel built(1);
    ASSERT_EQ(built.level().blocks->numChildren(), 1u);
    const engine::DisplayObject& brick = *built.level().blocks->child(0);
    EXPECT_FLOAT_EQ(brick.x, 1300);
    EXPECT_EQ(tagsOn(brick).kind, K::block);
    ASSERT_NE(brick.body(), nullptr);
    EXPECT_EQ(brick.body()->type(), engine::BodyType::Static);
  }
  {
    // Level 5: an empty blocks group still enters the view, and the parked monster is a full monster.
    BuiltLevel built(5);
    LevelSceneState& s = built.level();
    // The group's pointer is not null here, unlike in a level that has no such group, so code may
    // add to it or walk it without a check.
    EXPECT_EQ(s.blocks->numChildren(), 0u);
    EXPECT_EQ(s.blocks->parent(), s.sceneGroup.get());
    const engine::DisplayObject& monster = *s.monsters->child(0);
    EXPECT_FLOAT_EQ(monster.x, 1160);
    ASSERT_NE(monster.body(), nullptr);
    EXPECT_EQ(monster.body()->type(), engine::BodyType::Dynamic);
  }
}

// ---------------------------------------------------------------------------------------------------------------
// At rest: built, the level waits for its show.

TEST(LevelConstruction, ABuiltLevelIsAtRestButForItsTweensAndAnimations) {
  BuiltLevel built(4);
  engine::Runtime& rt = built.rt();
  LevelSceneState& s = built.level();
  // A precondition for all that follows: once the move ended, the show would start play and the
  // checks for rest would no longer apply.
  ASSERT_TRUE(rt.scenes().isMoving());

  const float playerY = s.player->y;
  const float monsterY = s.monsters->child(0)->y;
  const int monsterFrame = static_cast<engine::Sprite&>(*s.monsters->child(0)).frame();
  std::vector<float> itemYs;
  for (const auto& item : s.items->children()) itemYs.push_back(item->y);
  rt.steps(45);  // 0.75 s: the bob is near its top

  EXPECT_TRUE(s.physics->exists());
  // The physics world is made with the level but does not run yet. This is what holds the dynamic
  // bodies, the player and the monster, at their starting heights.
  EXPECT_FALSE(s.physics->isRunning());
  EXPECT_FLOAT_EQ(s.player->y, playerY) << "no body falls before the show";
  EXPECT_FLOAT_EQ(s.monsters->child(0)->y, monsterY);
  EXPECT_TRUE(rt.timers().isActive(s.timeTimer));
  // The countdown's timer exists already but is held, so after 45 frames the text still reads the
  // full 40. Starting play has to resume it, not create a second one.
  EXPECT_TRUE(rt.timers().isPaused(s.timeTimer));
  EXPECT_EQ(s.timeText->text(), "40");
  // From here to the slide-off strip, the lists of listeners must be empty. Creation adds none, so
  // keys and touches cannot move the player before the level is shown.
  EXPECT_TRUE(rt.enterFrame.empty());
  EXPECT_TRUE(rt.keys.empty());
  EXPECT_TRUE(s.player->collision.empty());
  EXPECT_TRUE(s.player->preCollision.empty());
  for (const ImagePtr& button : {s.rightButton, s.leftButton, s.upButton, s.buttonSettings})
    EXPECT_TRUE(button->touch.empty());
  EXPECT_TRUE(s.slideOffSensor->touch.empty());

  // What moves from creation on: the bob (in step), the exit's spin, the monsters' animation.
  for (std::size_t i = 0; i < itemYs.size(); ++i) {
    const float itemPos = tagsOn(*s.items->child(i)).itemPos;
    EXPECT_LT(s.items->child(i)->y, itemYs[i]);
    // Items rest at different heights, so each one's distance from its own itemPos is compared
    // with the first item's. Equal distances mean that all bobs started together and run at the
    // same pace.
    EXPECT_NEAR(s.items->child(i)->y - itemPos, s.items->child(0)->y - tagsOn(*s.items->child(0)).itemPos,
                0.01);
  }
  const double t = rt.timeMs();
  // The spin is even, 10,000 degrees backwards in 41,000 ms. After 46 frames, the constructor's
  // one included, t is about 767 ms and the angle about -187. One frame turns it by about 4
  // degrees, so a tolerance of 1 also catches a spin that starts a frame late.
  EXPECT_NEAR(s.exit->rotation, -10000 * t / 41000, 1.0);
  // Only two moments are compared, so a step count that ended on a whole cycle of the animation
  // would show the same frame again. Keep that in mind when changing the 45.
  EXPECT_NE(static_cast<engine::Sprite&>(*s.monsters->child(0)).frame(), monsterFrame);
}

TEST(LevelConstruction, TheItemTweenTagHoldsTheBobAndLevel3sArrowButNotTheExit) {
  BuiltLevel built(3);
  engine::Runtime& rt = built.rt();
  LevelSceneState& s = built.level();
  const float arrowX = s.smallArrow->x;
  rt.steps(12);
  EXPECT_GT(s.smallArrow->x, arrowX) << "the hidden arrow moves from creation on";
  EXPECT_LT(s.smallArrow->y, 70);

  // Tweens are paused by tag and not one by one, so whatever carries the tag stops: the bob and
  // the arrow. The exit goes on turning, and as its angle is negative and growing, it must read
  // lower after the 20 frames.
  rt.tweens().pause(kItemTweenTag);
  const float ax = s.smallArrow->x, ay = s.smallArrow->y, iy = s.items->child(0)->y, spin = s.exit->rotation;
  rt.steps(20);
  EXPECT_FLOAT_EQ(s.smallArrow->x, ax);
  EXPECT_FLOAT_EQ(s.smallArrow->y, ay);
  EXPECT_FLOAT_EQ(s.items->child(0)->y, iy);
  EXPECT_LT(s.exit->rotation, spin) << "the exit's spin carries no tag";

  // The arrow's loop: out to (500, 60) and back to (490, 70) every 700 ms.
  rt.tweens().resume(kItemTweenTag);
  // The starting values lie outside the arrow's path, so the first step replaces both.
  float maxX = 0, minX = 1000;
  // 90 frames are 1,500 ms, enough for a whole loop, so both ends are passed wherever the pause
  // had stopped the arrow. Positions are sampled once a frame and may miss the exact end, hence
  // the 0.5 below.
  for (int i = 0; i < 90; ++i) {
    rt.step();
    maxX = std::max(maxX, s.smallArrow->x);
    minX = std::min(minX, s.smallArrow->x);
  }
  EXPECT_NEAR(maxX, 500, 0.5);
  EXPECT_NEAR(minX, 490, 0.5);
  EXPECT_FALSE(s.smallArrow->isVisible);
}

TEST(LevelConstruction, TheStateDumpNamesEveryLevelObject) {
  BuiltLevel built(14);
  const nlohmann::json state = built.rt().dumpState();
  std::map<std::string, int> fields, kinds;
  // The dump is flat: every object in draw order, each naming its parent's index.
  for (const nlohmann::json& o : state["objects"]) {
    // Objects without game data are skipped, so what is counted below is what the level tagged.
    if (!o.contains("game")) continue;
    const nlohmann::json& g = o["game"];
    // Asserted before use, because operator[] on a const json object with a missing key is
    // undefined, not an error that can be caught.
    ASSERT_TRUE(g.contains("field") && g.contains("kind") && g.contains("group") && g.contains("tags")) << g;
    if (!g["field"].get<std::string>().empty()) ++fields[g["field"]];
    if (!g["kind"].get<std::string>().empty()) ++kinds[g["kind"]];
    if (g["field"] == "player") {
      // The whole tags object is compared, so the player must carry grounded and nothing else.
      EXPECT_EQ(g["tags"], nlohmann::json({{"grounded", 0}}));
      EXPECT_TRUE(o.contains("body"));
    }
    if (g["kind"] == "snake") {
      EXPECT_EQ(g["tags"]["type"], "enemy");
      EXPECT_EQ(g["tags"]["goingRight"], true);
      EXPECT_TRUE(g["tags"].contains("xPos"));
    }
    if (g["kind"] == "palm") {
      EXPECT_TRUE(g["tags"].empty()) << g;
    }
    if (g["kind"] == "block") {
      EXPECT_TRUE(o.contains("body"));
      EXPECT_EQ(g["group"], "blocks");
    }
  }
  for (const char* f : {"player",         "exit",          "timeText",      "clock",        "bg",
                        "rectangle",      "platforms",     "blocks",        "items",        "monsters",
                        "snakes",         "rightButton",   "leftButton",    "upButton",     "slideOffSensor",
                        "buttonSettings", "pauseBg",       "buttonExit",    "buttonResume", "buttonSoundOn",
                        "buttonSoundOff", "buttonMusicOn", "buttonMusicOff"})
    EXPECT_EQ(fields[f], 1) << f;
  // These totals come from kinds over the entire dump, whatever group an object is in, whereas the
  // fields above must each occur exactly once.
  EXPECT_EQ(kinds["block"], 17);
  EXPECT_EQ(kinds["spike"], 6);
}

TEST(LevelConstruction, ObjectTagsDumpOnlyWhatTheObjectCarries) {
  // Only the kind, the group, one flag and the rest height are set; the "name":"item" expected in
  // the dump is derived from them and is not stored by this test.
  ObjectTags item;
  item.kind = K::icecream;
  item.group = "items";
  item.icecream = true;
  item.itemPos = 150;
  EXPECT_EQ(item.dump(), nlohmann::json::parse(R"({"field":"","kind":"icecream","group":"items",
      "tags":{"name":"item","icecream":true,"itemPos":150.0}})"));
  ObjectTags snake;
  snake.kind = K::snake;
  snake.group = "snakes";
  // Zero must stay distinct from unset, so a dump that tested xPos for being non-zero would lose
  // it. goingRight is written along with it even when false, and "enemy" follows from the kind.
  snake.xPos = 0;  // a beat from x 0 is still a beat
  EXPECT_EQ(snake.dump()["tags"], nlohmann::json::parse(R"({"type":"enemy","xPos":0.0,"goingRight":false})"));
  ObjectTags ground;
  ground.kind = K::ground;
  ground.isGround = true;
  EXPECT_EQ(ground.dump()["tags"], nlohmann::json::parse(R"({"isGround":true})"));
}

// ---------------------------------------------------------------------------------------------------------------
// Bad input: a definition naming what does not exist stops the build, saying where.

class DefinitionScene : public engine::Scene {
 public:
  // The scene keeps its own copy of the definition, so it does not depend on the caller's after
  // construction. The 7 that create passes is just the number the build reports: errors say "level
  // 7" although the content is based on level 1.
  explicit DefinitionScene(LevelDefinition d) : definition_(std::move(d)) {}
  void create() override { state_ = buildLevel(*this, 7, definition_); }
  void destroy() override { state_.reset(); }

 private:
  // Declared before state_ and so destroyed after it. A level state has a pointer to its
  // definition, and this order keeps the definition alive as long as the state.
  LevelDefinition definition_;
  std::shared_ptr<LevelSceneState> state_;
};

// Everything but the layout is taken from level 1, which builds, so an error can come from the
// layout alone.
LevelDefinition smallLevel(std::vector<LayoutEntry> layout) {
  LevelDefinition d = levelDefinition(1);
  d.layout = std::move(layout);
  return d;
}

TEST(LevelConstruction, ADefinitionNamingWhatDoesNotExistStopsTheBuild) {
  // Five rows: three groups, the ground and an ice cream. A row pushed at the end is therefore row
  // 6, and one inserted at begin() + 3 is row 4, as the expected messages say. Adding a row here
  // shifts those numbers.
  const auto base = [] {
    return std::vector<LayoutEntry>{
        layout::group(layout::platforms), layout::group(layout::blocks), layout::group(layout::items),
        layout::ground("groundYellow.png", layout::cx, 310), layout::icecream("icecream1.png", 100, 100)};
  };
  struct Case {
    const char* what;
    std::function<void(std::vector<LayoutEntry>&)> spoil;
    std::vector<std::string> message;  // each must stand in the error
  };
  const Case cases[] = {
      {"an image the kind lacks",
       [](auto& l) { l.push_back(layout::platform("yellow9.png", 10, 150)); },
       {"level 7", "row 6", "yellow9.png", "platform"}},
      {"another kind's image",
       [](auto& l) { l.insert(l.begin() + 3, layout::block("cake.png", 10, 150)); },
       {"level 7", "row 4", "cake.png"}},
      {"a kind that does not exist",
       [](auto& l) {
         LayoutEntry e = layout::tree("tree1.png", 10, 10);
         // 42 is no enumerator, so the error cannot give a name and must show the number itself.
         e.kind = static_cast<LevelObjectKind>(42);
         l.push_back(e);
       },
       {"level 7", "row 6", "42"}},
      {"a monster without its group",
       [](auto& l) { l.push_back(layout::monster("monsterJumping.png", 10, 10)); },
       {"level 7", "row 6", "monsters"}},
      {"a group entered twice",
       [](auto& l) { l.push_back(layout::group(layout::items)); },
       {"level 7", "row 6", "items"}},
      {"a group never entered", [](auto& l) { l.erase(l.begin() + 1); }, {"level 7", "blocks"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts with a fresh runtime and layout, so what a stopped build leaves behind
    // cannot affect the next one.
    auto runtime = makeRuntime(kClass4);
    std::vector<LayoutEntry> layout = base();
    c.spoil(layout);
    const LevelDefinition d = smallLevel(layout);
    // The factory holds d by reference and copies it into the scene when called, so gotoScene has
    // to run while d is in scope. The scene is built inside gotoScene, which is why the error
    // arrives within the try below.
    runtime->scenes().registerScene("custom", [&d] { return std::make_unique<DefinitionScene>(d); });
    try {
      runtime->scenes().gotoScene("custom");
      ADD_FAILURE() << "built";
    } catch (const engine::FatalError& e) {
      // The parts are looked for one by one, so the wording and order of the message are free as
      // long as it names the level and the culprit.
      for (const std::string& part : c.message)
        EXPECT_NE(std::string(e.what()).find(part), std::string::npos) << e.what();
    }
  }
  // The unspoilt layout builds.
  auto runtime = makeRuntime(kClass4);
  // The counterpart of the cases above: it shows that they fail because of what was spoiled and
  // not because of the base layout.
  const LevelDefinition d = smallLevel(base());
  runtime->scenes().registerScene("custom", [&d] { return std::make_unique<DefinitionScene>(d); });
  EXPECT_NO_THROW(runtime->scenes().gotoScene("custom"));
}

}  // namespace
}  // namespace game
