// The twenty levels as data, level 1 first. A level is one initializer: its rule switches where they
// differ from the defaults of LevelRules, its background, the exit's place, the player's start (the feet),
// the colour of the time text, then its layout, one object or group a row. The rows are numbered because the
// construction's errors name a row by its number; their order is the order in which the objects are made.
#include <vector>

#include "levels/levels.h"

namespace game::levels {

using namespace game::layout;

namespace {

// clang-format off
LevelDefinition level1() {
  // The nested braces fill members by position: the first pair sets the LevelRules base, then come
  // background, exitPosition, playerStart, timeTextColor and layout. Exit and start are both
  // Point, so swapping them would still compile. Switches written with a dot must keep their
  // declaration order in LevelRules, and those left out keep their defaults, such as debrisSpread
  // 20 to 45 here. Rows 3 to 5 insert the groups right after the two hints and before their
  // members are made, so the scenery from row 10 on enters the view after platforms, blocks and
  // items.
  return {
      {.headMargin = 16, .smallBody = false, .snakeFixedRotation = false},
      "images/bg1.jpg", {280, 140}, {350, 275}, {0, 0.8, 1},
      {
          hint("collect.png", cx, 50).Head(),                                     // 1
          hint("goToExit.png", cx, 50).Hidden().Head(),                           // 2
          group(platforms),                                                       // 3
          group(blocks),                                                          // 4
          group(items),                                                           // 5
          ground("groundYellow.png", cx - 100, 310).W(1000),                      // 6
          platform("yellow6.png", 10, 150),                                       // 7
          platform("yellow3.png", 280, 215),                                      // 8
          platform("yellow32.png", 460, 180),                                     // 9
          tree("tree1.png", 410, 213),                                            // 10
          palm("palm1.png", 100, 213),                                            // 11
          sand("sand3.png", 430, 264),                                            // 12
          sand("sand3.png", 10, 264),                                             // 13
          sand("sand1.png", cx - 5, 190).W(90),                                   // 14
          sign("up.png", 190, 250),                                               // 15
          barrel("barrel1.png", 470, 257),                                        // 16
          barrel("barrel1.png", 515, 257),                                        // 17
          block("block.png", 1300, 250).Density(0.1).Friction(0.1),               // 18
          icecream("icecream1.png", 280, 150),                                    // 19
          icecream("icecream1.png", 50, 100),                                     // 20
          juice("juice.png", 460, 110),                                           // 21
      }};
}

// Five switches differ from the defaults here. The debris range shrinks from 20-45 to 15-30, and
// timeUpRaisesRectangle is turned on, which no other level in this table does. No row makes a
// monster or a snake, and those two groups are not inserted either; a row of such a kind would
// need its group row as well.
LevelDefinition level2() {
  // Scenery is split around the group rows. Rows 2 to 5 enter the view before the platforms group,
  // rows 13 to 19 after the items group, so moving a palm or a sand row across rows 10 to 12
  // changes its place in the view. The loose bricks of rows 20 to 22 stand at x 460, 426 and 390,
  // gaps of 34 and 36, which a run with its fixed step of 36 could not express. Each also carries
  // its own density and friction of 0.1.
  return {
      {.headMargin = 16, .debrisSpread = {15, 30}, .smallBody = false, .snakeFixedRotation = false,
       .timeUpRaisesRectangle = true},
      "images/bg1.jpg", {140, 215}, {220, 132}, {0, 0.8, 1},
      {
          hint("cakeHelp.png", cx, 220).Head(),                                   // 1
          palm("palm1.png", 240, 70).Mirrored(),                                  // 2
          palm("palm1.png", 100, 70),                                             // 3
          tree("tree1.png", 170, 75),                                             // 4
          palm("palm1.png", 0, 215).Mirrored(),                                   // 5
          platform("yellow72.png", 50, 310),                                      // 6
          platform("yellow72.png", cw - 60, 310),                                 // 7
          platform("yellowLong.png", 90, 150),                                    // 8
          platform("yellow7.png", 600, 150),                                      // 9
          group(platforms),                                                       // 10
          group(blocks),                                                          // 11
          group(items),                                                           // 12
          sand("sand3.png", 270, 124),                                            // 13
          sand("sand3.png", 70, 124),                                             // 14
          sand("sand1.png", 470, 267),                                            // 15
          sand("sand1.png", 530, 125).W(90),                                      // 16
          sign("right.png", 490, 250),                                            // 17
          barrel("barrel1.png", 130, 115),                                        // 18
          barrel("barrel1.png", 175, 115),                                        // 19
          block("block.png", 460, 150).Density(0.1).Friction(0.1),                // 20
          block("block.png", 426, 150).Density(0.1).Friction(0.1),                // 21
          block("block.png", 390, 150).Density(0.1).Friction(0.1),                // 22
          icecream("icecream1.png", 430, 240),                                    // 23
          icecream("icecream1.png", 60, 240),                                     // 24
          cake("cake.png", 430, 50),                                              // 25
      }};
}

// The two click switches, pauseOnRelease and resumeClickAnyPhase, are set in this level alone.
// Unlike levels 1 and 2 it does not mention smallBody, so that one is back at its default of true,
// while headMargin 16 and the 15-30 debris range are repeated because nothing carries over from
// one level to the next.
LevelDefinition level3() {
  // The run in row 8 makes seven bricks at y 190, from x 341 (305 + 36) to 557 (305 + 7 * 36). The
  // wall in row 9 uses 305 itself, so it stands exactly one step before the first brick. Walls
  // fall under the scene group, not blocks, and so enter the view on their own, after the groups
  // of rows 2 to 4. The last hint has no Head note, unlike the arrow in row 1, and as the final
  // row it enters the view after the other scene objects.
  return {
      {.headMargin = 16, .debrisSpread = {15, 30}, .snakeFixedRotation = false, .pauseOnRelease = true,
       .resumeClickAnyPhase = true},
      "images/bg1.jpg", {460, 90}, {100, 275}, {0, 0.8, 1},
      {
          hint("smallArrow.png", 490, 70).Hidden().Head(),                        // 1, moves from creation on
          group(platforms),                                                       // 2
          group(blocks),                                                          // 3
          group(items),                                                           // 4
          ground("groundYellow.png", cx - 100, 310).W(1000),                      // 5
          platform("yellow6.png", -30, 150),                                      // 6
          platform("yellow2.png", 180, 215),                                      // 7
          blockRunX(7, "block.png", 305, 190),                                    // 8
          wall("blockYellow6.jpg", 305, 100),                                     // 9
          wall("blockYellow6.jpg", -10, 24),                                      // 10
          palm("palm1.png", 50, 213),                                             // 11
          sand("sand3.png", 520, 265),                                            // 12
          sand("sand1.png", 280, 270),                                            // 13
          sand("sand3.png", 100, 265),                                            // 14
          barrel("barrel1.png", 250, 257),                                        // 15
          barrel("barrel1.png", 295, 257),                                        // 16
          icecream("icecream1.png", 180, 180),                                    // 17
          juice("juice.png", 460, 240),                                           // 18
          cake("cake.png", 40, 105),                                              // 19
          hint("icecreamHelp.png", cx, 60),                                       // 20
      }};
}

// The first level in this table with monsters, and the first to turn on monsterJumpSound. The head
// margin, debris range and body size are no longer listed, so they are 21, 20 to 45 and true. All
// four group rows come first, so every scene object here enters the view after platforms, blocks,
// items and monsters.
LevelDefinition level4() {
  // Row 8 bridges the two platforms at the same y of 160: its five bricks stand at x 216, 252,
  // 288, 324 and 360, between the platform centres 55 and 520. Both monsters chain W, H and G.
  // Each of these calls sets one field and returns the same entry, so their order does not matter,
  // and the entry is copied into the list before the temporary ends. Without W and H the width and
  // height would stay empty.
  return {
      {.snakeFixedRotation = false, .monsterJumpSound = true},
      "images/bg1.jpg", {290, 225}, {70, 142}, {0, 0.8, 1},
      {
          group(platforms),                                                       // 1
          group(blocks),                                                          // 2
          group(items),                                                           // 3
          group(monsters),                                                        // 4
          ground("groundYellow.png", cx - 100, 310).W(1000),                      // 5
          platform("yellow8.png", 55, 160),                                       // 6
          platform("yellow8.png", 520, 160),                                      // 7
          blockRunX(5, "block.png", 180, 160),                                    // 8
          palm("palm1.png", 450, 213),                                            // 9
          sand("sand3.png", 520, 135),                                            // 10
          sand("sand1.png", 60, 135),                                             // 11
          sand("sand1.png", 450, 268),                                            // 12
          sand("sand3.png", 120, 264),                                            // 13
          sign("right.png", 45, 117).Mirrored(),                                  // 14
          barrel("barrel1.png", 50, 257),                                         // 15
          barrel("barrel1.png", 95, 257),                                         // 16
          icecream("icecream1.png", 500, 110),                                    // 17
          icecream("icecream1.png", 75, 220),                                     // 18
          cake("cake.png", 290, 45),                                              // 19
          hint("dontTouch.png", cx, 220),                                         // 20
          monster("monsterJumping.png", 160, 115).W(38).H(45).G(1.7),             // 21
          monster("monsterJumping.png", 400, 115).W(38).H(45).G(1.7),             // 22
      }};
}

// Only snakeFixedRotation departs from the defaults, though no row here makes a snake. The blocks
// group is likewise inserted with no block row to fill it. An object's row may come before its
// group row, as the platforms of rows 1 to 5 do, because the kind fixes the group and row 17 only
// fixes where that group enters the view.
LevelDefinition level5() {
  // Rows 1 and 2 use the same image 70 apart, at x 35 and -35; a negative number is a valid
  // position and needs no special form. The juice is the one object tied to a metric. Its vw - 30
  // is stored as the constant -30 with a factor of 1 for vw, so it becomes 450 for vw 480 and 540
  // for vw 570, while the platforms stay where they are.
  return {
      {.snakeFixedRotation = false},
      "images/bg1.jpg", {370, 170}, {180, 250}, {0, 0.8, 1},
      {
          platform("yellow25.png", 35, 280),                                      // 1
          platform("yellow25.png", -35, 280),                                     // 2
          platform("yellow35.png", 210, 340),                                     // 3
          platform("yellow25.png", 360, 340),                                     // 4
          platform("yellow35.png", 530, 280),                                     // 5
          palm("palm1.png", 520, 130).Mirrored(),                                 // 6
          tree("tree1.png", 210, 190),                                            // 7
          sand("sand1.png", 540, 185),                                            // 8
          sand("sand1.png", 210, 245),                                            // 9
          sign("right.png", 40, 165).Mirrored(),                                  // 10
          barrel("barrel1.png", 190, 230),                                        // 11
          icecream("icecream1.png", 235, 220),                                    // 12
          icecream("icecream1.png", 40, 90),                                      // 13
          juice("juice.png", vw - 30, 160),                                       // 14
          cake("cake.png", 360, 220),                                             // 15
          monster("monsterJumping.png", 1160, 110).W(38).H(45).G(1.7),            // 16
          group(platforms),                                                       // 17
          group(blocks),                                                          // 18
          group(items),                                                           // 19
          group(monsters),                                                        // 20
      }};
}

// The groups are inserted in an unusual order: items first, then platforms, blocks, monsters and
// snakes. Items therefore enter the view before the platforms and bricks, the reverse of levels 1
// to 5. The scenery in rows 6 to 12 comes before all five groups.
LevelDefinition level6() {
  // The bricks of row 5 stand at x 106, 142 and 178, at y 95. The ice cream of row 14, at 140,
  // 100, lies almost on the middle one and is marked Sensor, while the ice cream of row 13 is not.
  // The snake gives 390 twice, once as its x and once through XPos: the two are separate fields,
  // and leaving out XPos would leave xPos empty. The monster sets only its gravity scale, so its
  // width and height stay empty too.
  return {
      {.snakeFixedRotation = false},
      "images/bg1.jpg", {300, 60}, {180, 264}, {0, 0.8, 1},
      {
          platform("yellow72.png", 480, 300),                                     // 1
          platform("yellow72.png", 90, 300),                                      // 2
          platform("yellow2.png", 475, 180),                                      // 3
          platform("yellowLong.png", 80, 130),                                    // 4
          blockRunX(3, "block.png", 70, 95),                                      // 5
          palm("palm1.png", 120, 205).Mirrored(),                                 // 6
          tree("tree1.png", 390, 205),                                            // 7
          sand("sand1.png", 140, 285),                                            // 8
          sand("sand1.png", 420, 260),                                            // 9
          sign("right.png", 1140, 165).Mirrored(),                                // 10
          barrel("barrel1.png", 475, 145),                                        // 11
          barrel("barrel1.png", 50, 95),                                          // 12
          icecream("icecream1.png", 280, 170),                                    // 13
          icecream("icecream1.png", 140, 100).Sensor(),                           // 14
          juice("juice.png", 90, 230),                                            // 15
          cake("cake.png", 295, 65),                                              // 16
          monster("monsterJumping.png", 1460, 250).G(1.7),                        // 17
          snake("snake.png", 390, 245).XPos(390),                                 // 18
          group(items),                                                           // 19
          group(platforms),                                                       // 20
          group(blocks),                                                          // 21
          group(monsters),                                                        // 22
          group(snakes),                                                          // 23
      }};
}

// Both pairs of platforms are symmetric about the content width, one at 20 and its partner at cw -
// 20. Changing one side without the other breaks that balance. There is no snake and no snakes
// group, so the switch for snake rotation has nothing to act on in this layout.
LevelDefinition level7() {
  // Row 5 places eight bricks at y 180, from x 156 to 408. Four items hang at y 135 over that
  // span, at x 160, 240, 300 and 380, so a change to the run's start or count should be checked
  // against them. The remaining juice and cake share vw - 60 and move together with the device,
  // whereas the right platforms follow cw. On cw 480 and vw 570 the platforms are at 460 and the
  // two items at 510.
  return {
      {.snakeFixedRotation = false},
      "images/bg1.jpg", {60, 195}, {80, 102}, {0, 0.8, 1},
      {
          platform("yellow62.png", 20, 290),                                      // 1
          platform("yellow62.png", cw - 20, 290),                                 // 2
          platform("yellow6.png", 20, 120),                                       // 3
          platform("yellow6.png", cw - 20, 120),                                  // 4
          blockRunX(8, "block.png", 120, 180),                                    // 5
          palm("palm1.png", 500, 200).Mirrored(),                                 // 6
          sand("sand1.png", 520, 255),                                            // 7
          sand("sand1.png", 60, 95),                                              // 8
          sign("right.png", 40, 1165).Mirrored(),                                 // 9
          barrel("barrel1.png", 60, 85),                                          // 10
          icecream("icecream1.png", 300, 135),                                    // 11
          icecream("icecream1.png", 240, 135),                                    // 12
          juice("juice.png", vw - 60, 220),                                       // 13
          juice("juice.png", 380, 135),                                           // 14
          cake("cake.png", vw - 60, 80),                                          // 15
          cake("cake.png", 160, 135),                                             // 16
          monster("monsterJumping.png", 1160, 110).G(1.4),                        // 17
          group(platforms),                                                       // 18
          group(blocks),                                                          // 19
          group(items),                                                           // 20
          group(monsters),                                                        // 21
      }};
}

// Runs entirely on the default switches, so snakes now have fixed rotation, unlike in levels 1 to
// 7. That matters here because rows 18 and 19 make two snakes. Each has an XPos equal to its own
// x, 400 and 30, so moving a snake means changing both numbers.
LevelDefinition level8() {
  // The empty first braces cannot be dropped: they stand for the LevelRules base, and without them
  // the background string would be matched against that base and fail to compile. Exit and start
  // share cx and differ only in y. The six bricks of row 5 run from x 192 to 372 at y 200, level
  // with the platforms at 40 and vw - 45. The left end is fixed and the right platform is not, so
  // the gap after the last brick is vw - 417 between centres.
  return {
      {},
      "images/bg1.jpg", {cx, 50}, {cx, 286}, {0, 0.8, 1},
      {
          ground("groundYellow.png", cx, 320),                                    // 1
          platform("yellow2.png", cx, 100),                                       // 2
          platform("yellow8.png", vw - 45, 200),                                  // 3
          platform("yellow8.png", 40, 200),                                       // 4
          blockRunX(6, "block.png", 156, 200),                                    // 5
          palm("palm1.png", 470, 125).Mirrored(),                                 // 6
          palm("palm3.png", 100, 125).Mirrored(),                                 // 7
          sand("sand1.png", 490, 180),                                            // 8
          sand("sand3.png", 60, 275),                                             // 9
          sign("right.png", 40, 1165).Mirrored(),                                 // 10
          barrel("barrel1.png", 465, 268),                                        // 11
          barrel("barrel1.png", 505, 268),                                        // 12
          icecream("icecream1.png", cw - 50, 150).Sensor(),                       // 13
          icecream("icecream1.png", 50, 150).Sensor(),                            // 14
          juice("juice.png", 410, 260).Sensor(),                                  // 15
          cake("cake.png", 160, 260).Sensor(),                                    // 16
          monster("monsterJumping.png", 1160, 110).G(1.4),                        // 17
          snake("snake.png", 400, 160).XPos(400),                                 // 18
          snake("snake.png", 30, 160).XPos(30),                                   // 19
          group(platforms),                                                       // 20
          group(blocks),                                                          // 21
          group(items),                                                           // 22
          group(monsters),                                                        // 23
          group(snakes),                                                          // 24
      }};
}

// Uses a column of bricks where the earlier levels use rows. All five items are marked Sensor, and
// so is any item row in the levels after this one. The group rows close the list, so the scenery
// of rows 7 to 13 enters the view first.
LevelDefinition level9() {
  // In blockRunY the first number after the image is the fixed x and the second is where y starts,
  // so row 6 stands at x 160 with bricks at y 156, 192, 228 and 264. Reading them the other way
  // round would turn the column into a different place altogether. Rows 3 and 4 use cw - 44 and cw
  // - 45, and row 1 uses cw itself, so its centre lies on the far end of the content width.
  return {
      {},
      "images/bg1.jpg", {cx, 130}, {90, 132}, {0, 0.8, 1},
      {
          platform("yellow4.png", cw, 200),                                       // 1
          platform("yellow4.png", 70, 150),                                       // 2
          platform("yellow8.png", cw - 44, 115),                                  // 3
          platform("yellow8.png", cw - 45, 300),                                  // 4
          platform("yellow8.png", 40, 300),                                       // 5
          blockRunY(4, "block.png", 160, 120),                                    // 6
          palm("palm1.png", 70, 225).Mirrored(),                                  // 7
          palm("palm3.png", 420, 225).Mirrored(),                                 // 8
          sand("sand1.png", 460, 275),                                            // 9
          sand("sand2.png", 500, 85),                                             // 10
          sand("sand3.png", 60, 275),                                             // 11
          sign("right.png", 40, 110),                                             // 12
          barrel("barrel1.png", 525, 263),                                        // 13
          icecream("icecream1.png", cw - 30, 160).Sensor(),                       // 14
          icecream("icecream1.png", 60, 240).Sensor(),                            // 15
          juice("juice.png", 450, 250).Sensor(),                                  // 16
          cake("cake.png", 160, 110).Sensor(),                                    // 17
          cake("cake.png", 406, 70).Sensor(),                                     // 18
          monster("monsterJumping.png", 1160, 110).W(38).H(45).G(1.4),            // 19
          snake("snake.png", 410, 80).XPos(410),                                  // 20
          group(platforms),                                                       // 21
          group(blocks),                                                          // 22
          group(items),                                                           // 23
          group(monsters),                                                        // 24
          group(snakes),                                                          // 25
      }};
}

// Adds only the jump sound to the defaults. This level has no platform in the middle: between the
// two at 70 and cw - 70 the footing comes from brick runs, which join the blocks group and so
// enter the view after the platforms.
LevelDefinition level10() {
  // The three runs show what a start value may be. From -60 the bricks land at x -24, 12 and 48,
  // and from 240 at 276, 312 and 348, both at y 120. From vw - 100 they land at vw - 64, vw - 28
  // and vw + 8, at y 170, so the last one is centred 8 past vw. To line up a run with a given x,
  // start it 36 before that x.
  return {
      {.monsterJumpSound = true},
      "images/bg1.jpg", {180, 120}, {30, 102}, {0, 0.8, 1},
      {
          platform("yellow72.png", 70, 290),                                      // 1
          platform("yellow72.png", cw - 70, 290),                                 // 2
          blockRunX(3, "block.png", vw - 100, 170),                               // 3
          blockRunX(3, "block.png", 240, 120),                                    // 4
          blockRunX(3, "block.png", -60, 120),                                    // 5
          palm("palm1.png", 140, 200),                                            // 6
          palm("palm3.png", 50, 200).Mirrored(),                                  // 7
          palm("palm3.png", 420, 200),                                            // 8
          sand("sand1.png", 460, 375),                                            // 9
          sand("sand2.png", 540, 243),                                            // 10
          sand("sand3.png", 60, 275),                                             // 11
          sign("right.png", 1140, 110),                                           // 12
          barrel("barrel1.png", 1435, 237),                                       // 13
          icecream("icecream1.png", 70, 230).Sensor(),                            // 14
          juice("juice.png", 480, 225).Sensor(),                                  // 15
          cake("cake.png", 406, 70).Sensor(),                                     // 16
          monster("monsterJumping.png", vw - 25, 110).W(38).H(45).G(1.4),         // 17
          snake("snake.png", 20, 230).XPos(20),                                   // 18
          group(platforms),                                                       // 19
          group(blocks),                                                          // 20
          group(items),                                                           // 21
          group(monsters),                                                        // 22
          group(snakes),                                                          // 23
      }};
}

// From this level on the table uses the second background and a time colour with green at 0.6 in
// place of 0.8. Both are repeated in every later level, since each definition stands alone, so a
// change to the look has to be made in all ten.
LevelDefinition level11() {
  // Two columns of three bricks stand at x 145 and 425, with y at 176, 212 and 248. Their midpoint
  // is 285, which is the x of the platform in row 2, so the three rows should be moved together.
  // The cake shares x 425 with the right column at y 125, 51 away from its first brick. The
  // platforms of rows 3 and 4 are balanced about the content width, at 70 and cw - 70.
  return {
      {.monsterJumpSound = true},
      "images/bg3.jpg", {cx, 80}, {60, 82}, {0, 0.6, 1},
      {
          ground("groundYellow.png", cx, 300),                                    // 1
          platform("yellow7.png", 285, 200),                                      // 2
          platform("yellow2.png", cw - 70, 100),                                  // 3
          platform("yellow2.png", 70, 100),                                       // 4
          blockRunY(3, "block.png", 145, 140),                                    // 5
          blockRunY(3, "block.png", 425, 140),                                    // 6
          palm("palm4.png", 60, 210),                                             // 7
          palm("palm2.png", 520, 205),                                            // 8
          sand("sand1.png", 250, 175),                                            // 9
          sand("sand2.png", 340, 253),                                            // 10
          sign("right.png", 1140, 110),                                           // 11
          barrel("barrel1.png", 1435, 237),                                       // 12
          icecream("icecream1.png", 500, 60).Sensor(),                            // 13
          icecream("icecream1.png", 280, 245).Sensor(),                           // 14
          icecream("icecream1.png", 200, 245).Sensor(),                           // 15
          juice("juice.png", 360, 245).Sensor(),                                  // 16
          cake("cake.png", 425, 125).Sensor(),                                    // 17
          monster("monsterJumping.png", 500, 240).W(38).H(45).G(1.4),             // 18
          snake("snake.png", 220, 160).XPos(220),                                 // 19
          group(platforms),                                                       // 20
          group(blocks),                                                          // 21
          group(items),                                                           // 22
          group(monsters),                                                        // 23
          group(snakes),                                                          // 24
      }};
}

// Brings in spikes. They have no group of their own: groupOfKind sends them to monsters, so row 26
// inserts the six spikes along with the monster. Leaving that row out because a level has no
// monster would leave its spikes without a place in the view.
LevelDefinition level12() {
  // The right side mixes two metrics. The platforms are at cw - 195 and cw - 30, but the spikes
  // are at vw - 180, vw - 60 and vw - 30 and the exit at vw - 110. With cw and vw both 480 that
  // gives platforms at 285 and 450 and spikes at 300, 420 and 450. With vw 570 the spikes move to
  // 390, 510 and 540 while the platforms stay, so check both cases before changing either. The
  // column in row 5 has bricks at y 176 and 212.
  return {
      {},
      "images/bg3.jpg", {vw - 110, 150}, {60, 102}, {0, 0.6, 1},
      {
          ground("groundYellow.png", cx, 310),                                    // 1
          platform("yellow3.png", cw - 195, 200),                                 // 2
          platform("yellow3.png", cw - 30, 200),                                  // 3
          platform("yellow2.png", 60, 120),                                       // 4
          blockRunY(2, "block.png", 130, 140),                                    // 5
          palm("palm2.png", 230, 215),                                            // 6
          sand("sand1.png", 230, 270),                                            // 7
          sign("right.png", 1140, 110),                                           // 8
          barrel("barrel1.png", 520, 257),                                        // 9
          barrel("barrel1.png", 390, 257),                                        // 10
          icecream("icecream1.png", 450, 250).Sensor(),                           // 11
          icecream("icecream1.png", 140, 260).Sensor(),                           // 12
          juice("juice.png", 280, 252).Sensor(),                                  // 13
          cake("cake.png", 130, 130).Sensor(),                                    // 14
          spike("spike.png", 40, 260),                                            // 15
          spike("spike.png", 70, 260),                                            // 16
          spike("spike.png", 310, 260),                                           // 17
          spike("spike.png", vw - 180, 165),                                      // 18
          spike("spike.png", vw - 60, 165),                                       // 19
          spike("spike.png", vw - 30, 165),                                       // 20
          monster("monsterJumping.png", 1500, 240).W(38).H(45).G(1.4),            // 21
          snake("snake.png", 120, 220).XPos(120),                                 // 22
          group(platforms),                                                       // 23
          group(blocks),                                                          // 24
          group(items),                                                           // 25
          group(monsters),                                                        // 26
          group(snakes),                                                          // 27
      }};
}

// One of two levels that set beatWidth, to 120 instead of 140. The platforms group is inserted at
// row 4, straight after its two members, so it enters the view before the palm, tree, sand and
// other scenery. The remaining four groups come at the end, after that scenery.
LevelDefinition level13() {
  // Seven bricks at y 150 run from x 166 (130 + 36) to 382 (130 + 7 * 36), level with the
  // platforms centred on 35 and cw - 50. The snake is the only one in the table with a G note:
  // gravityScale belongs to the entry, not to monsters, so the same call works on any kind. Here
  // it is 2, against 1.4 for the monster in row 20.
  return {
      {.monsterJumpSound = true, .beatWidth = 120},
      "images/bg3.jpg", {230, 220}, {60, 132}, {0, 0.6, 1},
      {
          ground("groundYellow.png", cx, 310),                                    // 1
          platform("yellow7.png", cw - 50, 150),                                  // 2
          platform("yellow7.png", 35, 150),                                       // 3
          group(platforms),                                                       // 4
          blockRunX(7, "block.png", 130, 150),                                    // 5
          palm("palm3.png", 480, 218),                                            // 6
          tree("tree1.png", 90, 214),                                             // 7
          sand("sand1.png", 100, 270),                                            // 8
          sand("sand1.png", 450, 270),                                            // 9
          sign("right.png", 1140, 110),                                           // 10
          barrel("barrel1.png", 1520, 257),                                       // 11
          barrel("barrel1.png", 1390, 257),                                       // 12
          icecream("icecream1.png", cx, 50).Sensor(),                             // 13
          icecream("icecream1.png", 140, 250).Sensor(),                           // 14
          icecream("icecream1.png", vw - 30, 110).Sensor(),                       // 15
          juice("juice.png", vw - 80, 252).Sensor(),                              // 16
          cake("cake.png", vw - 150, 110).Sensor(),                               // 17
          spike("spike.png", 300, 260),                                           // 18
          spike("spike.png", 60, 260),                                            // 19
          monster("monsterJumping.png", vw - 90, 110).W(38).H(45).G(1.4),         // 20
          snake("snake.png", 150, 110).XPos(150).G(2),                            // 21
          group(blocks),                                                          // 22
          group(items),                                                           // 23
          group(monsters),                                                        // 24
          group(snakes),                                                          // 25
      }};
}

// Spikes guard three platforms in pairs 30 apart: 15 and 45, cw - 45 and cw - 15, and a middle
// pair written with vw. The platforms group enters the view at row 5, ahead of the scenery, and
// the spikes come in much later with the monsters group at row 29.
LevelDefinition level14() {
  // In vw / 2 - 25 the division runs first and halves the vw factor, then the subtraction sets the
  // constant to -25. For vw 480 the middle spikes are at 215 and 245. The platform beneath them is
  // placed at cx, a separate symbol, so the spikes stay over it only while cx and half of vw
  // agree. Row 6 is the longest run in the table, 17 bricks from x 16 (-20 + 36) to 592 (-20 + 17
  // * 36). Mirrored sets a flag and leaves the x of row 25 at 95.
  return {
      {.monsterJumpSound = true},
      "images/bg3.jpg", {vw - 180, 90}, {cx, 275}, {0, 0.6, 1},
      {
          ground("groundYellow.png", cx, 310),                                    // 1
          platform("yellow2.png", cx, 155),                                       // 2
          platform("yellow2.png", 30, 155),                                       // 3
          platform("yellow2.png", cw - 30, 155),                                  // 4
          group(platforms),                                                       // 5
          blockRunX(17, "block.png", -20, 190),                                   // 6
          palm("palm3.png", 1480, 218),                                           // 7
          tree("tree1.png", 90, 1214),                                            // 8
          sand("sand1.png", 100, 270),                                            // 9
          sand("sand1.png", 450, 270),                                            // 10
          sign("right.png", 1140, 110),                                           // 11
          barrel("barrel1.png", 1520, 257),                                       // 12
          barrel("barrel1.png", 1390, 257),                                       // 13
          icecream("icecream1.png", cx + 80, 150).Sensor(),                       // 14
          icecream("icecream1.png", 140, 150).Sensor(),                           // 15
          juice("juice.png", 90, 250).Sensor(),                                   // 16
          cake("cake.png", vw - 120, 250).Sensor(),                               // 17
          spike("spike.png", vw / 2 - 25, 120),                                   // 18
          spike("spike.png", vw / 2 + 5, 120),                                    // 19
          spike("spike.png", 15, 120),                                            // 20
          spike("spike.png", 45, 120),                                            // 21
          spike("spike.png", cw - 15, 120),                                       // 22
          spike("spike.png", cw - 45, 120),                                       // 23
          monster("monsterJumping.png", vw - 115, 130).W(38).H(45).G(1.4),        // 24
          monster("monsterJumping.png", 95, 130).W(38).H(45).G(1.4).Mirrored(),   // 25
          snake("snake.png", 1180, 110).XPos(1180),                               // 26
          group(blocks),                                                          // 27
          group(items),                                                           // 28
          group(monsters),                                                        // 29
          group(snakes),                                                          // 30
      }};
}

// Builds two hollow brick shapes out of runs, each with an ice cream inside. Because the shapes
// are put together from several rows on a grid of 36, shifting one of them means changing each of
// its rows and its ice cream by the same amount. The platforms group is inserted early, before the
// scenery, and the rest at the end.
LevelDefinition level15() {
  // Rows 4 and 5 give x 46, 82 and 118 at y 190 and 82, and rows 6 and 7 close the sides at y 118
  // and 154. That leaves x 82 open between them, where the ice cream sits at 80, 120. Rows 8 to 11
  // do the same around 342, 184: a base at y 220, sides at x 306 and 378, and the single brick at
  // 342, 148 as the far side, with the ice cream at 340, 190 inside.
  return {
      {},
      "images/bg3.jpg", {400, 90}, {vw - 110, 275}, {0, 0.6, 1},
      {
          ground("groundYellow.png", cx, 310),                                    // 1
          platform("yellow2.png", vw - 100, 212),                                 // 2
          group(platforms),                                                       // 3
          blockRunX(3, "block.png", 10, 190),                                     // 4
          blockRunX(3, "block.png", 10, 82),                                      // 5
          blockRunY(2, "block.png", 46, 82),                                      // 6
          blockRunY(2, "block.png", 118, 82),                                     // 7
          blockRunX(3, "block.png", 270, 220),                                    // 8
          blockRunY(3, "block.png", 306, 112),                                    // 9
          blockRunY(2, "block.png", 378, 112),                                    // 10
          block("block.png", 342, 148),                                           // 11
          palm("palm1.png", 280, 213),                                            // 12
          sand("sand1.png", 100, 270),                                            // 13
          sand("sand1.png", 300, 270),                                            // 14
          sign("right.png", vw - 60, 250),                                        // 15
          barrel("barrel1.png", 140, 257),                                        // 16
          barrel("barrel1.png", 180, 257),                                        // 17
          icecream("icecream1.png", 80, 120).Sensor(),                            // 18
          icecream("icecream1.png", 340, 190).Sensor(),                           // 19
          juice("juice.png", 190, 230).Sensor(),                                  // 20
          cake("cake.png", 380, 80).Sensor(),                                     // 21
          spike("spike.png", 1300, 120),                                          // 22
          monster("monsterJumping.png", 1475, 130).W(38).H(45).G(1.4),            // 23
          snake("snake.png", 1180, 110).XPos(1180),                               // 24
          group(blocks),                                                          // 25
          group(items),                                                           // 26
          group(monsters),                                                        // 27
          group(snakes),                                                          // 28
      }};
}

// The groups enter the view as items, monsters, blocks, snakes, platforms, and levels 17 to 20
// keep this order. Spikes count as monsters, so they come in before the bricks they stand among,
// and the platforms come in last of all.
LevelDefinition level16() {
  // The spikes of rows 16 to 18 belong to the bricks of row 5. The run gives x 246, 282 and 318 at
  // y 258, and the spikes are at 243, 285 and 323 at y 262, so each is within 5 of a brick centre
  // in x. All four spikes carry Sensor, which the spikes of levels 12 to 15 do not. The run in row
  // 4 spans x 203 to 347 at y 122, between the platforms centred on 60 and 490.
  return {
      {.monsterJumpSound = true},
      "images/bg3.jpg", {460, 220}, {380, 105}, {0, 0.6, 1},
      {
          ground("groundYellow.png", cx, 310),                                    // 1
          platform("yellow72.png", 60, 140),                                      // 2
          platform("yellow72.png", 490, 140),                                     // 3
          blockRunX(5, "block.png", 167, 122),                                    // 4
          blockRunX(3, "block.png", 210, 258),                                    // 5
          palm("palm2.png", 280, 213),                                            // 6
          sand("sand2.png", 100, 262),                                            // 7
          sand("sand1.png", 300, 270),                                            // 8
          sign("right.png", 1535, 250),                                           // 9
          barrel("barrel1.png", 540, 257),                                        // 10
          icecream("icecream1.png", 40, 80).Sensor(),                             // 11
          icecream("icecream1.png", 70, 240).Sensor(),                            // 12
          icecream("icecream1.png", 130, 240).Sensor(),                           // 13
          cake("cake.png", cx - 5, 70).Sensor(),                                  // 14
          spike("spike.png", 160, 85).Sensor(),                                   // 15
          spike("spike.png", 243, 262).Sensor(),                                  // 16
          spike("spike.png", 285, 262).Sensor(),                                  // 17
          spike("spike.png", 323, 262).Sensor(),                                  // 18
          monster("monsterJumping.png", vw - 90, 80).W(38).H(45).G(1.4),          // 19
          snake("snake.png", 30, 80).XPos(30),                                    // 20
          group(items),                                                           // 21
          group(monsters),                                                        // 22
          group(blocks),                                                          // 23
          group(snakes),                                                          // 24
          group(platforms),                                                       // 25
      }};
}

// Turns on the jump sound and uses the narrower beatWidth of 120, as level 13 does. The ground
// piece in row 3 is placed at y 130 like a high platform; its kind still sends it to the platforms
// group, which is the last to enter the view.
LevelDefinition level17() {
  // The snake has no XPos note because XPos takes a plain double, and vw - 150 is an Expr with no
  // conversion to one; xPos therefore stays empty in this row. Rows 6 and 7 are columns at x 95
  // and 59, one step of 36 apart, so they form a wall two bricks wide with y at 276, 312 and 348.
  // The spike in row 19, at 95, 290, lies within the first of them. Row 4 starts from 260 instead,
  // giving 296, 332 and 368, so its bricks are 20 further along in y.
  return {
      {.monsterJumpSound = true, .beatWidth = 120},
      "images/bg3.jpg", {220, 170}, {490, 274}, {0, 0.6, 1},
      {
          platform("yellow72.png", 580, 310),                                     // 1
          platform("yellow2.png", 60, 180),                                       // 2
          ground("groundYellow.png", 600, 130),                                   // 3
          blockRunY(3, "block.png", 350, 260),                                    // 4
          blockRunY(3, "block.png", 230, 240),                                    // 5
          blockRunY(3, "block.png", 95, 240),                                     // 6
          blockRunY(3, "block.png", 59, 240),                                     // 7
          palm("palm2.png", 1280, 213),                                           // 8
          sand("sand2.png", 420, 85),                                             // 9
          sign("right.png", 60, 140).Mirrored(),                                  // 10
          barrel("barrel1.png", 1530, 257),                                       // 11
          icecream("icecream1.png", 230, 235).Sensor(),                           // 12
          icecream("icecream1.png", vw - 40, 70).Sensor(),                        // 13
          juice("juice.png", 410, 200).Sensor(),                                  // 14
          juice("juice.png", 55, 220).Sensor(),                                   // 15
          cake("cake.png", 160, 180).Sensor(),                                    // 16
          spike("spike.png", 560, 270).Sensor(),                                  // 17
          spike("spike.png", 530, 260).Sensor(),                                  // 18
          spike("spike.png", 95, 290).Sensor(),                                   // 19
          monster("monsterJumping.png", 310, 80).W(38).H(45).Mirrored().G(1.4),   // 20
          snake("snake.png", vw - 150, 75),                                       // 21, xPos: its x, vw - 150
          group(items),                                                           // 22
          group(monsters),                                                        // 23
          group(blocks),                                                          // 24
          group(snakes),                                                          // 25
          group(platforms),                                                       // 26
      }};
}

// Stacks the ground and two platforms on cx, at y 310, 200 and 110, with the start at cx, 182, so
// the middle of the level moves as one when the metrics change. The switches are all at their
// defaults, and the groups come last, after the scenery of rows 6 to 11.
LevelDefinition level18() {
  // Two runs of three bricks lie at y 260 near the sides. The left one gives x 46, 82 and 118, and
  // the right one vw - 114, vw - 78 and vw - 42. The ice creams at 50 and vw - 120 lie close to
  // the first brick of each, and the spike at 100 is midway between 82 and 118. The right ice
  // cream is written with vw like its run, so the two stay together; a plain number would drift
  // away from the bricks on another device.
  return {
      {},
      "images/bg3.jpg", {vw - 70, 100}, {cx, 182}, {0, 0.6, 1},
      {
          ground("groundYellow.png", cx, 310),                                    // 1
          platform("yellow8.png", cx, 200),                                       // 2
          platform("yellow6.png", cx, 110),                                       // 3
          blockRunX(3, "block.png", vw - 150, 260),                               // 4
          blockRunX(3, "block.png", 10, 260),                                     // 5
          tree("tree1.png", 90, 213),                                             // 6
          tree("tree2.png", vw - 80, 213),                                        // 7
          sand("sand2.png", cx, 170),                                             // 8
          sand("sand1.png", 240, 270),                                            // 9
          sign("right.png", 55, 1140).Mirrored(),                                 // 10
          barrel("barrel1.png", 330, 257),                                        // 11
          icecream("icecream1.png", 50, 265).Sensor(),                            // 12
          icecream("icecream1.png", vw - 120, 265).Sensor(),                      // 13
          icecream("icecream1.png", cx, 60).Sensor(),                             // 14
          juice("juice.png", vw - 190, 160).Sensor(),                             // 15
          juice("juice.png", 300, 250).Sensor(),                                  // 16
          cake("cake.png", 160, 160).Sensor(),                                    // 17
          spike("spike.png", 496, 265).Sensor(),                                  // 18
          spike("spike.png", 100, 265).Sensor(),                                  // 19
          monster("monsterJumping.png", 1310, 80).W(38).H(45).Mirrored().G(1.4),  // 20
          snake("snake.png", 210, 70).XPos(210),                                  // 21
          group(items),                                                           // 22
          group(monsters),                                                        // 23
          group(blocks),                                                          // 24
          group(snakes),                                                          // 25
          group(platforms),                                                       // 26
      }};
}

// The start has a negative y of -40, which is allowed because a Point holds plain Expr values with
// no range check. There is no ground row: the footing is a platform at each of 0 and cx plus
// bricks, and the bricks on the right are tied to vw.
LevelDefinition level19() {
  // Rows 5 and 6 are equal runs at y 292 and 328, one step of 36 apart, so they form a block four
  // wide and two deep at vw - 114, vw - 78, vw - 42 and vw - 6. Rows 3 and 4 also keep that
  // spacing, 130 and 166, and are the same places blockRunX(2, "block.png", 94, 292) would give.
  // The ice cream at vw - 80, 300 lies close to the second brick of row 5 and must follow it if
  // the run moves.
  return {
      {.monsterJumpSound = true},
      "images/bg3.jpg", {vw - 140, 110}, {140, -40}, {0, 0.6, 1},
      {
          platform("yellow72.png", 0, 310),                                       // 1
          platform("yellow3.png", cx, 210),                                       // 2
          block("block.png", 130, 292),                                           // 3
          block("block.png", 166, 292),                                           // 4
          blockRunX(4, "block.png", vw - 150, 292),                               // 5
          blockRunX(4, "block.png", vw - 150, 328),                               // 6
          palm("palm3.png", 70, 218).Mirrored(),                                  // 7
          tree("tree2.png", 512, 213),                                            // 8
          sand("sand2.png", cx, 180),                                             // 9
          sign("right.png", 55, 1140).Mirrored(),                                 // 10
          barrel("barrel1.png", 1330, 257),                                       // 11
          icecream("icecream1.png", 40, 255).Sensor(),                            // 12
          icecream("icecream1.png", vw - 80, 300).Sensor(),                       // 13
          juice("juice.png", vw - 110, 245).Sensor(),                             // 14
          cake("cake.png", 165, 200).Sensor(),                                    // 15
          spike("spike.png", 1300, 265).Sensor(),                                 // 16
          monster("monsterJumping.png", cx - 25, 170).W(38).H(45).Mirrored().G(1.4),  // 17
          snake("snake.png", 1210, 70).XPos(1210),                                // 18
          group(items),                                                           // 19
          group(monsters),                                                        // 20
          group(blocks),                                                          // 21
          group(snakes),                                                          // 22
          group(platforms),                                                       // 23
      }};
}

// Closes the table with default switches. The exit and the start share cx, at y 250 and 182, with
// the platform of row 2 at y 200 between them, so all three keep their alignment when the metrics
// change.
LevelDefinition level20() {
  // The run in row 4 makes 13 bricks at y 258, from x 46 (10 + 36) to 478 (10 + 13 * 36). Three
  // ice creams and three spikes at y 265 are set along it with plain numbers, so a new start or
  // count for the run does not move them. The brick positions do not follow the metrics either,
  // whereas the exit at cx does, so which brick lies nearest to the exit depends on the device.
  return {
      {},
      "images/bg3.jpg", {cx, 250}, {cx, 182}, {0, 0.6, 1},
      {
          ground("groundYellow.png", cx, 310),                                    // 1
          platform("yellow3.png", cx, 200),                                       // 2
          platform("yellow2.png", cx, 110),                                       // 3
          blockRunX(13, "block.png", 10, 258),                                    // 4
          palm("palm1.png", 90, 213),                                             // 5
          palm("palm4.png", 512, 223),                                            // 6
          sand("sand2.png", cx, 170),                                             // 7
          sand("sand1.png", 240, 270),                                            // 8
          sign("right.png", 55, 1140).Mirrored(),                                 // 9
          barrel("barrel1.png", 1330, 257),                                       // 10
          icecream("icecream1.png", 220, 265).Sensor(),                           // 11
          icecream("icecream1.png", 320, 265).Sensor(),                           // 12
          icecream("icecream1.png", 450, 265).Sensor(),                           // 13
          icecream("icecream1.png", cx, 20).Sensor(),                             // 14
          juice("juice.png", 410, 160).Sensor(),                                  // 15
          cake("cake.png", 160, 160).Sensor(),                                    // 16
          spike("spike.png", 496, 265).Sensor(),                                  // 17
          spike("spike.png", 390, 265).Sensor(),                                  // 18
          spike("spike.png", 100, 265).Sensor(),                                  // 19
          monster("monsterJumping.png", 1310, 80).W(38).H(45).Mirrored().G(1.4),  // 20
          snake("snake.png", 1210, 70).XPos(2110),                                // 21
          group(items),                                                           // 22
          group(monsters),                                                        // 23
          group(blocks),                                                          // 24
          group(snakes),                                                          // 25
          group(platforms),                                                       // 26
      }};
}
// clang-format on

}  // namespace

// Builds all the definitions afresh on each call and returns them by value, so the caller owns the
// result and may change it without affecting a later call. Positions are still unevaluated Expr
// values at this point; nothing here needs the device metrics.
std::vector<LevelDefinition> makeLevels() {
  // The place in this list is what numbers a level, as the definitions hold no number of their
  // own: level n is at index n - 1, so level 1 is at 0 and level 20 at 19. Inserting or swapping
  // an entry renumbers the ones after it. The vector copies its elements from the braced list,
  // layouts included, so the call is better made once than repeatedly.
  return {level1(),  level2(),  level3(),  level4(),  level5(),  level6(),  level7(),
          level8(),  level9(),  level10(), level11(), level12(), level13(), level14(),
          level15(), level16(), level17(), level18(), level19(), level20()};
}

}  // namespace game::levels
