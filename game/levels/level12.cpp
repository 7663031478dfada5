/*
 * Builds the data for one level: a background image, an exit point, a player start, a time text
 * colour and an ordered list of layout entries. The entries come from game::layout helpers, some
 * of them adjusted by chained calls before they are stored. The function keeps no state of its own
 * between calls and returns the finished definition by value.
 */
#include "levels/levels.h"

namespace game::levels {

using namespace game::layout;

// The layout helpers are not given d, so moving the exit or the start leaves the scenery where it
// is. A braced list is evaluated left to right, which puts the five group entries after the placed
// pieces.
LevelDefinition level12() {
  LevelDefinition d;
  d.background = "images/bg3.jpg";
  // Sits in a gap between spikes: the one at vw - 180 is 70 to the left and the one at vw - 60 is
  // 50 to the right. Move those rows along with it to keep the gap.
  d.exitPosition = {vw - 110, 150};
  // Same x as the yellow2.png platform, with a y 18 less than the platform's 120.
  d.playerStart = {60, 102};
  d.timeTextColor = {0, 0.6, 1};

  // clang-format off
  d.layout = {
      ground("groundYellow.png", cx, 310),                                        // 1
      platform("yellow3.png", cw - 195, 200),                                     // 2
      platform("yellow3.png", cw - 30, 200),                                      // 3
      platform("yellow2.png", 60, 120),                                           // 4
      blockRunY(2, "block.png", 130, 140),                                        // 5
      palm("palm2.png", 230, 215),                                                // 6
      sand("sand1.png", 230, 270),                                                // 7
      sign("right.png", 1140, 110),                                               // 8
      barrel("barrel1.png", 520, 257),                                            // 9
      barrel("barrel1.png", 390, 257),                                            // 10
      icecream("icecream1.png", 450, 250).Sensor(),                               // 11
      icecream("icecream1.png", 140, 260).Sensor(),                               // 12
      juice("juice.png", 280, 252).Sensor(),                                      // 13
      cake("cake.png", 130, 130).Sensor(),                                        // 14
      spike("spike.png", 40, 260),                                                // 15
      spike("spike.png", 70, 260),                                                // 16
      spike("spike.png", 310, 260),                                               // 17
      spike("spike.png", vw - 180, 165),                                          // 18
      spike("spike.png", vw - 60, 165),                                           // 19
      spike("spike.png", vw - 30, 165),                                           // 20
      monster("monsterJumping.png", 1500, 240).W(38).H(45).G(1.4),                // 21
      snake("snake.png", 120, 220).XPos(120),                                     // 22
      group(platforms),                                                           // 23
      group(blocks),                                                              // 24
      group(items),                                                               // 25
      group(monsters),                                                            // 26
      group(snakes),                                                              // 27
  };
  // clang-format on
  return d;
}

}  // namespace game::levels
