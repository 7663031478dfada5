/*
 * Turns short table calls into LayoutEntry rows and gives names to the kinds and groups. The
 * object makers go through one helper, which asks groupOfKind for the group, so a kind's group is
 * decided in a single place. Brick runs use the same helper and then add a count and a step, and a
 * group row skips it because it has no kind.
 */
#include "levels/level_definition.h"

#include <string>

namespace game {

// The switch has no default, so a compiler that checks enum switches can point out a new kind that
// lacks a name here.
const char* toString(LevelObjectKind kind) {
  switch (kind) {
    case LevelObjectKind::ground:
      return "ground";
    case LevelObjectKind::platform:
      return "platform";
    case LevelObjectKind::block:
      return "block";
    case LevelObjectKind::wall:
      return "wall";
    case LevelObjectKind::icecream:
      return "icecream";
    case LevelObjectKind::cake:
      return "cake";
    case LevelObjectKind::juice:
      return "juice";
    case LevelObjectKind::monster:
      return "monster";
    case LevelObjectKind::snake:
      return "snake";
    case LevelObjectKind::spike:
      return "spike";
    case LevelObjectKind::tree:
      return "tree";
    case LevelObjectKind::palm:
      return "palm";
    case LevelObjectKind::sand:
      return "sand";
    case LevelObjectKind::sign:
      return "sign";
    case LevelObjectKind::barrel:
      return "barrel";
    case LevelObjectKind::hint:
      return "hint";
  }
  // Reached only when the value matches none of the named kinds, for instance after a cast from an
  // integer.
  return "?";
}

// Returns string literals, which live for the whole program, so callers need not copy or free
// them.
const char* toString(LevelGroup group) {
  switch (group) {
    case LevelGroup::scene:
      return "scene";
    case LevelGroup::platforms:
      return "platforms";
    case LevelGroup::blocks:
      return "blocks";
    case LevelGroup::items:
      return "items";
    case LevelGroup::monsters:
      return "monsters";
    case LevelGroup::snakes:
      return "snakes";
  }
  return "?";
}

namespace {

// Builds the common part of an object row. Size, gravity and the other notes stay at their
// defaults until the caller chains them on, and count stays 1, meaning a single object.
LayoutEntry object(LevelObjectKind kind, std::string image, Expr x, Expr y) {
  LayoutEntry e;
  e.kind = kind;
  // The string was taken by value, so it can be moved on without a copy.
  e.image = std::move(image);
  e.x = x;
  e.y = y;
  e.group = groupOfKind(kind);
  return e;
}

}  // namespace

namespace layout {

// Leaves kind empty, which is what tells a group row from an object row; a position or image would
// have no meaning here.
LayoutEntry group(LevelGroup g) {
  LayoutEntry e;
  e.group = g;
  return e;
}

LayoutEntry ground(std::string image, Expr x, Expr y) {
  return object(LevelObjectKind::ground, std::move(image), x, y);
}
LayoutEntry platform(std::string image, Expr x, Expr y) {
  return object(LevelObjectKind::platform, std::move(image), x, y);
}
LayoutEntry block(std::string image, Expr x, Expr y) {
  return object(LevelObjectKind::block, std::move(image), x, y);
}
// The start value a is one step before the first brick: with a = 70 and n = 3 the bricks fall at
// 106, 142 and 178.
LayoutEntry blockRunX(int n, std::string image, Expr a, Expr y) {
  LayoutEntry e = object(LevelObjectKind::block, std::move(image), a, y);
  e.count = n;
  // Only dx is set, so dy stays 0 and the row is level.
  e.dx = 36;
  return e;
}
LayoutEntry blockRunY(int n, std::string image, Expr x, Expr b) {
  LayoutEntry e = object(LevelObjectKind::block, std::move(image), x, b);
  e.count = n;
  // Here dx stays 0, so the bricks stack at one x.
  e.dy = 36;
  return e;
}
LayoutEntry wall(std::string image, Expr x, Expr y) {
  return object(LevelObjectKind::wall, std::move(image), x, y);
}
LayoutEntry icecream(std::string image, Expr x, Expr y) {
  return object(LevelObjectKind::icecream, std::move(image), x, y);
}
LayoutEntry cake(std::string image, Expr x, Expr y) {
  return object(LevelObjectKind::cake, std::move(image), x, y);
}
LayoutEntry juice(std::string image, Expr x, Expr y) {
  return object(LevelObjectKind::juice, std::move(image), x, y);
}
LayoutEntry monster(std::string image, Expr x, Expr y) {
  return object(LevelObjectKind::monster, std::move(image), x, y);
}
LayoutEntry snake(std::string image, Expr x, Expr y) {
  return object(LevelObjectKind::snake, std::move(image), x, y);
}
LayoutEntry spike(std::string image, Expr x, Expr y) {
  return object(LevelObjectKind::spike, std::move(image), x, y);
}
LayoutEntry tree(std::string image, Expr x, Expr y) {
  return object(LevelObjectKind::tree, std::move(image), x, y);
}
LayoutEntry palm(std::string image, Expr x, Expr y) {
  return object(LevelObjectKind::palm, std::move(image), x, y);
}
LayoutEntry sand(std::string image, Expr x, Expr y) {
  return object(LevelObjectKind::sand, std::move(image), x, y);
}
LayoutEntry sign(std::string image, Expr x, Expr y) {
  return object(LevelObjectKind::sign, std::move(image), x, y);
}
LayoutEntry barrel(std::string image, Expr x, Expr y) {
  return object(LevelObjectKind::barrel, std::move(image), x, y);
}
LayoutEntry hint(std::string image, Expr x, Expr y) {
  return object(LevelObjectKind::hint, std::move(image), x, y);
}

}  // namespace layout

// Several kinds share a group: spikes go with the monsters, and ground goes with the platforms.
LevelGroup groupOfKind(LevelObjectKind kind) {
  switch (kind) {
    case LevelObjectKind::ground:
    case LevelObjectKind::platform:
      return LevelGroup::platforms;
    case LevelObjectKind::block:
      return LevelGroup::blocks;
    case LevelObjectKind::icecream:
    case LevelObjectKind::cake:
    case LevelObjectKind::juice:
      return LevelGroup::items;
    case LevelObjectKind::monster:
    case LevelObjectKind::spike:
      return LevelGroup::monsters;
    case LevelObjectKind::snake:
      return LevelGroup::snakes;
    // Takes wall, tree, palm, sand, sign, barrel and hint. A newly added kind would also land here
    // silently unless it gets its own case.
    default:
      return LevelGroup::scene;
  }
}

}  // namespace game
