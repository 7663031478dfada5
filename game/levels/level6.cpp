/*
 * Fills a level definition field by field and returns it by value, with the rule switches left at
 * their defaults. The layout mixes objects, one run of bricks and five group rows. The groups
 * enter the view as items, platforms, blocks, monsters, snakes, so moving a group row changes that
 * order without touching the objects in it.
 */
#include "levels/levels.h"

namespace game::levels {

using namespace game::layout;

// Row 5 is one entry that stands for three bricks. Counting starts at 1, so from 70 they land at x
// 106, 142 and 178, and none sits at 70 itself.
LevelDefinition level6() {
  LevelDefinition d;
  d.background = "images/bg1.jpg";
  // Both coordinates are free of metrics, as are those of all rows in this layout, so the level
  // keeps its numbers on every device.
  d.exitPosition = {300, 60};
  d.playerStart = {180, 264};
  d.timeTextColor = {0, 0.8, 1};

  // clang-format off
  d.layout = {
      platform("yellow72.png", 480, 300),                                         // 1
      platform("yellow72.png", 90, 300),                                          // 2
      platform("yellow2.png", 475, 180),                                          // 3
      platform("yellowLong.png", 80, 130),                                        // 4
      blockRunX(3, "block.png", 70, 95),                                          // 5
      palm("palm1.png", 120, 205).Mirrored(),                                     // 6
      tree("tree1.png", 390, 205),                                                // 7
      sand("sand1.png", 140, 285),                                                // 8
      sand("sand1.png", 420, 260),                                                // 9
      sign("right.png", 1140, 165).Mirrored(),                                    // 10
      barrel("barrel1.png", 475, 145),                                            // 11
      barrel("barrel1.png", 50, 95),                                              // 12
      icecream("icecream1.png", 280, 170),                                        // 13
      icecream("icecream1.png", 140, 100).Sensor(),                               // 14
      juice("juice.png", 90, 230),                                                // 15
      cake("cake.png", 295, 65),                                                  // 16
      monster("monsterJumping.png", 1460, 250).G(1.7),                            // 17
      snake("snake.png", 390, 245).XPos(390),                                     // 18
      group(items),                                                               // 19
      group(platforms),                                                           // 20
      group(blocks),                                                              // 21
      group(monsters),                                                            // 22
      group(snakes),                                                              // 23
  };
  // clang-format on
  return d;
}

}  // namespace game::levels
