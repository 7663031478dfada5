/*
 * Gives a level where start, exit, ground and both platforms share the x value cx, and a run of
 * thirteen blocks at y 258 holds a mix of icecreams and spikes. Getting from start to exit is a
 * matter of y alone on paper, with the lower platform in between. The list is built from
 * game::layout helpers and returned inside a local definition by value.
 */
#include "levels/levels.h"

namespace game::levels {

using namespace game::layout;

// Icecreams at x 220, 320 and 450 and spikes at 100, 390 and 496 all use y 265, 7 more than the
// block run's 258. They go with that run, so a change to its y should be applied to these six rows
// as well.
LevelDefinition level20() {
  LevelDefinition d;
  d.background = "images/bg3.jpg";
  // Same x as the start, with a y 68 greater. It is 8 less than the block run's y of 258, so the
  // two need to change together.
  d.exitPosition = {cx, 250};
  // The platform at (cx, 200) lies between this point and the exit at y 250; the start is 18 less
  // than the platform's y.
  d.playerStart = {cx, 182};
  d.timeTextColor = {0, 0.6, 1};

  // clang-format off
  d.layout = {
      ground("groundYellow.png", cx, 310),                                        // 1
      platform("yellow3.png", cx, 200),                                           // 2
      platform("yellow2.png", cx, 110),                                           // 3
      blockRunX(13, "block.png", 10, 258),                                        // 4
      palm("palm1.png", 90, 213),                                                 // 5
      palm("palm4.png", 512, 223),                                                // 6
      sand("sand2.png", cx, 170),                                                 // 7
      sand("sand1.png", 240, 270),                                                // 8
      sign("right.png", 55, 1140).Mirrored(),                                     // 9
      barrel("barrel1.png", 1330, 257),                                           // 10
      icecream("icecream1.png", 220, 265).Sensor(),                               // 11
      icecream("icecream1.png", 320, 265).Sensor(),                               // 12
      icecream("icecream1.png", 450, 265).Sensor(),                               // 13
      icecream("icecream1.png", cx, 20).Sensor(),                                 // 14
      juice("juice.png", 410, 160).Sensor(),                                      // 15
      cake("cake.png", 160, 160).Sensor(),                                        // 16
      spike("spike.png", 496, 265).Sensor(),                                      // 17
      spike("spike.png", 390, 265).Sensor(),                                      // 18
      spike("spike.png", 100, 265).Sensor(),                                      // 19
      monster("monsterJumping.png", 1310, 80).W(38).H(45).Mirrored().G(1.4),      // 20
      snake("snake.png", 1210, 70).XPos(2110),                                    // 21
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
