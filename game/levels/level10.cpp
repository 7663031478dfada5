/*
 * Returns one level's definition, whose table sets both size items among runs of bricks. Eating
 * the cake makes the player big, and blockRule breaks a brick only for a big player; eating the
 * juice makes the player small and so ends the breaking until a cake is eaten. A touch of the
 * monster or the snake ends the play.
 */
#include "levels/levels.h"

namespace game::levels {

using namespace game::layout;

// A blockRunX entry is one table row but stands for three bricks, the i-th at x + i·dx with i from
// 1. The x given is therefore one step before the first brick: the run at 240 has its bricks at
// 240 + dx, 240 + 2·dx and 240 + 3·dx.
LevelDefinition level10() {
  // Fields not set below keep the values LevelDefinition gives them, such as headMargin, which
  // blockRule reads for a hit from below.
  LevelDefinition d;
  d.background = "images/bg1.jpg";
  d.exitPosition = {180, 120};
  d.playerStart = {30, 102};
  d.timeTextColor = {0, 0.8, 1};

  // clang-format off
  d.layout = {
      platform("yellow72.png", 70, 290),                                          // 1
      platform("yellow72.png", cw - 70, 290),                                     // 2
      blockRunX(3, "block.png", vw - 100, 170),                                   // 3
      blockRunX(3, "block.png", 240, 120),                                        // 4
      blockRunX(3, "block.png", -60, 120),                                        // 5
      palm("palm1.png", 140, 200),                                                // 6
      palm("palm3.png", 50, 200).Mirrored(),                                      // 7
      palm("palm3.png", 420, 200),                                                // 8
      sand("sand1.png", 460, 375),                                                // 9
      sand("sand2.png", 540, 243),                                                // 10
      sand("sand3.png", 60, 275),                                                 // 11
      sign("right.png", 1140, 110),                                               // 12
      barrel("barrel1.png", 1435, 237),                                           // 13
      icecream("icecream1.png", 70, 230).Sensor(),                                // 14
      juice("juice.png", 480, 225).Sensor(),                                      // 15
      cake("cake.png", 406, 70).Sensor(),                                         // 16
      monster("monsterJumping.png", vw - 25, 110).W(38).H(45).G(1.4),             // 17
      snake("snake.png", 20, 230).XPos(20),                                       // 18
      group(platforms),                                                           // 19
      group(blocks),                                                              // 20
      group(items),                                                               // 21
      group(monsters),                                                            // 22
      group(snakes),                                                              // 23
  };
  // clang-format on
  return d;
}

}  // namespace game::levels
