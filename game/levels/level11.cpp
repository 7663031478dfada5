/*
 * Returns one level's definition, its table laying two upright runs of bricks between a left and a
 * right platform. Places written with cx and cw follow the screen's measures, while plain numbers
 * stay where they are. Of the items, the icecreams bring just the pickup effect and sound; the
 * cake and the juice also change the player's size.
 */
#include "levels/levels.h"

namespace game::levels {

using namespace game::layout;

// Both blockRunY rows count their bricks from one step past the given y: 140 + dy, 140 + 2·dy and
// 140 + 3·dy. The cake shares x 425 with the second run but is a row of its own, so moving that
// run leaves the cake behind.
LevelDefinition level11() {
  // The snake row gives 220 twice, as its x and as its xPos tag; a change to one does not carry
  // over to the other.
  LevelDefinition d;
  d.background = "images/bg3.jpg";
  d.exitPosition = {cx, 80};
  d.playerStart = {60, 82};
  d.timeTextColor = {0, 0.6, 1};

  // clang-format off
  d.layout = {
      ground("groundYellow.png", cx, 300),                                        // 1
      platform("yellow7.png", 285, 200),                                          // 2
      platform("yellow2.png", cw - 70, 100),                                      // 3
      platform("yellow2.png", 70, 100),                                           // 4
      blockRunY(3, "block.png", 145, 140),                                        // 5
      blockRunY(3, "block.png", 425, 140),                                        // 6
      palm("palm4.png", 60, 210),                                                 // 7
      palm("palm2.png", 520, 205),                                                // 8
      sand("sand1.png", 250, 175),                                                // 9
      sand("sand2.png", 340, 253),                                                // 10
      sign("right.png", 1140, 110),                                               // 11
      barrel("barrel1.png", 1435, 237),                                           // 12
      icecream("icecream1.png", 500, 60).Sensor(),                                // 13
      icecream("icecream1.png", 280, 245).Sensor(),                               // 14
      icecream("icecream1.png", 200, 245).Sensor(),                               // 15
      juice("juice.png", 360, 245).Sensor(),                                      // 16
      cake("cake.png", 425, 125).Sensor(),                                        // 17
      monster("monsterJumping.png", 500, 240).W(38).H(45).G(1.4),                 // 18
      snake("snake.png", 220, 160).XPos(220),                                     // 19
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
