/*
 * Assembles a level in which block runs and one single block form two structures, at x 10 and x
 * 270, with the exit by the second and the start at the far side. The coordinates of those runs
 * interlock, so one piece can't be moved alone without opening or overlapping a joint. The result
 * is a local definition returned by value, with its layout entries in the order written.
 */
#include "levels/levels.h"

namespace game::levels {

using namespace game::layout;

// Neighbouring block coordinates step by 36. From the run at x 270, one column is at 306, the
// single block at 342 and the other column at 378; the block's y of 148 is likewise 112 + 36. The
// left structure follows the same step, with columns at 46 and 118 against a run at x 10.
LevelDefinition level15() {
  LevelDefinition d;
  d.background = "images/bg3.jpg";
  // Lies 22 to the right of the column at (378, 112), with a y 22 less, and 20 to the right of the
  // cake. Shifting the second structure means shifting this too.
  d.exitPosition = {400, 90};
  // The y falls between the platform at 212 and the ground at 310, 63 past the first and 35 short
  // of the second.
  d.playerStart = {vw - 110, 275};
  d.timeTextColor = {0, 0.6, 1};

  // clang-format off
  d.layout = {
      ground("groundYellow.png", cx, 310),                                        // 1
      platform("yellow2.png", vw - 100, 212),                                     // 2
      group(platforms),                                                           // 3
      blockRunX(3, "block.png", 10, 190),                                         // 4
      blockRunX(3, "block.png", 10, 82),                                          // 5
      blockRunY(2, "block.png", 46, 82),                                          // 6
      blockRunY(2, "block.png", 118, 82),                                         // 7
      blockRunX(3, "block.png", 270, 220),                                        // 8
      blockRunY(3, "block.png", 306, 112),                                        // 9
      blockRunY(2, "block.png", 378, 112),                                        // 10
      block("block.png", 342, 148),                                               // 11
      palm("palm1.png", 280, 213),                                                // 12
      sand("sand1.png", 100, 270),                                                // 13
      sand("sand1.png", 300, 270),                                                // 14
      sign("right.png", vw - 60, 250),                                            // 15
      barrel("barrel1.png", 140, 257),                                            // 16
      barrel("barrel1.png", 180, 257),                                            // 17
      icecream("icecream1.png", 80, 120).Sensor(),                                // 18
      icecream("icecream1.png", 340, 190).Sensor(),                               // 19
      juice("juice.png", 190, 230).Sensor(),                                      // 20
      cake("cake.png", 380, 80).Sensor(),                                         // 21
      spike("spike.png", 1300, 120),                                              // 22
      monster("monsterJumping.png", 1475, 130).W(38).H(45).G(1.4),                // 23
      snake("snake.png", 1180, 110).XPos(1180),                                   // 24
      group(blocks),                                                              // 25
      group(items),                                                               // 26
      group(monsters),                                                            // 27
      group(snakes),                                                              // 28
  };
  // clang-format on
  return d;
}

}  // namespace game::levels
