/*
 * Builds one level as plain data: the parameters come first, then a layout list in which the order
 * of rows matters. The row makers stamp each object with the group its kind implies, while a group
 * row marks where that whole group enters the view. Scenery in rows 6 to 11 belongs to no group
 * and comes ahead of the four group rows, so it enters the view before them.
 */
#include "levels/levels.h"

namespace game::levels {

using namespace game::layout;

// The rule switches are left untouched, so the LevelRules defaults apply. Row 18 inserts the
// blocks group although no row here makes a block.
LevelDefinition level5() {
  LevelDefinition d;
  d.background = "images/bg1.jpg";
  // Plain numbers become constant Expr values. Among the rows only the juice follows a metric: vw
  // - 30 gives 450 when vw is 480.
  d.exitPosition = {370, 170};
  d.playerStart = {180, 250};
  d.timeTextColor = {0, 0.8, 1};

  // clang-format off
  d.layout = {
      platform("yellow25.png", 35, 280),                                          // 1
      platform("yellow25.png", -35, 280),                                         // 2
      platform("yellow35.png", 210, 340),                                         // 3
      platform("yellow25.png", 360, 340),                                         // 4
      platform("yellow35.png", 530, 280),                                         // 5
      palm("palm1.png", 520, 130).Mirrored(),                                     // 6
      tree("tree1.png", 210, 190),                                                // 7
      sand("sand1.png", 540, 185),                                                // 8
      sand("sand1.png", 210, 245),                                                // 9
      sign("right.png", 40, 165).Mirrored(),                                      // 10
      barrel("barrel1.png", 190, 230),                                            // 11
      icecream("icecream1.png", 235, 220),                                        // 12
      icecream("icecream1.png", 40, 90),                                          // 13
      juice("juice.png", vw - 30, 160),                                           // 14
      cake("cake.png", 360, 220),                                                 // 15
      monster("monsterJumping.png", 1160, 110).W(38).H(45).G(1.7),                // 16
      group(platforms),                                                           // 17
      group(blocks),                                                              // 18
      group(items),                                                               // 19
      group(monsters),                                                            // 20
  };
  // clang-format on
  return d;
}

}  // namespace game::levels
