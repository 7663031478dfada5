/*
 * Describes a level laid out around three yellow2.png platforms at y 155, each paired with two
 * spikes, and a run of seventeen blocks at y 190. Scalar settings are filled in first, then the
 * layout list is built from game::layout helper calls and their chained adjustments. The two parts
 * do not refer to each other, so alignment between start, exit and scenery rests on the numbers
 * alone.
 */
#include "levels/levels.h"

namespace game::levels {

using namespace game::layout;

// The spikes of a pair are 30 apart. At x 15 and 45 they centre on the platform at 30, and at cw -
// 15 and cw - 45 on the one at cw - 30. The middle pair is worked out from vw / 2 while its
// platform uses cx, so a change to one expression does not carry over to the other.
LevelDefinition level14() {
  LevelDefinition d;
  d.background = "images/bg3.jpg";
  // Uses the same vw base as the cake at vw - 120 and the monster at vw - 115, so the exit stays
  // 60 and 65 to their left if vw changes.
  d.exitPosition = {vw - 180, 90};
  // Shares cx with the ground and the middle platform. Its y is 35 less than the ground's 310 and
  // 85 more than the block run's 190.
  d.playerStart = {cx, 275};
  d.timeTextColor = {0, 0.6, 1};

  // clang-format off
  d.layout = {
      ground("groundYellow.png", cx, 310),                                        // 1
      platform("yellow2.png", cx, 155),                                           // 2
      platform("yellow2.png", 30, 155),                                           // 3
      platform("yellow2.png", cw - 30, 155),                                      // 4
      group(platforms),                                                           // 5
      blockRunX(17, "block.png", -20, 190),                                       // 6
      palm("palm3.png", 1480, 218),                                               // 7
      tree("tree1.png", 90, 1214),                                                // 8
      sand("sand1.png", 100, 270),                                                // 9
      sand("sand1.png", 450, 270),                                                // 10
      sign("right.png", 1140, 110),                                               // 11
      barrel("barrel1.png", 1520, 257),                                           // 12
      barrel("barrel1.png", 1390, 257),                                           // 13
      icecream("icecream1.png", cx + 80, 150).Sensor(),                           // 14
      icecream("icecream1.png", 140, 150).Sensor(),                               // 15
      juice("juice.png", 90, 250).Sensor(),                                       // 16
      cake("cake.png", vw - 120, 250).Sensor(),                                   // 17
      spike("spike.png", vw / 2 - 25, 120),                                       // 18
      spike("spike.png", vw / 2 + 5, 120),                                        // 19
      spike("spike.png", 15, 120),                                                // 20
      spike("spike.png", 45, 120),                                                // 21
      spike("spike.png", cw - 15, 120),                                           // 22
      spike("spike.png", cw - 45, 120),                                           // 23
      monster("monsterJumping.png", vw - 115, 130).W(38).H(45).G(1.4),            // 24
      monster("monsterJumping.png", 95, 130).W(38).H(45).G(1.4).Mirrored(),       // 25
      snake("snake.png", 1180, 110).XPos(1180),                                   // 26
      group(blocks),                                                              // 27
      group(items),                                                               // 28
      group(monsters),                                                            // 29
      group(snakes),                                                              // 30
  };
  // clang-format on
  return d;
}

}  // namespace game::levels
