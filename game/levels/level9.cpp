/*
 * Describes a level whose bricks form a column instead of a row, with the right-hand platforms
 * measured back from cw. Objects are listed first and the five groups last, so scenery enters the
 * view ahead of platforms, blocks, items, monsters and snakes. The finished definition is returned
 * by value with default rule switches.
 */
#include "levels/levels.h"

namespace game::levels {

using namespace game::layout;

// The column in row 6 keeps x 160 and steps y by 36 from 120: the four bricks are at 156, 192, 228
// and 264. The cake of row 17 shares that x at y 110, 46 away from the first brick.
LevelDefinition level9() {
  LevelDefinition d;
  d.background = "images/bg1.jpg";
  // The exit follows cx, while the start below is a fixed point, so the distance between them
  // varies with the metrics.
  d.exitPosition = {cx, 130};
  // The position is that of the feet, so it has to be chosen against the platform of row 2 at 70,
  // 150.
  d.playerStart = {90, 132};
  d.timeTextColor = {0, 0.8, 1};

  // clang-format off
  d.layout = {
      platform("yellow4.png", cw, 200),                                           // 1
      platform("yellow4.png", 70, 150),                                           // 2
      platform("yellow8.png", cw - 44, 115),                                      // 3
      platform("yellow8.png", cw - 45, 300),                                      // 4
      platform("yellow8.png", 40, 300),                                           // 5
      blockRunY(4, "block.png", 160, 120),                                        // 6
      palm("palm1.png", 70, 225).Mirrored(),                                      // 7
      palm("palm3.png", 420, 225).Mirrored(),                                     // 8
      sand("sand1.png", 460, 275),                                                // 9
      sand("sand2.png", 500, 85),                                                 // 10
      sand("sand3.png", 60, 275),                                                 // 11
      sign("right.png", 40, 110),                                                 // 12
      barrel("barrel1.png", 525, 263),                                            // 13
      icecream("icecream1.png", cw - 30, 160).Sensor(),                           // 14
      icecream("icecream1.png", 60, 240).Sensor(),                                // 15
      juice("juice.png", 450, 250).Sensor(),                                      // 16
      cake("cake.png", 160, 110).Sensor(),                                        // 17
      cake("cake.png", 406, 70).Sensor(),                                         // 18
      monster("monsterJumping.png", 1160, 110).W(38).H(45).G(1.4),                // 19
      snake("snake.png", 410, 80).XPos(410),                                      // 20
      group(platforms),                                                           // 21
      group(blocks),                                                              // 22
      group(items),                                                               // 23
      group(monsters),                                                            // 24
      group(snakes),                                                              // 25
  };
  // clang-format on
  return d;
}

}  // namespace game::levels
