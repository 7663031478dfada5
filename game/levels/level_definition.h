#pragma once
// A level as data: its parameters, its rule switches and its layout, one entry per table row.
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace game {

/// A position written as a number or as an expression of the content metrics (cx, cy, cw, ch, vw), evaluated
/// when the level is built on the running device's metrics.
struct Expr {
  double c = 0, kcx = 0, kcy = 0, kcw = 0, kch = 0, kvw = 0;
  constexpr Expr() = default;
  constexpr Expr(double v) : c(v) {}  // NOLINT: numbers stand for themselves in the tables
  constexpr Expr(int v) : c(v) {}     // NOLINT
  constexpr Expr(double c_, double kcx_, double kcy_, double kcw_, double kch_, double kvw_)
      : c(c_), kcx(kcx_), kcy(kcy_), kcw(kcw_), kch(kch_), kvw(kvw_) {}
  /// The value on metrics (cx, cy, cw, ch, vw).
  double eval(double cx, double cy, double cw, double ch, double vw) const {
    return c + kcx * cx + kcy * cy + kcw * cw + kch * ch + kvw * vw;
  }
};
constexpr Expr operator+(Expr a, Expr b) {
  return {a.c + b.c, a.kcx + b.kcx, a.kcy + b.kcy, a.kcw + b.kcw, a.kch + b.kch, a.kvw + b.kvw};
}
constexpr Expr operator-(Expr a, Expr b) {
  return {a.c - b.c, a.kcx - b.kcx, a.kcy - b.kcy, a.kcw - b.kcw, a.kch - b.kch, a.kvw - b.kvw};
}
constexpr Expr operator*(double k, Expr a) {
  return {k * a.c, k * a.kcx, k * a.kcy, k * a.kcw, k * a.kch, k * a.kvw};
}
constexpr Expr operator/(Expr a, double k) {
  return (1 / k) * a;
}  // `vw/2 - 25`

/// The content metrics as table symbols: `cx - 100`, `vw - 30`.
namespace layout {
inline constexpr Expr cx{0, 1, 0, 0, 0, 0};
inline constexpr Expr cy{0, 0, 1, 0, 0, 0};
inline constexpr Expr cw{0, 0, 0, 1, 0, 0};
inline constexpr Expr ch{0, 0, 0, 0, 1, 0};
inline constexpr Expr vw{0, 0, 0, 0, 0, 1};
}  // namespace layout

/// The sixteen kinds of layout object; each fixes image choices, display form, body, tags and group.
enum class LevelObjectKind {
  ground,
  platform,
  block,
  wall,
  icecream,
  cake,
  juice,
  monster,
  snake,
  spike,
  tree,
  palm,
  sand,
  sign,
  barrel,
  hint
};
const char* toString(LevelObjectKind kind);

/// Where an object goes: one of the level's groups, or straight into the scene's view.
enum class LevelGroup { scene, platforms, blocks, items, monsters, snakes };
const char* toString(LevelGroup group);
/// The group an object of this kind joins.
LevelGroup groupOfKind(LevelObjectKind kind);

/// One row of a layout table: an object, a run of bricks ("block × N"), or a group's insertion point.
struct LayoutEntry {
  std::optional<LevelObjectKind> kind;  ///< none: a group entry, which inserts `group` into the view here
  std::string image;                    ///< file name under "images/", e.g. "block.png"
  Expr x, y;
  LevelGroup group = LevelGroup::scene;
  std::optional<double> width, height;
  bool mirrored = false;
  bool sensor = false;
  std::optional<double> gravityScale;
  std::optional<double> xPos;
  bool hidden = false;
  bool head = false;
  std::optional<double> density, friction;
  /// A run of bricks: `count` entries, the i-th (1-based) at (x + i·dx, y + i·dy).
  int count = 1;
  double dx = 0, dy = 0;

  // Table notes, chained: `monster(...).W(38).H(45).G(1.4)`.
  LayoutEntry& W(double w) {
    width = w;
    return *this;
  }
  LayoutEntry& H(double h) {
    height = h;
    return *this;
  }
  LayoutEntry& G(double g) {
    gravityScale = g;
    return *this;
  }
  LayoutEntry& XPos(double v) {
    xPos = v;
    return *this;
  }
  LayoutEntry& Mirrored() {
    mirrored = true;
    return *this;
  }
  LayoutEntry& Sensor() {
    sensor = true;
    return *this;
  }
  LayoutEntry& Hidden() {
    hidden = true;
    return *this;
  }
  LayoutEntry& Head() {
    head = true;
    return *this;
  }
  LayoutEntry& Density(double d) {
    density = d;
    return *this;
  }
  LayoutEntry& Friction(double f) {
    friction = f;
    return *this;
  }
};

/// Row makers, named as the tables' kind column. The group column is implied by the kind, as in the tables.
namespace layout {
LayoutEntry group(LevelGroup g);
LayoutEntry ground(std::string image, Expr x, Expr y);
LayoutEntry platform(std::string image, Expr x, Expr y);
LayoutEntry block(std::string image, Expr x, Expr y);
/// "block × n" at x = a + 36·i (i = 1..n), fixed y.
LayoutEntry blockRunX(int n, std::string image, Expr a, Expr y);
/// "block × n" at y = b + 36·i (i = 1..n), fixed x.
LayoutEntry blockRunY(int n, std::string image, Expr x, Expr b);
LayoutEntry wall(std::string image, Expr x, Expr y);
LayoutEntry icecream(std::string image, Expr x, Expr y);
LayoutEntry cake(std::string image, Expr x, Expr y);
LayoutEntry juice(std::string image, Expr x, Expr y);
LayoutEntry monster(std::string image, Expr x, Expr y);
LayoutEntry snake(std::string image, Expr x, Expr y);
LayoutEntry spike(std::string image, Expr x, Expr y);
LayoutEntry tree(std::string image, Expr x, Expr y);
LayoutEntry palm(std::string image, Expr x, Expr y);
LayoutEntry sand(std::string image, Expr x, Expr y);
LayoutEntry sign(std::string image, Expr x, Expr y);
LayoutEntry barrel(std::string image, Expr x, Expr y);
LayoutEntry hint(std::string image, Expr x, Expr y);
inline constexpr LevelGroup platforms = LevelGroup::platforms, blocks = LevelGroup::blocks,
                            items = LevelGroup::items, monsters = LevelGroup::monsters,
                            snakes = LevelGroup::snakes;
}  // namespace layout

struct Point {
  Expr x, y;
};
struct Rgb {
  float r = 0, g = 0, b = 0;
};

/// A level's rule switches, read by the countdown, the pause overlay and the level rules. These are the
/// defaults; the table of levels (levels/levels.cpp) writes only where a level differs from them.
struct LevelRules {
  double headMargin = 21;
  std::pair<int, int> debrisSpread{20, 45};
  bool smallBody = true;
  bool snakeFixedRotation = true;
  bool pauseOnRelease = false;
  bool resumeClickAnyPhase = false;
  bool timeUpRaisesRectangle = false;
  bool monsterJumpSound = false;
  double beatWidth = 140;
};

/// The data of one level: parameters, layout and its rule switches.
struct LevelDefinition : LevelRules {
  std::string background;  ///< "images/bg1.jpg" or "images/bg3.jpg"
  Point exitPosition;
  Point playerStart;  ///< the player's feet
  Rgb timeTextColor;
  std::vector<LayoutEntry> layout;
};

}  // namespace game
