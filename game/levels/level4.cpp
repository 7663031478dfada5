/*
 * Returns a level with a platform at each side, a five-block run between them at the same y of
 * 160, and two monsters at y 115. Four group entries open the list, ahead of the pieces
 * themselves. Chained calls set the size and G value of each monster, and the whole definition is
 * a local object returned by value.
 */
#include "levels/levels.h"

namespace game::levels {

using namespace game::layout;

// Both monster rows spell out W, H and G in full, so tuning one leaves the other as it was. Their
// x values, 160 and 400, lie on either side of the exit and cake at x 290.
LevelDefinition level4() {
  LevelDefinition d;
  d.background = "images/bg1.jpg";
  // Directly in line with the cake, which has the same x and a y 180 less. The block run at y 160
  // comes between them.
  d.exitPosition = {290, 225};
  // Placed 15 to the right of the left platform's x, with a y 18 less than its 160.
  d.playerStart = {70, 142};
  d.timeTextColor = {0, 0.8, 1};

  // clang-format off
  d.layout = {
      group(platforms),                                                           // 1
      group(blocks),                                                              // 2
      group(items),                                                               // 3
      group(monsters),                                                            // 4
      ground("groundYellow.png", cx - 100, 310).W(1000),                          // 5
      platform("yellow8.png", 55, 160),                                           // 6
      platform("yellow8.png", 520, 160),                                          // 7
      blockRunX(5, "block.png", 180, 160),                                        // 8
      palm("palm1.png", 450, 213),                                                // 9
      sand("sand3.png", 520, 135),                                                // 10
      sand("sand1.png", 60, 135),                                                 // 11
      sand("sand1.png", 450, 268),                                                // 12
      sand("sand3.png", 120, 264),                                                // 13
      sign("right.png", 45, 117).Mirrored(),                                      // 14
      barrel("barrel1.png", 50, 257),                                             // 15
      barrel("barrel1.png", 95, 257),                                             // 16
      icecream("icecream1.png", 500, 110),                                        // 17
      icecream("icecream1.png", 75, 220),                                         // 18
      cake("cake.png", 290, 45),                                                  // 19
      hint("dontTouch.png", cx, 220),                                             // 20
      monster("monsterJumping.png", 160, 115).W(38).H(45).G(1.7),                 // 21
      monster("monsterJumping.png", 400, 115).W(38).H(45).G(1.7),                 // 22
  };
  // clang-format on
  return d;
}

}  // namespace game::levels
