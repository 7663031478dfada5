/*
 * Sets up a level with two tiers of platforms, at y 150 and y 310, a row of three blocks between
 * the upper ones and two hints of help by picture and sign. Player start and exit are on different
 * tiers. The definition is filled locally and returned by value, and there are no monster, snake
 * or spike entries in its list.
 */
#include "levels/levels.h"

namespace game::levels {

using namespace game::layout;

// Group entries sit in the middle of this list, after the platforms but before the blocks,
// icecreams and cake. The three blocks are separate rows at x 460, 426 and 390 because each has
// its own Density and Friction calls; a change to one does not reach the others, so edit all three
// to keep them alike.
LevelDefinition level2() {
  LevelDefinition d;
  d.background = "images/bg1.jpg";
  // The y of 215 is 65 more than the upper platforms' 150 and 95 less than the lower platforms'
  // 310.
  d.exitPosition = {140, 215};
  // Starts on the upper tier: 18 less than the platforms' y of 150, and 45 to the right of the
  // nearer barrel at x 175.
  d.playerStart = {220, 132};
  d.timeTextColor = {0, 0.8, 1};

  // clang-format off
  d.layout = {
      hint("cakeHelp.png", cx, 220).Head(),                                       // 1
      palm("palm1.png", 240, 70).Mirrored(),                                      // 2
      palm("palm1.png", 100, 70),                                                 // 3
      tree("tree1.png", 170, 75),                                                 // 4
      palm("palm1.png", 0, 215).Mirrored(),                                       // 5
      platform("yellow72.png", 50, 310),                                          // 6
      platform("yellow72.png", cw - 60, 310),                                     // 7
      platform("yellowLong.png", 90, 150),                                        // 8
      platform("yellow7.png", 600, 150),                                          // 9
      group(platforms),                                                           // 10
      group(blocks),                                                              // 11
      group(items),                                                               // 12
      sand("sand3.png", 270, 124),                                                // 13
      sand("sand3.png", 70, 124),                                                 // 14
      sand("sand1.png", 470, 267),                                                // 15
      sand("sand1.png", 530, 125).W(90),                                          // 16
      sign("right.png", 490, 250),                                                // 17
      barrel("barrel1.png", 130, 115),                                            // 18
      barrel("barrel1.png", 175, 115),                                            // 19
      block("block.png", 460, 150).Density(0.1).Friction(0.1),                    // 20
      block("block.png", 426, 150).Density(0.1).Friction(0.1),                    // 21
      block("block.png", 390, 150).Density(0.1).Friction(0.1),                    // 22
      icecream("icecream1.png", 430, 240),                                        // 23
      icecream("icecream1.png", 60, 240),                                         // 24
      cake("cake.png", 430, 50),                                                  // 25
  };
  // clang-format on
  return d;
}

}  // namespace game::levels
