/*
 * Describes a level laid out around the content centre, with the exit, the start, the ground and
 * one platform all placed at cx. Rows carry chained notes that set optional fields on the entry
 * before it is copied into the layout. Five group rows close the list and bring platforms, blocks,
 * items, monsters and snakes into the view in that order.
 */
#include "levels/levels.h"

namespace game::levels {

using namespace game::layout;

// Six bricks from row 5 stand at x 192 to 372, in steps of 36, at the same y 200 as the platforms
// of rows 3 and 4.
LevelDefinition level8() {
  LevelDefinition d;
  d.background = "images/bg1.jpg";
  // Using cx keeps the exit above one another with the start when the metrics change; a plain
  // number would stay behind.
  d.exitPosition = {cx, 50};
  // Shares its x with the exit, so the two differ only in y, 286 against 50.
  d.playerStart = {cx, 286};
  d.timeTextColor = {0, 0.8, 1};

  // clang-format off
  d.layout = {
      ground("groundYellow.png", cx, 320),                                        // 1
      platform("yellow2.png", cx, 100),                                           // 2
      platform("yellow8.png", vw - 45, 200),                                      // 3
      platform("yellow8.png", 40, 200),                                           // 4
      blockRunX(6, "block.png", 156, 200),                                        // 5
      palm("palm1.png", 470, 125).Mirrored(),                                     // 6
      palm("palm3.png", 100, 125).Mirrored(),                                     // 7
      sand("sand1.png", 490, 180),                                                // 8
      sand("sand3.png", 60, 275),                                                 // 9
      sign("right.png", 40, 1165).Mirrored(),                                     // 10
      barrel("barrel1.png", 465, 268),                                            // 11
      barrel("barrel1.png", 505, 268),                                            // 12
      icecream("icecream1.png", cw - 50, 150).Sensor(),                           // 13
      icecream("icecream1.png", 50, 150).Sensor(),                                // 14
      juice("juice.png", 410, 260).Sensor(),                                      // 15
      cake("cake.png", 160, 260).Sensor(),                                        // 16
      monster("monsterJumping.png", 1160, 110).G(1.4),                            // 17
      snake("snake.png", 400, 160).XPos(400),                                     // 18
      snake("snake.png", 30, 160).XPos(30),                                       // 19
      group(platforms),                                                           // 20
      group(blocks),                                                              // 21
      group(items),                                                               // 22
      group(monsters),                                                            // 23
      group(snakes),                                                              // 24
  };
  // clang-format on
  return d;
}

}  // namespace game::levels
