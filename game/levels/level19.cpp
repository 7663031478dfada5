/*
 * Makes a level without a ground entry: the low pieces are a platform at x 0, two single blocks
 * and two stacked block runs near vw. The list also holds a middle platform at y 210 with sand, a
 * monster and the usual items. Everything is gathered in a local definition and returned by value,
 * with the group entries at the end of the list.
 */
#include "levels/levels.h"

namespace game::levels {

using namespace game::layout;

// Blocks are spaced by 36 in both directions: 130 and 166 across for the single ones, 292 and 328
// in y for the two runs. A block added to either set has to keep that step to line up.
LevelDefinition level19() {
  LevelDefinition d;
  d.background = "images/bg3.jpg";
  // Set 10 to the right of the x given to the block runs, vw - 150, with a y 182 less than the
  // upper run's 292.
  d.exitPosition = {vw - 140, 110};
  // The negative y is outside the range of the layout rows, whose smallest y is 70. Block rows at
  // x 130 and 166 lie on either side of this x, with a y 332 greater.
  d.playerStart = {140, -40};
  d.timeTextColor = {0, 0.6, 1};

  // clang-format off
  d.layout = {
      platform("yellow72.png", 0, 310),                                           // 1
      platform("yellow3.png", cx, 210),                                           // 2
      block("block.png", 130, 292),                                               // 3
      block("block.png", 166, 292),                                               // 4
      blockRunX(4, "block.png", vw - 150, 292),                                   // 5
      blockRunX(4, "block.png", vw - 150, 328),                                   // 6
      palm("palm3.png", 70, 218).Mirrored(),                                      // 7
      tree("tree2.png", 512, 213),                                                // 8
      sand("sand2.png", cx, 180),                                                 // 9
      sign("right.png", 55, 1140).Mirrored(),                                     // 10
      barrel("barrel1.png", 1330, 257),                                           // 11
      icecream("icecream1.png", 40, 255).Sensor(),                                // 12
      icecream("icecream1.png", vw - 80, 300).Sensor(),                           // 13
      juice("juice.png", vw - 110, 245).Sensor(),                                 // 14
      cake("cake.png", 165, 200).Sensor(),                                        // 15
      spike("spike.png", 1300, 265).Sensor(),                                     // 16
      monster("monsterJumping.png", cx - 25, 170).W(38).H(45).Mirrored().G(1.4),  // 17
      snake("snake.png", 1210, 70).XPos(1210),                                    // 18
      group(items),                                                               // 19
      group(monsters),                                                            // 20
      group(blocks),                                                              // 21
      group(snakes),                                                              // 22
      group(platforms),                                                           // 23
  };
  // clang-format on
  return d;
}

}  // namespace game::levels
