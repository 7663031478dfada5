/*
 * Describes a level whose two sides are tied to opposite edges: the left platforms use plain
 * numbers and the right ones count back from cw. The definition is filled in, given its ordered
 * rows and returned by value. Platforms, blocks, items and monsters are inserted last, after the
 * scenery of rows 6 to 10.
 */
#include "levels/levels.h"

namespace game::levels {

using namespace game::layout;

// The run in row 5 makes eight bricks from x 156 (120 + 36) to 408 (120 + 8 * 36), all at y 180.
LevelDefinition level7() {
  LevelDefinition d;
  d.background = "images/bg1.jpg";
  // The exit is fixed, but rows 2 and 4 are not: cw - 20 is 460 when cw is 480, as far from that
  // edge as 20 is from zero.
  d.exitPosition = {60, 195};
  d.playerStart = {80, 102};
  d.timeTextColor = {0, 0.8, 1};

  // clang-format off
  d.layout = {
      platform("yellow62.png", 20, 290),                                          // 1
      platform("yellow62.png", cw - 20, 290),                                     // 2
      platform("yellow6.png", 20, 120),                                           // 3
      platform("yellow6.png", cw - 20, 120),                                      // 4
      blockRunX(8, "block.png", 120, 180),                                        // 5
      palm("palm1.png", 500, 200).Mirrored(),                                     // 6
      sand("sand1.png", 520, 255),                                                // 7
      sand("sand1.png", 60, 95),                                                  // 8
      sign("right.png", 40, 1165).Mirrored(),                                     // 9
      barrel("barrel1.png", 60, 85),                                              // 10
      icecream("icecream1.png", 300, 135),                                        // 11
      icecream("icecream1.png", 240, 135),                                        // 12
      juice("juice.png", vw - 60, 220),                                           // 13
      juice("juice.png", 380, 135),                                               // 14
      cake("cake.png", vw - 60, 80),                                              // 15
      cake("cake.png", 160, 135),                                                 // 16
      monster("monsterJumping.png", 1160, 110).G(1.4),                            // 17
      group(platforms),                                                           // 18
      group(blocks),                                                              // 19
      group(items),                                                               // 20
      group(monsters),                                                            // 21
  };
  // clang-format on
  return d;
}

}  // namespace game::levels
