#pragma once
// What every level holds, by kind and by group, as its layout table counts it: one table for the tests of the
// definitions as data and of the levels as built.
#include <array>
#include <set>
#include <vector>

#include "level/level.h"
#include "levels/level_definition.h"

namespace game::testdata {

using K = LevelObjectKind;

constexpr int kNone = -1;  // the level makes no such group

struct LevelCounts {
  int level;
  // ground, platform, block, wall, icecream, cake, juice, monster, snake, spike, tree, palm, sand, sign,
  // barrel, hint
  std::array<int, 16> kinds;
  // scene, platforms, blocks, items, monsters, snakes
  std::array<int, 6> groups;
  int objects;
  std::multiset<K> parkedKinds;
};

// clang-format off
const std::vector<LevelCounts> kCounts = {
    // lvl   gr pl  bl wa ic ca ju mo sn sp tr pa sa si ba hi     sc pl  bl it mo     sn     obj  parked
    {1,  {1, 3,  1, 0, 2, 0, 1, 0, 0, 0, 1, 1, 3, 1, 2, 2}, {10, 4,  1, 3, kNone, kNone}, 18, {K::block}},
    {2,  {0, 4,  3, 0, 2, 1, 0, 0, 0, 0, 1, 3, 4, 1, 2, 1}, {12, 4,  3, 3, kNone, kNone}, 22, {}},
    {3,  {1, 2,  7, 2, 1, 1, 1, 0, 0, 0, 0, 1, 3, 0, 2, 2}, {10, 3,  7, 3, kNone, kNone}, 23, {}},
    {4,  {1, 2,  5, 0, 2, 1, 0, 2, 0, 0, 0, 1, 4, 1, 2, 1}, {9,  3,  5, 3, 2,     kNone}, 22, {}},
    {5,  {0, 5,  0, 0, 2, 1, 1, 1, 0, 0, 1, 1, 2, 1, 1, 0}, {6,  5,  0, 4, 1,     kNone}, 16, {K::monster}},
    {6,  {0, 4,  3, 0, 2, 1, 1, 1, 1, 0, 1, 1, 2, 1, 2, 0}, {7,  4,  3, 4, 1,     1},     20, {K::sign, K::monster}},
    {7,  {0, 4,  8, 0, 2, 2, 2, 1, 0, 0, 0, 1, 2, 1, 1, 0}, {5,  4,  8, 6, 1,     kNone}, 24, {K::sign, K::monster}},
    {8,  {1, 3,  6, 0, 2, 1, 1, 1, 2, 0, 0, 2, 2, 1, 2, 0}, {7,  4,  6, 4, 1,     2},     24, {K::sign, K::monster}},
    {9,  {0, 5,  4, 0, 2, 2, 1, 1, 1, 0, 0, 2, 3, 1, 1, 0}, {7,  5,  4, 5, 1,     1},     23, {K::monster}},
    {10, {0, 2,  9, 0, 1, 1, 1, 1, 1, 0, 0, 3, 3, 1, 1, 0}, {8,  2,  9, 3, 1,     1},     24, {K::sign, K::barrel}},
    {11, {1, 3,  6, 0, 3, 1, 1, 1, 1, 0, 0, 2, 2, 1, 1, 0}, {6,  4,  6, 5, 1,     1},     23, {K::sign, K::barrel}},
    {12, {1, 3,  2, 0, 2, 1, 1, 1, 1, 6, 0, 1, 1, 1, 2, 0}, {5,  4,  2, 4, 7,     1},     23, {K::sign, K::monster}},
    {13, {1, 2,  7, 0, 3, 1, 1, 1, 1, 2, 1, 1, 2, 1, 2, 0}, {7,  3,  7, 5, 3,     1},     26, {K::sign, K::barrel, K::barrel}},
    {14, {1, 3, 17, 0, 2, 1, 1, 2, 1, 6, 1, 1, 2, 1, 2, 0}, {7,  4, 17, 4, 8,     1},     41,
         {K::palm, K::tree, K::sign, K::barrel, K::barrel, K::snake}},
    {15, {1, 1, 19, 0, 2, 1, 1, 1, 1, 1, 0, 1, 2, 1, 2, 0}, {6,  2, 19, 4, 2,     1},     34, {K::spike, K::monster, K::snake}},
    {16, {1, 2,  8, 0, 3, 1, 0, 1, 1, 4, 0, 1, 2, 1, 1, 0}, {5,  3,  8, 4, 5,     1},     26, {K::sign}},
    {17, {1, 2, 12, 0, 2, 1, 2, 1, 1, 3, 0, 1, 1, 1, 1, 0}, {4,  3, 12, 5, 4,     1},     29, {K::palm, K::barrel}},
    {18, {1, 2,  6, 0, 3, 1, 2, 1, 1, 2, 2, 0, 2, 1, 1, 0}, {6,  3,  6, 6, 3,     1},     25, {K::sign, K::monster}},
    {19, {0, 2, 10, 0, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0}, {5,  2, 10, 4, 2,     1},     24,
         {K::sign, K::barrel, K::spike, K::snake}},
    {20, {1, 2, 13, 0, 4, 1, 1, 1, 1, 3, 0, 2, 2, 1, 1, 0}, {6,  3, 13, 6, 4,     1},     33,
         {K::sign, K::barrel, K::monster, K::snake}},
};
// clang-format on

}  // namespace game::testdata
