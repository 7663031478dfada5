/*
 * Builds an early level from a widened ground, two platforms, a seven-block run, two walls and a
 * few items, plus two hints. The group entries are listed near the front here, before the pieces,
 * rather than at the end. The caller gets a local definition by value, and the items are stored
 * without the Sensor call.
 */
#include "levels/levels.h"

namespace game::levels {

using namespace game::layout;

// One wall and the block run both start from x 305, at y 100 and 190, so they should be shifted
// together. The ground is offset to cx - 100 and given an explicit W of 1000; altering one changes
// where its ends fall.
LevelDefinition level3() {
  LevelDefinition d;
  d.background = "images/bg1.jpg";
  // The hidden arrow hint is created at (490, 70), 30 to the right of this point and 20 less in y.
  // It has its own coordinates and will not follow the exit.
  d.exitPosition = {460, 90};
  // The y is 35 less than the ground's 310.
  d.playerStart = {100, 275};
  d.timeTextColor = {0, 0.8, 1};

  // clang-format off
  d.layout = {
      hint("smallArrow.png", 490, 70).Hidden().Head(),                            // 1, moves from creation on
      group(platforms),                                                           // 2
      group(blocks),                                                              // 3
      group(items),                                                               // 4
      ground("groundYellow.png", cx - 100, 310).W(1000),                          // 5
      platform("yellow6.png", -30, 150),                                          // 6
      platform("yellow2.png", 180, 215),                                          // 7
      blockRunX(7, "block.png", 305, 190),                                        // 8
      wall("blockYellow6.jpg", 305, 100),                                         // 9
      wall("blockYellow6.jpg", -10, 24),                                          // 10
      palm("palm1.png", 50, 213),                                                 // 11
      sand("sand3.png", 520, 265),                                                // 12
      sand("sand1.png", 280, 270),                                                // 13
      sand("sand3.png", 100, 265),                                                // 14
      barrel("barrel1.png", 250, 257),                                            // 15
      barrel("barrel1.png", 295, 257),                                            // 16
      icecream("icecream1.png", 180, 180),                                        // 17
      juice("juice.png", 460, 240),                                               // 18
      cake("cake.png", 40, 105),                                                  // 19
      hint("icecreamHelp.png", cx, 60),                                           // 20
  };
  // clang-format on
  return d;
}

}  // namespace game::levels
