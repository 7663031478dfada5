/*
 * Fills in one level's definition as data and returns it by value: background, exit, start, time
 * colour and object table. Nothing is put on screen here; the table's entries become objects when
 * makeLayoutObject is given them. The numbers beside the rows count from 1, as ObjectBuild::row
 * does, so a row inserted in the middle shifts the number a build error names for those after it.
 */
#include "levels/levels.h"

namespace game::levels {

using namespace game::layout;

LevelDefinition level1() {
  // A monster or snake added to this table needs its group row too, since makeLayoutObject throws
  // for a kind whose group the level does not make.
  LevelDefinition d;
  d.background = "images/bg1.jpg";
  // On a win exitRule glides the player to the exit's x, and to half the player's unscaled frame
  // height below the exit's y.
  d.exitPosition = {280, 140};
  d.playerStart = {350, 275};
  d.timeTextColor = {0, 0.8, 1};

  // clang-format off
  d.layout = {
      hint("collect.png", cx, 50).Head(),                                         // 1
      hint("goToExit.png", cx, 50).Hidden().Head(),                               // 2
      group(platforms),                                                           // 3
      group(blocks),                                                              // 4
      group(items),                                                               // 5
      ground("groundYellow.png", cx - 100, 310).W(1000),                          // 6
      platform("yellow6.png", 10, 150),                                           // 7
      platform("yellow3.png", 280, 215),                                          // 8
      platform("yellow32.png", 460, 180),                                         // 9
      tree("tree1.png", 410, 213),                                                // 10
      palm("palm1.png", 100, 213),                                                // 11
      sand("sand3.png", 430, 264),                                                // 12
      sand("sand3.png", 10, 264),                                                 // 13
      sand("sand1.png", cx - 5, 190).W(90),                                       // 14
      sign("up.png", 190, 250),                                                   // 15
      barrel("barrel1.png", 470, 257),                                            // 16
      barrel("barrel1.png", 515, 257),                                            // 17
      block("block.png", 1300, 250).Density(0.1).Friction(0.1),                   // 18
      icecream("icecream1.png", 280, 150),                                        // 19
      icecream("icecream1.png", 50, 100),                                         // 20
      juice("juice.png", 460, 110),                                               // 21
  };
  // clang-format on
  return d;
}

}  // namespace game::levels
