/*
 * Returns a level whose two yellow7.png platforms and run of seven blocks share y 150, with the
 * start at the left platform and the exit at a larger y. The pieces are made by game::layout
 * helpers in list order and stored in a local definition, which is handed back by value. Positions
 * are plain numbers or offsets from shared layout constants, so related pieces have to be edited
 * together.
 */
#include "levels/levels.h"

namespace game::levels {

using namespace game::layout;

// Here group(platforms) comes directly after the two platforms and ahead of the block run, while
// the other four groups close the list. The snake gets 150 both as its x and through XPos, so
// moving it means editing both numbers if they are to stay equal.
LevelDefinition level13() {
  LevelDefinition d;
  d.background = "images/bg3.jpg";
  // The y is 70 more than the block run's 150 and 90 less than the ground's 310. The nearest
  // spike, at x 300, is 70 to the right.
  d.exitPosition = {230, 220};
  // The left platform is at (35, 150), so this is 25 to its right with a y 18 less.
  d.playerStart = {60, 132};
  d.timeTextColor = {0, 0.6, 1};

  // clang-format off
  d.layout = {
      ground("groundYellow.png", cx, 310),                                        // 1
      platform("yellow7.png", cw - 50, 150),                                      // 2
      platform("yellow7.png", 35, 150),                                           // 3
      group(platforms),                                                           // 4
      blockRunX(7, "block.png", 130, 150),                                        // 5
      palm("palm3.png", 480, 218),                                                // 6
      tree("tree1.png", 90, 214),                                                 // 7
      sand("sand1.png", 100, 270),                                                // 8
      sand("sand1.png", 450, 270),                                                // 9
      sign("right.png", 1140, 110),                                               // 10
      barrel("barrel1.png", 1520, 257),                                           // 11
      barrel("barrel1.png", 1390, 257),                                           // 12
      icecream("icecream1.png", cx, 50).Sensor(),                                 // 13
      icecream("icecream1.png", 140, 250).Sensor(),                               // 14
      icecream("icecream1.png", vw - 30, 110).Sensor(),                           // 15
      juice("juice.png", vw - 80, 252).Sensor(),                                  // 16
      cake("cake.png", vw - 150, 110).Sensor(),                                   // 17
      spike("spike.png", 300, 260),                                               // 18
      spike("spike.png", 60, 260),                                                // 19
      monster("monsterJumping.png", vw - 90, 110).W(38).H(45).G(1.4),             // 20
      snake("snake.png", 150, 110).XPos(150).G(2),                                // 21
      group(blocks),                                                              // 22
      group(items),                                                               // 23
      group(monsters),                                                            // 24
      group(snakes),                                                              // 25
  };
  // clang-format on
  return d;
}

}  // namespace game::levels
