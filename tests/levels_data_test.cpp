// The twenty level definitions checked as data: counts, notes, images, parameters and switches.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "level/level.h"
#include "level_counts.h"
#include "levels/level_definition.h"

namespace game {
namespace {

using K = LevelObjectKind;
using G = LevelGroup;
using namespace layout;

// The widest device class: far enough out to tell parked objects from those at the right edge.
constexpr double kCx = 285, kCy = 160, kCw = 570, kCh = 320, kVw = 570;

// Puts the widest class's sizes into an expression, so vw - 150 becomes 420. The plain numbers
// serve the parked test and the brick positions; exits, starts and run ends go through same()
// instead, which keeps the anchors apart.
double eval(const Expr& e) {
  return e.eval(kCx, kCy, kCw, kCh, kVw);
}

// Compares the anchors and the constant one by one, exactly, without evaluating. Half of vw and cx
// both come to 285 at the sizes above, yet they count as different here, because they are written
// against different anchors. An expected table must therefore name the same anchor as the level
// does.
bool same(const Expr& a, const Expr& b) {
  return a.c == b.c && a.kcx == b.kcx && a.kcy == b.kcy && a.kcw == b.kcw && a.kch == b.kch && a.kvw == b.kvw;
}

// Text for failure messages. Anchors with a zero factor are left out, while the constant is
// printed even when it is 0, so the result is never empty.
std::string show(const Expr& e) {
  std::string s;
  auto term = [&](double k, const char* name) {
    if (k != 0) s += (s.empty() ? "" : " + ") + std::to_string(k) + "·" + name;
  };
  term(e.kcx, "cx"), term(e.kcy, "cy"), term(e.kcw, "cw"), term(e.kch, "ch"), term(e.kvw, "vw");
  return s + (s.empty() ? "" : " + ") + std::to_string(e.c);
}

/// One object as made: a run of bricks gives one of these per brick.
struct Placed {
  // Points into the layout of the definition given to objectsOf, so that definition must outlive
  // this object. The levels come by reference from levelDefinition, which is why the tests can
  // hold on to these pointers.
  const LayoutEntry* entry;
  int row;  // 1-based row of the layout table
  Expr x, y;
};

// Expands the layout in table order. Rows without a kind stand for groups and yield no object, but
// they still take up a row number, so row matches the position in the table and not the position
// among the objects.
std::vector<Placed> objectsOf(const LevelDefinition& d) {
  std::vector<Placed> out;
  for (size_t r = 0; r < d.layout.size(); ++r) {
    const LayoutEntry& e = d.layout[r];
    if (!e.kind) continue;
    // A single object without a step stands at the row's own x and y.
    if (e.count == 1 && e.dx == 0 && e.dy == 0) {
      out.push_back({&e, int(r) + 1, e.x, e.y});
      continue;
    }
    // Counting starts at 1, so a run's first brick lies one step away from the row's x and y, not
    // on them. Level 14's row of 17 goes from 16 to 592, a step of 36, which puts the row's own x
    // at -20: -20 + 36 = 16 and -20 + 17 * 36 = 592.
    for (int i = 1; i <= e.count; ++i)
      out.push_back({&e, int(r) + 1, e.x + Expr(i * e.dx), e.y + Expr(i * e.dy)});
  }
  return out;
}

// The limit is twice the widest width, 2 * 570, and one axis reaching it is enough. A brick at vw
// + 8 evaluates to 578 and still counts as in view, while level 20's snake at x 1210 is parked.
// Negative positions are not parked, however far out.
bool parked(const Placed& p) {
  return eval(p.x) >= 1140 || eval(p.y) >= 1140;
}

bool isItem(K k) {
  return k == K::icecream || k == K::cake || k == K::juice;
}

using testdata::kCounts;
using testdata::kNone;
using testdata::LevelCounts;

// Compares each level with its row in kCounts: the number of objects, their split by kind and by
// group, the rows that insert groups, and the kinds that are parked.
TEST(LevelsData, ObjectsPerKindAndGroupAndTheGroupRows) {
  ASSERT_EQ(kCounts.size(), 20u);
  for (const LevelCounts& want : kCounts) {
    SCOPED_TRACE("level " + std::to_string(want.level));
    const LevelDefinition& d = levelDefinition(want.level);
    const std::vector<Placed> objects = objectsOf(d);
    EXPECT_EQ(int(objects.size()), want.objects);

    // Both arrays are indexed by the enum's value, so every kind must lie in 0 to 15 and every
    // group in 0 to 5, in the same order as the expected arrays. A new enumerator needs a larger
    // array here, or the increment below writes past the end.
    std::array<int, 16> kinds{};
    std::array<int, 6> groups{};
    for (const Placed& p : objects) {
      ++kinds[size_t(*p.entry->kind)];
      ++groups[size_t(p.entry->group)];
    }
    for (size_t k = 0; k < kinds.size(); ++k) EXPECT_EQ(kinds[k], want.kinds[k]) << toString(K(k));

    std::map<G, int> groupRows;
    // A row without a kind is the place where its group is inserted, so counting these rows tells
    // how often each group enters the scene.
    for (const LayoutEntry& e : d.layout) {
      if (!e.kind) ++groupRows[e.group];
    }
    EXPECT_EQ(groupRows.count(G::scene), 0u) << "the scene's view is no group to insert";
    for (size_t g = 0; g < groups.size(); ++g) {
      if (G(g) == G::scene) {
        // The scene needs no inserting row, so its objects are the one thing to compare. For the
        // other groups kNone and 0 differ: kNone means no objects and no row, 0 means an empty
        // group that is still inserted by one row.
        EXPECT_EQ(groups[g], want.groups[g]) << "scene";
      } else if (want.groups[g] == kNone) {
        EXPECT_EQ(groups[g], 0) << toString(G(g));
        EXPECT_EQ(groupRows[G(g)], 0) << toString(G(g));
      } else {
        EXPECT_EQ(groups[g], want.groups[g]) << toString(G(g));
        EXPECT_EQ(groupRows[G(g)], 1) << toString(G(g));
      }
    }

    // A multiset keeps how many of each kind are parked but not their order, so moving rows about
    // in the layout does not disturb the comparison.
    std::multiset<K> parkedKinds;
    for (const Placed& p : objects) {
      if (parked(p)) parkedKinds.insert(*p.entry->kind);
    }
    EXPECT_EQ(parkedKinds, want.parkedKinds);
  }
}

// Sums over the levels against figures written out here, independent of kCounts, so a level and
// its row in that table cannot drift together unnoticed if the sum changes.
TEST(LevelsData, TotalsAcrossTheTwentyLevels) {
  std::map<K, int> total;
  int parkedTotal = 0;
  for (int n = 1; n <= 20; ++n) {
    for (const Placed& p : objectsOf(levelDefinition(n))) {
      ++total[*p.entry->kind];
      parkedTotal += parked(p);
    }
  }
  EXPECT_EQ(total[K::icecream], 44);
  EXPECT_EQ(total[K::cake], 21);
  EXPECT_EQ(total[K::juice], 20);
  EXPECT_EQ(total[K::monster], 19);
  EXPECT_EQ(total[K::snake], 15);
  EXPECT_EQ(total[K::spike], 28);
  EXPECT_EQ(total[K::wall], 2);
  EXPECT_EQ(total[K::block], 146);
  EXPECT_EQ(parkedTotal, 40);
}

// The notes that change a kind's defaults, and in which levels they stand.
constexpr unsigned kDensity = 1, kFriction = 2, kSensor = 4, kGravity = 8, kWidth = 16, kHeight = 32,
                   kMirrored = 64, kXPos = 128, kHidden = 256, kHead = 512;

// Packs the notes of a row into one bit each, so that they can be set against the fields of the
// cases. A brick with density and friction gives 1 | 2 = 3, a monster with its own width and
// height 16 | 32 = 48.
unsigned fieldsSet(const LayoutEntry& e) {
  return (e.density ? kDensity : 0) | (e.friction ? kFriction : 0) | (e.sensor ? kSensor : 0) |
         (e.gravityScale ? kGravity : 0) | (e.width ? kWidth : 0) | (e.height ? kHeight : 0) |
         (e.mirrored ? kMirrored : 0) | (e.xPos ? kXPos : 0) | (e.hidden ? kHidden : 0) |
         (e.head ? kHead : 0);
}

// One kind of note, with the test that recognises it and the levels where it is expected. The name
// is also the key under which hits are tallied, so two cases with the same name would have their
// counts merged.
struct NoteCase {
  const char* name;
  unsigned fields;  // the fields this note accounts for
  std::function<bool(const Placed&)> carries;
  // Levels without a hit must be left out, not listed with 0: the tally has entries just for
  // levels where something matched, and the two maps are compared whole.
  std::map<int, int> perLevel;  // level -> objects carrying it
  int total;
};

bool is(const Placed& p, K k) {
  return p.entry->kind == k;
}
bool image(const Placed& p, std::initializer_list<const char*> names) {
  return std::any_of(names.begin(), names.end(), [&](const char* n) { return p.entry->image == n; });
}

// The table is built on the first call and shared afterwards. Cases match on exact values and may
// overlap: level 17's monster carries gravity 1.4, the size 38 x 45 and the mirroring, which
// together account for 8 | 48 | 64 = 120. A changed value matches no case, and its bit is then
// left over in the test below.
const std::vector<NoteCase>& noteCases() {
  static const std::vector<NoteCase> cases = {
      {"brick density 0.1 and friction 0.1",
       kDensity | kFriction,
       [](const Placed& p) { return is(p, K::block) && p.entry->density == 0.1 && p.entry->friction == 0.1; },
       {{1, 1}, {2, 3}},
       4},
      {"item sensor",
       kSensor,
       [](const Placed& p) { return isItem(*p.entry->kind) && p.entry->sensor; },
       {{6, 1},
        {8, 4},
        {9, 5},
        {10, 3},
        {11, 5},
        {12, 4},
        {13, 5},
        {14, 4},
        {15, 4},
        {16, 4},
        {17, 5},
        {18, 6},
        {19, 4},
        {20, 6}},
       60},
      {"spike sensor",
       kSensor,
       [](const Placed& p) { return is(p, K::spike) && p.entry->sensor; },
       {{16, 4}, {17, 3}, {18, 2}, {19, 1}, {20, 3}},
       13},
      {"monster gravity 1.7",
       kGravity,
       [](const Placed& p) { return is(p, K::monster) && p.entry->gravityScale == 1.7; },
       {{4, 2}, {5, 1}, {6, 1}},
       4},
      {"monster gravity 1.4",
       kGravity,
       [](const Placed& p) { return is(p, K::monster) && p.entry->gravityScale == 1.4; },
       {{7, 1},
        {8, 1},
        {9, 1},
        {10, 1},
        {11, 1},
        {12, 1},
        {13, 1},
        {14, 2},
        {15, 1},
        {16, 1},
        {17, 1},
        {18, 1},
        {19, 1},
        {20, 1}},
       15},
      {"monster 38 x 45",
       kWidth | kHeight,
       [](const Placed& p) { return is(p, K::monster) && p.entry->width == 38 && p.entry->height == 45; },
       {{4, 2},
        {5, 1},
        {9, 1},
        {10, 1},
        {11, 1},
        {12, 1},
        {13, 1},
        {14, 2},
        {15, 1},
        {16, 1},
        {17, 1},
        {18, 1},
        {19, 1},
        {20, 1}},
       16},
      {"monster mirrored",
       kMirrored,
       [](const Placed& p) { return is(p, K::monster) && p.entry->mirrored; },
       {{14, 1}, {17, 1}, {18, 1}, {19, 1}, {20, 1}},
       5},
      {"snake gravity 2",
       kGravity,
       [](const Placed& p) { return is(p, K::snake) && p.entry->gravityScale == 2; },
       {{13, 1}},
       1},
      {"snake xPos as written, equal to its x",
       kXPos,
       [](const Placed& p) { return is(p, K::snake) && p.entry->xPos && same(p.x, Expr(*p.entry->xPos)); },
       // level 17's beat starts at vw - 150, its x, so its row leaves xPos to follow x
       {{6, 1},
        {8, 2},
        {9, 1},
        {10, 1},
        {11, 1},
        {12, 1},
        {13, 1},
        {14, 1},
        {15, 1},
        {16, 1},
        {18, 1},
        {19, 1}},
       13},
      {"snake xPos 2110 at x 1210",
       kXPos,
       [](const Placed& p) { return is(p, K::snake) && p.entry->xPos == 2110 && same(p.x, Expr(1210)); },
       {{20, 1}},
       1},
      {"ground width 1000",
       kWidth,
       [](const Placed& p) { return is(p, K::ground) && p.entry->width == 1000 && !p.entry->height; },
       {{1, 1}, {3, 1}, {4, 1}},
       3},
      {"sand width 90",
       kWidth,
       [](const Placed& p) { return is(p, K::sand) && p.entry->width == 90 && !p.entry->height; },
       {{1, 1}, {2, 1}},
       2},
      {"palm mirrored",
       kMirrored,
       [](const Placed& p) { return is(p, K::palm) && p.entry->mirrored; },
       {{2, 2}, {5, 1}, {6, 1}, {7, 1}, {8, 2}, {9, 2}, {10, 1}, {19, 1}},
       11},
      {"sign mirrored",
       kMirrored,
       [](const Placed& p) { return is(p, K::sign) && p.entry->mirrored; },
       {{4, 1}, {5, 1}, {6, 1}, {7, 1}, {8, 1}, {17, 1}, {18, 1}, {19, 1}, {20, 1}},
       9},
      {"hint hidden",
       kHidden,
       [](const Placed& p) {
         // The image is part of the match, so hiding some other hint would leave its bit
         // unaccounted for. Given the hints each level has, this is goToExit.png in level 1 and
         // smallArrow.png in level 3.
         return is(p, K::hint) && p.entry->hidden && image(p, {"goToExit.png", "smallArrow.png"});
       },
       {{1, 1}, {3, 1}},
       2},
      {"hint at the head",
       kHead,
       [](const Placed& p) {
         // Level 1 brings two of these, collect.png and goToExit.png. icecreamHelp.png and
         // dontTouch.png are not in the list, so a head note on either fails the test.
         return is(p, K::hint) && p.entry->head &&
                image(p, {"collect.png", "goToExit.png", "cakeHelp.png", "smallArrow.png"});
       },
       {{1, 2}, {2, 1}, {3, 1}},
       4},
  };
  return cases;
}

// Works in both directions. Each object's notes must be explained by the cases it matches, and
// each case must be found in the listed levels with the listed counts. Counting goes by object, so
// a note on a run of bricks counts once per brick.
TEST(LevelsData, NotesStandInTheirLevelsAndNowhereElse) {
  std::map<std::string, std::map<int, int>> found;
  for (int n = 1; n <= 20; ++n) {
    for (const Placed& p : objectsOf(levelDefinition(n))) {
      unsigned accounted = 0;
      for (const NoteCase& c : noteCases()) {
        if (c.carries(p)) {
          ++found[c.name][n];
          accounted |= c.fields;
        }
      }
      // What remains is a note that no matching case explains. Ground of width 1000 leaves 16 &
      // ~16 = 0; with a width of 900 no case would match and 16 would remain.
      EXPECT_EQ(fieldsSet(*p.entry) & ~accounted, 0u)
          << "level " << n << " row " << p.row << " (" << toString(*p.entry->kind)
          << ") has a note of no case";
    }
  }
  for (const NoteCase& c : noteCases()) {
    // A case that never matched gets an empty map here, which differs from its expected levels and
    // so fails.
    EXPECT_EQ(found[c.name], c.perLevel) << c.name;
    int total = 0;
    for (const auto& [level, count] : found[c.name]) total += count;
    EXPECT_EQ(total, c.total) << c.name;
  }
}

// The counts per level cannot tell which of two objects carries a note. Here the flags are
// collected in layout order, so swapping the two rows is noticed.
TEST(LevelsData, TheOneMarkedAmongItsLikes) {
  // Level 6: only the second ice cream is a sensor. Level 14: only the second monster is mirrored.
  std::vector<bool> level6, level14;
  for (const Placed& p : objectsOf(levelDefinition(6))) {
    if (is(p, K::icecream)) level6.push_back(p.entry->sensor);
  }
  for (const Placed& p : objectsOf(levelDefinition(14))) {
    if (is(p, K::monster)) level14.push_back(p.entry->mirrored);
  }
  EXPECT_EQ(level6, (std::vector<bool>{false, true}));
  EXPECT_EQ(level14, (std::vector<bool>{false, true}));
}

TEST(LevelsData, EveryImageIsOneOfItsKind) {
  const std::map<K, std::set<std::string>> images = {
      {K::ground, {"groundYellow.png"}},
      {K::platform,
       {"yellow2.png", "yellow25.png", "yellow3.png", "yellow32.png", "yellow35.png", "yellow4.png",
        "yellow6.png", "yellow62.png", "yellow7.png", "yellow72.png", "yellow8.png", "yellowLong.png"}},
      {K::block, {"block.png"}},
      {K::wall, {"blockYellow6.jpg"}},
      {K::icecream, {"icecream1.png"}},
      {K::cake, {"cake.png"}},
      {K::juice, {"juice.png"}},
      {K::monster, {"monsterJumping.png"}},
      {K::snake, {"snake.png"}},
      {K::spike, {"spike.png"}},
      {K::tree, {"tree1.png", "tree2.png"}},
      {K::palm, {"palm1.png", "palm2.png", "palm3.png", "palm4.png"}},
      {K::sand, {"sand1.png", "sand2.png", "sand3.png"}},
      {K::sign, {"up.png", "right.png"}},
      {K::barrel, {"barrel1.png"}},
      {K::hint,
       {"collect.png", "goToExit.png", "cakeHelp.png", "icecreamHelp.png", "smallArrow.png",
        "dontTouch.png"}},
  };
  // Goes through the rows and not the objects, since the bricks of a run share one row and one
  // image, and since the rows that insert groups are to be checked too.
  for (int n = 1; n <= 20; ++n) {
    const LevelDefinition& d = levelDefinition(n);
    for (size_t r = 0; r < d.layout.size(); ++r) {
      const LayoutEntry& e = d.layout[r];
      if (!e.kind) {
        EXPECT_TRUE(e.image.empty()) << "level " << n << " row " << r + 1;
        continue;
      }
      // at() throws for a kind that has no entry in the map, which fails the test, so a new kind
      // must be given its images above.
      EXPECT_EQ(images.at(*e.kind).count(e.image), 1u)
          << "level " << n << " row " << r + 1 << ": " << toString(*e.kind) << " " << e.image;
    }
  }
}

TEST(LevelsData, HintsAreTheirLevelsOwn) {
  const std::map<int, std::vector<std::string>> hints = {{1, {"collect.png", "goToExit.png"}},
                                                         {2, {"cakeHelp.png"}},
                                                         {3, {"smallArrow.png", "icecreamHelp.png"}},
                                                         {4, {"dontTouch.png"}}};
  for (int n = 1; n <= 20; ++n) {
    std::vector<std::string> found;
    for (const LayoutEntry& e : levelDefinition(n).layout) {
      if (e.kind == K::hint) found.push_back(e.image);
    }
    // The order of the hints counts as well as their names. A level without an entry in the table
    // must have no hint.
    EXPECT_EQ(found, hints.count(n) ? hints.at(n) : std::vector<std::string>{}) << "level " << n;
  }
}

// The points hold expressions, not numbers, so a row can say cx or vw - 110 and pin the anchor
// along with the distance.
struct Parameters {
  int level;
  const char* background;
  Point exit, start;
  float green;
};

TEST(LevelsData, BackgroundExitStartAndTimeColour) {
  // clang-format off
  const std::vector<Parameters> table = {
      {1,  "images/bg1.jpg", {280, 140},      {350, 275},      0.8f},
      {2,  "images/bg1.jpg", {140, 215},      {220, 132},      0.8f},
      {3,  "images/bg1.jpg", {460, 90},       {100, 275},      0.8f},
      {4,  "images/bg1.jpg", {290, 225},      {70, 142},       0.8f},
      {5,  "images/bg1.jpg", {370, 170},      {180, 250},      0.8f},
      {6,  "images/bg1.jpg", {300, 60},       {180, 264},      0.8f},
      {7,  "images/bg1.jpg", {60, 195},       {80, 102},       0.8f},
      {8,  "images/bg1.jpg", {cx, 50},        {cx, 286},       0.8f},
      {9,  "images/bg1.jpg", {cx, 130},       {90, 132},       0.8f},
      {10, "images/bg1.jpg", {180, 120},      {30, 102},       0.8f},
      {11, "images/bg3.jpg", {cx, 80},        {60, 82},        0.6f},
      {12, "images/bg3.jpg", {vw - 110, 150}, {60, 102},       0.6f},
      {13, "images/bg3.jpg", {230, 220},      {60, 132},       0.6f},
      {14, "images/bg3.jpg", {vw - 180, 90},  {cx, 275},       0.6f},
      {15, "images/bg3.jpg", {400, 90},       {vw - 110, 275}, 0.6f},
      {16, "images/bg3.jpg", {460, 220},      {380, 105},      0.6f},
      {17, "images/bg3.jpg", {220, 170},      {490, 274},      0.6f},
      {18, "images/bg3.jpg", {vw - 70, 100},  {cx, 182},       0.6f},
      {19, "images/bg3.jpg", {vw - 140, 110}, {140, -40},      0.6f},
      {20, "images/bg3.jpg", {cx, 250},       {cx, 182},       0.6f},
  };
  // clang-format on
  for (const Parameters& want : table) {
    SCOPED_TRACE("level " + std::to_string(want.level));
    const LevelDefinition& d = levelDefinition(want.level);
    EXPECT_EQ(d.background, want.background);
    // An exit written as 285 in place of cx would land on the same spot at the widest size but
    // fail here, because it would not follow the centre on a narrower screen.
    EXPECT_TRUE(same(d.exitPosition.x, want.exit.x)) << show(d.exitPosition.x);
    EXPECT_TRUE(same(d.exitPosition.y, want.exit.y)) << show(d.exitPosition.y);
    EXPECT_TRUE(same(d.playerStart.x, want.start.x)) << show(d.playerStart.x);
    EXPECT_TRUE(same(d.playerStart.y, want.start.y)) << show(d.playerStart.y);
    EXPECT_EQ(d.timeTextColor.r, 0.0f);
    // The comparison is exact, so the expected value has to be a float: 0.8f and the double 0.8
    // are different numbers.
    EXPECT_EQ(d.timeTextColor.g, want.green);
    EXPECT_EQ(d.timeTextColor.b, 1.0f);
  }
}

TEST(LevelsData, Switches) {
  for (int n = 1; n <= 20; ++n) {
    SCOPED_TRACE("level " + std::to_string(n));
    const LevelDefinition& d = levelDefinition(n);
    EXPECT_EQ(d.headMargin, n <= 3 ? 16 : 21);
    // The outer parentheses are needed: the preprocessor does not treat braces as grouping, so the
    // commas inside them would otherwise split the macro's arguments.
    EXPECT_EQ(d.debrisSpread, (n == 2 || n == 3 ? std::pair{15, 30} : std::pair{20, 45}));
    EXPECT_EQ(d.smallBody, n >= 3);
    EXPECT_EQ(d.snakeFixedRotation, n >= 8);
    EXPECT_EQ(d.pauseOnRelease, n == 3);
    EXPECT_EQ(d.resumeClickAnyPhase, n == 3);
    EXPECT_EQ(d.timeUpRaisesRectangle, n == 2);
    EXPECT_EQ(d.beatWidth, n == 13 || n == 17 ? 120 : 140);

    // The jump is heard exactly where a monster is in view: a parked one jumps in silence.
    const std::set<int> heard = {4, 10, 11, 13, 14, 16, 17, 19};
    // One monster short of the parking limit is enough, even if another in the same level is
    // parked. The fixed list pins the levels, and this flag ties the switch to the layout, so
    // moving a monster across the limit without changing the switch fails.
    bool monsterInView = false;
    for (const Placed& p : objectsOf(d)) monsterInView |= is(p, K::monster) && !parked(p);
    EXPECT_EQ(d.monsterJumpSound, heard.count(n) == 1);
    EXPECT_EQ(d.monsterJumpSound, monsterInView);
  }
}

// Positions in layout order, evaluated at the widest size. The caller decides whether order
// matters: level 2 is compared as a list, level 15 as a multiset.
std::vector<std::pair<double, double>> brickPositions(int level) {
  std::vector<std::pair<double, double>> out;
  for (const Placed& p : objectsOf(levelDefinition(level))) {
    if (is(p, K::block)) out.emplace_back(eval(p.x), eval(p.y));
  }
  return out;
}

// Checks the count and the two ends of each run. That settles the bricks between as well, since a
// row's step is constant: level 17's row 4 has 3 bricks from 296 to 368, so the middle one is at
// 332.
TEST(LevelsData, BrickRunsLieWhereTheLevelsNeedThem) {
  struct Run {
    int level, row, count;
    Point first, last;
  };
  // clang-format off
  const std::vector<Run> runs = {
      {10, 3, 3,  {vw - 64, 170}, {vw + 8, 170}},  // reaches past the right edge
      {10, 5, 3,  {-24, 120},     {48, 120}},      // and past the left
      {14, 6, 17, {16, 190},      {592, 190}},
      {17, 4, 3,  {350, 296},     {350, 368}},     // columns growing downward, below the bottom edge
      {17, 5, 3,  {230, 276},     {230, 348}},
  };
  // clang-format on
  for (const Run& want : runs) {
    SCOPED_TRACE("level " + std::to_string(want.level) + " row " + std::to_string(want.row));
    std::vector<Placed> run;
    // The row number counts the rows that insert groups too, so adding any row above a run in its
    // layout shifts the number expected here.
    for (const Placed& p : objectsOf(levelDefinition(want.level))) {
      if (p.row == want.row) run.push_back(p);
    }
    // Must stop the test on a mismatch, because front() and back() below are undefined on an empty
    // run.
    ASSERT_EQ(int(run.size()), want.count);
    EXPECT_TRUE(same(run.front().x, want.first.x)) << show(run.front().x);
    EXPECT_TRUE(same(run.front().y, want.first.y)) << show(run.front().y);
    EXPECT_TRUE(same(run.back().x, want.last.x)) << show(run.back().x);
    EXPECT_TRUE(same(run.back().y, want.last.y)) << show(run.back().y);
  }

  // Level 2's three bricks: 34 apart, then 36.
  EXPECT_EQ(brickPositions(2), (std::vector<std::pair<double, double>>{{460, 150}, {426, 150}, {390, 150}}));
}

TEST(LevelsData, Level15BricksFrameBothIceCreams) {
  // The edges of two rectangles on a 36 pitch; the corner (306, 220) is made twice.
  std::multiset<std::pair<double, double>> want;
  auto frame = [&](double left, double top, int columns, int rows) {
    for (int c = 0; c < columns; ++c) {
      for (int r = 0; r < rows; ++r) {
        // Keeps the border and drops the inside. 3 by 4 gives 12 - 2 = 10 bricks, 3 by 3 gives 9 -
        // 1 = 8.
        if (c == 0 || r == 0 || c == columns - 1 || r == rows - 1) want.insert({left + 36 * c, top + 36 * r});
      }
    }
  };
  frame(46, 82, 3, 4);
  frame(306, 148, 3, 3);
  // The second frame already contains this point as its lower left corner, 148 + 2 * 36 = 220. The
  // multiset keeps both copies, so the level must have 10 + 8 + 1 = 19 bricks; a plain set would
  // hide the double.
  want.insert({306, 220});
  const auto found = brickPositions(15);
  // Sorting both sides the same way makes the order in which the layout lists its runs irrelevant.
  const std::multiset<std::pair<double, double>> made(found.begin(), found.end());
  EXPECT_EQ(made, want);
}

// Equal addresses show that repeated calls give the same object and not a fresh copy. Numbers just
// outside 1 to 20, and a negative one, must throw std::out_of_range; another exception type is not
// caught here and fails the test.
TEST(LevelsData, LookUp) {
  EXPECT_EQ(&levelDefinition(7), &levelDefinition(7)) << "built once";
  for (int n : {0, 21, -3}) {
    try {
      levelDefinition(n);
      // Reached when nothing was thrown. The failure is recorded without leaving the test, so the
      // remaining numbers are still tried.
      ADD_FAILURE() << "level " << n << " was found";
    } catch (const std::out_of_range& e) {
      // The message has to contain the number asked for, so that a wrong level can be told from
      // the error alone.
      EXPECT_NE(std::string(e.what()).find(std::to_string(n)), std::string::npos) << e.what();
    }
  }
}

}  // namespace
}  // namespace game
