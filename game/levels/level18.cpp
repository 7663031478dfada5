/*
 * Creates a level with two platforms stacked on the same x, at y 200 and 110, and a three-block
 * run near each end at y 260. Some positions count from the left and others from vw, so the
 * right-hand pieces keep their distance to vw when that constant changes. Helper calls supply the
 * entries in written order, and the finished definition goes back to the caller by value.
 */
#include "levels/levels.h"

namespace game::levels {

using namespace game::layout;

// Two icecreams belong with the block runs: x 50 is 40 past the left run's 10, and vw - 120 is 30
// past the right run's vw - 150. Moving a run without its icecream changes that offset. XPos
// repeats the snake's x of 210 and needs the same edit.
LevelDefinition level18() {
  LevelDefinition d;
  d.background = "images/bg3.jpg";
  // Only 10 from the tree at vw - 80, and 50 from the right-hand icecream at vw - 120.
  d.exitPosition = {vw - 70, 100};
  // Lies between the stacked platforms: 18 less than the lower one's y of 200 and 72 more than the
  // upper one's 110. Changing either platform's y calls for a check of this value.
  d.playerStart = {cx, 182};
  d.timeTextColor = {0, 0.6, 1};

  // clang-format off
  d.layout = {
      ground("groundYellow.png", cx, 310),                                        // 1
      platform("yellow8.png", cx, 200),                                           // 2
      platform("yellow6.png", cx, 110),                                           // 3
      blockRunX(3, "block.png", vw - 150, 260),                                   // 4
      blockRunX(3, "block.png", 10, 260),                                         // 5
      tree("tree1.png", 90, 213),                                                 // 6
      tree("tree2.png", vw - 80, 213),                                            // 7
      sand("sand2.png", cx, 170),                                                 // 8
      sand("sand1.png", 240, 270),                                                // 9
      sign("right.png", 55, 1140).Mirrored(),                                     // 10
      barrel("barrel1.png", 330, 257),                                            // 11
      icecream("icecream1.png", 50, 265).Sensor(),                                // 12
      icecream("icecream1.png", vw - 120, 265).Sensor(),                          // 13
      icecream("icecream1.png", cx, 60).Sensor(),                                 // 14
      juice("juice.png", vw - 190, 160).Sensor(),                                 // 15
      juice("juice.png", 300, 250).Sensor(),                                      // 16
      cake("cake.png", 160, 160).Sensor(),                                        // 17
      spike("spike.png", 496, 265).Sensor(),                                      // 18
      spike("spike.png", 100, 265).Sensor(),                                      // 19
      monster("monsterJumping.png", 1310, 80).W(38).H(45).Mirrored().G(1.4),      // 20
      snake("snake.png", 210, 70).XPos(210),                                      // 21
      group(items),                                                               // 22
      group(monsters),                                                            // 23
      group(blocks),                                                              // 24
      group(snakes),                                                              // 25
      group(platforms),                                                           // 26
  };
  // clang-format on
  return d;
}

}  // namespace game::levels
