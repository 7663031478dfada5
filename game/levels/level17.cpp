/*
 * Defines a level that swaps the usual heights: the ground piece is at y 130 and a yellow72.png
 * platform at y 310. Four block columns of three stand at x 59, 95, 230 and 350, and the start and
 * exit lie on different sides of the last one. The function fills a local definition, lists the
 * entries through game::layout helpers and returns it by value.
 */
#include "levels/levels.h"

namespace game::levels {

using namespace game::layout;

// The columns at x 59 and 95 are 36 apart, and the spike at (95, 290) shares its x with the
// second, so those rows should move as a set. Groups come last, after the pieces have been listed.
LevelDefinition level17() {
  LevelDefinition d;
  d.background = "images/bg3.jpg";
  // Stands 60 to the right of the cake and 10 to the left of the column at x 230, whose y of 240
  // is 70 more.
  d.exitPosition = {220, 170};
  // Measured against the platform at y 310, not the ground: 310 - 274 leaves 36. Spikes wait 40
  // and 70 to the right, at x 530 and 560, so a small move in x reaches them.
  d.playerStart = {490, 274};
  d.timeTextColor = {0, 0.6, 1};

  // clang-format off
  d.layout = {
      platform("yellow72.png", 580, 310),                                         // 1
      platform("yellow2.png", 60, 180),                                           // 2
      ground("groundYellow.png", 600, 130),                                       // 3
      blockRunY(3, "block.png", 350, 260),                                        // 4
      blockRunY(3, "block.png", 230, 240),                                        // 5
      blockRunY(3, "block.png", 95, 240),                                         // 6
      blockRunY(3, "block.png", 59, 240),                                         // 7
      palm("palm2.png", 1280, 213),                                               // 8
      sand("sand2.png", 420, 85),                                                 // 9
      sign("right.png", 60, 140).Mirrored(),                                      // 10
      barrel("barrel1.png", 1530, 257),                                           // 11
      icecream("icecream1.png", 230, 235).Sensor(),                               // 12
      icecream("icecream1.png", vw - 40, 70).Sensor(),                            // 13
      juice("juice.png", 410, 200).Sensor(),                                      // 14
      juice("juice.png", 55, 220).Sensor(),                                       // 15
      cake("cake.png", 160, 180).Sensor(),                                        // 16
      spike("spike.png", 560, 270).Sensor(),                                      // 17
      spike("spike.png", 530, 260).Sensor(),                                      // 18
      spike("spike.png", 95, 290).Sensor(),                                       // 19
      monster("monsterJumping.png", 310, 80).W(38).H(45).Mirrored().G(1.4),       // 20
      snake("snake.png", vw - 150, 75),                                           // 21, xPos: its x, vw - 150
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
