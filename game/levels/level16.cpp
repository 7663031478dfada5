/*
 * Produces a level with two yellow72.png platforms at y 140, a five-block run between their x
 * positions and a second run of three blocks at y 258 among spikes. The helper calls in the list
 * create the entries, and chained calls such as Sensor or W adjust an entry before it goes into
 * the list. Nothing is cached here, so calling again builds a new definition.
 */
#include "levels/levels.h"

namespace game::levels {

using namespace game::layout;

// Spikes carry the Sensor call here just as the icecream and cake do, so a spike added without it
// would be set up differently from its neighbours. The groups close the list in the order items,
// monsters, blocks, snakes, platforms.
LevelDefinition level16() {
  LevelDefinition d;
  d.background = "images/bg3.jpg";
  // Its y is 80 more than that of the right-hand platform at (490, 140) and 90 less than the
  // ground's, which puts it between the two.
  d.exitPosition = {460, 220};
  // The y is 17 less than the upper block run's 122 and 35 less than the platforms' 140.
  d.playerStart = {380, 105};
  d.timeTextColor = {0, 0.6, 1};

  // clang-format off
  d.layout = {
      ground("groundYellow.png", cx, 310),                                        // 1
      platform("yellow72.png", 60, 140),                                          // 2
      platform("yellow72.png", 490, 140),                                         // 3
      blockRunX(5, "block.png", 167, 122),                                        // 4
      blockRunX(3, "block.png", 210, 258),                                        // 5
      palm("palm2.png", 280, 213),                                                // 6
      sand("sand2.png", 100, 262),                                                // 7
      sand("sand1.png", 300, 270),                                                // 8
      sign("right.png", 1535, 250),                                               // 9
      barrel("barrel1.png", 540, 257),                                            // 10
      icecream("icecream1.png", 40, 80).Sensor(),                                 // 11
      icecream("icecream1.png", 70, 240).Sensor(),                                // 12
      icecream("icecream1.png", 130, 240).Sensor(),                               // 13
      cake("cake.png", cx - 5, 70).Sensor(),                                      // 14
      spike("spike.png", 160, 85).Sensor(),                                       // 15
      spike("spike.png", 243, 262).Sensor(),                                      // 16
      spike("spike.png", 285, 262).Sensor(),                                      // 17
      spike("spike.png", 323, 262).Sensor(),                                      // 18
      monster("monsterJumping.png", vw - 90, 80).W(38).H(45).G(1.4),              // 19
      snake("snake.png", 30, 80).XPos(30),                                        // 20
      group(items),                                                               // 21
      group(monsters),                                                            // 22
      group(blocks),                                                              // 23
      group(snakes),                                                              // 24
      group(platforms),                                                           // 25
  };
  // clang-format on
  return d;
}

}  // namespace game::levels
