"""The table of every image the game names: file, plain size (content units), frames, drawing, and the reasons.

The asset tool (tools/make_assets.py) draws each entry at scales 1, 2 and 4 ("name.png", "name@2x.png",
"name@4x.png"), checks the pixel sizes, and writes assets/manifest.json and the size table of assets/README.md
from this table. Sheets are one row of equal frames; `w` and `h` are a frame's size there.
"""
from img_scenery import (draw_bg1, draw_bg3, draw_ground, platform, draw_block, block_quarter, draw_wall,
                         draw_tree1, draw_tree2, draw_palm1, draw_palm2, draw_palm3, draw_palm4, draw_sand1,
                         draw_sand2, draw_sand3, sign, draw_barrel)
from img_sprites import (draw_icecream, draw_cake, draw_juice, draw_spike, draw_monster_frame, draw_snake_frame,
                         draw_player_frame, draw_effect_pink, draw_effect_yellow, draw_exit)
from img_ui import (hint, icon_icecream, icon_exit, icon_cake, icon_monster, draw_small_arrow, draw_clock,
                    draw_arrow_button, draw_jump_button, draw_settings_button, draw_round_icon_button, play_icon,
                    home_icon, replay_icon, draw_text_button, draw_switch, draw_pause_bg, draw_title,
                    draw_screen_panel, draw_rate, draw_select_level, draw_level_thumb, draw_icon, BLUE, GREEN, RED, ORANGE,
                    tri_path, house_path)
import math


def I(file, w, h, draw, what, why, frames=0, quality=None):
    return dict(file=file, w=w, h=h, draw=draw, what=what, why=why, frames=frames, quality=quality)


def _play_small(c, x, y, s):
    tri_path(c, x + 1, y, s * 0.75, 0)


def _home_small(c, x, y, s):
    house_path(c, x, y, s * 0.8)


IMAGES = [
    # backgrounds (JPEG)
    I('bg1.jpg', 720, 400, draw_bg1, 'sunny beach: deep blue sky, sun, clouds, sea, sand (levels 1-10, screens)',
      'drawn centred at (cx, cy); covers widths up to 720 (2.25:1 at 320 high), the 480x360 class, a 4:3 class-5 '
      'screen (y -32..352) and the +-8 screen shake', quality=85),
    I('bg3.jpg', 720, 400, draw_bg3, 'evening sky: indigo with stars, pink and orange horizon, setting sun (11-20)',
      'same as bg1.jpg', quality=85),
    # ground and platforms
    I('groundYellow.png', 720, 70, draw_ground, 'sandy ground: two rows of 36-unit sandstone tiles, sand crust',
      'starts at y 275 over ground at y 310 give 70; 720 covers vw 640 plus the shake; stretched to W 1000 in '
      'L1/3/4'),
    I('yellow2.png', 72, 36, platform(2, 1), 'platform, 2 x 1 tiles', '2 tiles; L11/L12 starts at 82/102 on it'),
    I('yellow25.png', 72, 180, platform(2, 5), 'platform, 2 x 5 tiles', '2 wide x 5 tall; L5 column pair'),
    I('yellow3.png', 108, 36, platform(3, 1), 'platform, 3 x 1 tiles', '3 tiles; L1 (280,215) top 197'),
    I('yellow32.png', 108, 72, platform(3, 2), 'platform, 3 x 2 tiles', '3 wide x 2 tall; L1 (460,180) top 144'),
    I('yellow35.png', 108, 180, platform(3, 5), 'platform, 3 x 5 tiles', '3 wide x 5 tall; L5 start on top 250'),
    I('yellow4.png', 144, 36, platform(4, 1), 'platform, 4 x 1 tiles', '4 tiles; L9 (70,150) ends at 142'),
    I('yellow6.png', 216, 36, platform(6, 1), 'platform, 6 x 1 tiles', '6 tiles; L1 (10,150) top 132'),
    I('yellow62.png', 216, 72, platform(6, 2), 'platform, 6 x 2 tiles', '6 wide x 2 tall; L7 floors, top 254'),
    I('yellow7.png', 252, 36, platform(7, 1), 'platform, 7 x 1 tiles', '7 tiles; L11 fits 159..411'),
    I('yellow72.png', 252, 72, platform(7, 2), 'platform, 7 x 2 tiles', '7 wide x 2 tall; tops 264/274 (L6, L17)'),
    I('yellow8.png', 288, 36, platform(8, 1), 'platform, 8 x 1 tiles', '8 tiles; L4 bridge with 5 bricks'),
    I('yellowLong.png', 468, 36, platform(13, 1), 'platform, 13 x 1 tiles',
      '13 tiles (432-520 all work); L6 right end 314 under the cake and exit'),
    # bricks and wall
    I('block.png', 36, 36, draw_block, 'breakable brick: orange clay bricks, dark mortar, cracks',
      'brick pitch 36 in every run'),
    I('blockTile1.png', 18, 18, block_quarter(1, 1), 'debris: bottom-right quarter of the brick',
      'quarters placed +-10 from the brick centre'),
    I('blockTile2.png', 18, 18, block_quarter(0, 0), 'debris: top-left quarter of the brick', 'as blockTile1'),
    I('blockTile3.png', 18, 18, block_quarter(1, 0), 'debris: top-right quarter of the brick', 'as blockTile1'),
    I('blockTile4.png', 18, 18, block_quarter(0, 1), 'debris: bottom-left quarter of the brick', 'as blockTile1'),
    I('blockYellow6.jpg', 36, 216, draw_wall, 'unbreakable wall: six bolted sandstone blocks',
      'L3 (305,100) spans -8..208 and meets the brick row', quality=90),
    # items
    I('icecream1.png', 26, 34, draw_icecream, 'ice cream: waffle cone, pink scoop, cherry',
      'L3 rests on yellow2 (34 tall at most); 26 wide keeps the L13 touch window'),
    I('cake.png', 34, 30, draw_cake, 'cake (makes the player big): pink icing, candle',
      'sits 7-13 over the tops it hangs above (L7, L9, L12)'),
    I('juice.png', 26, 36, draw_juice, 'juice (makes the player small): glass, straw, orange slice',
      'L11 ends on the ground top 265 (40 tall at most); 26 wide for the L5 touch window'),
    # enemies
    I('spike.png', 30, 34, draw_spike, 'two steel spikes with red tips on a base',
      'adjacent spikes 30 apart; 34 puts them exactly on yellow3/yellow2 tops'),
    I('monsterJumping.png', 42, 50, draw_monster_frame, 'sheet: purple horned creature bouncing (6 frames)',
      'frame grid fixed by the game: 6 x (42 x 50)', frames=6),
    I('snake.png', 40, 41, draw_snake_frame, 'sheet: green snake slithering, head raised (3 frames)',
      'frame grid fixed: 3 x (40 x 41)', frames=3),
    I('player.png', 44, 63, draw_player_frame,
      'sheet: the hero facing right; 1 idle, 2-9 run cycle, 10 jump; feet at the bottom centre',
      'frame grid fixed: 10 x (44 x 63)', frames=10),
    I('effectPink.png', 150, 104, draw_effect_pink, 'sheet: pink burst with hearts (ice cream, cake), 7 frames',
      'frame grid fixed: 7 x (150 x 104)', frames=7),
    I('effectYellow.png', 150, 104, draw_effect_yellow, 'sheet: yellow burst with stars (juice), 7 frames',
      'frame grid fixed: 7 x (150 x 104)', frames=7),
    I('exitYellow.png', 60, 60, draw_exit, 'exit: golden star portal with a swirl (spins; dim until lit)',
      'visual only (sensor 5x5); exits sit 32-59 above surfaces; keeps L8/L12 exits off their platforms'),
    # decorations
    I('tree1.png', 96, 124, draw_tree1, 'leafy tree', 'y 213 on ground top 275 (L1, L13, L18)'),
    I('tree2.png', 96, 124, draw_tree2, 'orange tree', 'L18/L19 at y 213, bottom 275'),
    I('palm1.png', 100, 124, draw_palm1, 'palm leaning right, coconuts', 'y 213 on 275; L2 on yellowLong 132'),
    I('palm2.png', 100, 124, draw_palm2, 'palm leaning left, coconuts', 'L11 (520,205) on 265'),
    I('palm3.png', 96, 114, draw_palm3, 'smaller palm', 'L8/L9/L13 and the title, all on their surfaces'),
    I('palm4.png', 90, 110, draw_palm4, 'small palm without coconuts', 'L11 (60,210) on 265'),
    I('sand1.png', 130, 20, draw_sand1, 'sand mound with a starfish', 'sinks 3-5 on most surfaces; narrowed to W 90'),
    I('sand2.png', 100, 24, draw_sand2, 'sand mound, three humps', 'bottom on the surface (y = top - 12)'),
    I('sand3.png', 110, 20, draw_sand3, 'sand mound with a shell', 'L1/L3/L8 y 264-275 on 275/285'),
    I('up.png', 44, 50, sign(-math.pi / 2), 'wooden sign, arrow up (no letters: signs are mirrored)',
      'L1 (190,250) bottom on ground 275'),
    I('right.png', 44, 50, sign(0.0), 'wooden sign, arrow right (mirrored it points left)',
      'L4/L5/L15 bottoms on their surfaces'),
    I('barrel1.png', 32, 36, draw_barrel, 'wooden barrel', 'y 257 on 275; pairs 40-45 apart'),
    # hints
    I('collect.png', 240, 40, hint(['Collect all the sweets!'], icon_icecream, 16), 'hint, level 1',
      'L1 at (cx,50), y 30..70: clear of the clock, the countdown and the pause button'),
    I('goToExit.png', 240, 40, hint(['Now go to the exit!'], icon_exit, 32), 'hint, level 1, after the last item',
      'same place as collect'),
    I('cakeHelp.png', 220, 50, hint(['Eat the cake to grow big', 'and smash the bricks!'], icon_cake, 24),
      'hint, level 2', 'L2 (cx,220): between the two floors'),
    I('icecreamHelp.png', 240, 40, hint(['Cake first, then the juice!'], icon_cake, 24), 'hint, level 3',
      'L3 (cx,60): clear of the exit (460,90)'),
    I('smallArrow.png', 32, 32, draw_small_arrow, 'hint arrow pointing down-left (level 3)',
      'L3 (490,70)<->(500,60), bobbing toward the exit'),
    I('dontTouch.png', 220, 50, hint(["Don't touch", 'the monsters!'], icon_monster, 24), 'hint, level 4',
      'L4 (cx,220): under the bridge (bottom 178)'),
    # heads-up display and controls
    I('clock.png', 28, 28, draw_clock, 'alarm clock beside the countdown', '(30,20); the countdown at (64,21)'),
    I('buttonLeft.png', 72, 72, draw_arrow_button(math.pi, BLUE), 'control: left arrow',
      '(40,280): x 4..76; the slide-off strip (86.5..91.5) stays between the arrows'),
    I('buttonRight.png', 72, 72, draw_arrow_button(0.0, BLUE), 'control: right arrow', '(135,280): x 99..171'),
    I('button.png', 72, 72, draw_jump_button, 'control: round jump button (double chevron up)', '(vw-40,280)'),
    I('buttonSettings.png', 40, 40, draw_settings_button, 'pause button', '(vw-40,25)'),
    I('pauseBg.png', 220, 250, draw_pause_bg, "pause panel: 'Paused' ribbon, 'Music' and 'Sound' labels",
      'at (cx,cy) it holds the switches at cy-40, resume at 180 and exit at 235 (ch 320 and 360)'),
    I('buttonResume.png', 120, 44, draw_text_button('Resume', GREEN, _play_small), "pause overlay: 'Resume'",
      '(cx,180), 55 above exit'),
    I('buttonExit.png', 120, 44, draw_text_button('Exit', RED, _home_small), "pause overlay: 'Exit' to the title",
      '(cx,235)'),
    I('buttonMusicOn.png', 44, 32, draw_switch('music', True), 'music switch, on: green, note',
      '(cx-40, cy-40); parked at -50, hidden on a 4:3 class-5 screen'),
    I('buttonMusicOff.png', 44, 32, draw_switch('music', False), 'music switch, off: grey, note struck out',
      'as buttonMusicOn (parked at -75)'),
    I('buttonSoundOn.png', 44, 32, draw_switch('sound', True), 'sound switch, on: green, speaker with waves',
      '(cx+35, cy-40); 75 from the music switch'),
    I('buttonSoundOff.png', 44, 32, draw_switch('sound', False), 'sound switch, off: grey, speaker struck out',
      'as buttonSoundOn'),
    # screens
    I('title.png', 300, 90, draw_title, "title 'Tumbra' in bouncy coloured letters",
      'at (cx+5,65), y 20..110: above the play button (cx,180) and the bricks (y 152..188)'),
    I('nextLevelButton.png', 56, 56, draw_round_icon_button(GREEN, play_icon), 'round green play / next button',
      'title play button (cx,180), and next at acw/2+30 (65 from home)'),
    I('homeButton.png', 56, 56, draw_round_icon_button(BLUE, home_icon), 'round blue home button',
      'acw/2-35 and cx at y 260; level select (30,290) at scale 0.7 = 39'),
    I('playAgainButton.png', 56, 56, draw_round_icon_button(ORANGE, replay_icon), 'round orange play-again button',
      'acw/2+30, y 260'),
    I('wellDone.png', 300, 200, draw_screen_panel('wellDone'), "panel: three stars, 'Well done!', 'Level complete'",
      '(cx,cy): y 60..260 at ch 320; the buttons at y 260 sit on its lower edge'),
    I('gameOver.png', 300, 200, draw_screen_panel('gameOver'), "panel: 'Game over', sad face, 'Try again!'",
      "as wellDone; its text ends at y 143, above the buttons' tops (232) on the 360-high class (y 80..280)"),
    I('congrats.png', 300, 200, draw_screen_panel('congrats'),
      "panel: trophy, 'Congratulations!', 'You finished all 20 levels!'", 'as wellDone'),
    I('rate.png', 200, 60, draw_rate, "'Rate Tumbra' with five stars (placed above the visible area)",
      'at (cx,-220); never seen'),
    I('selectLevel.png', 240, 44, draw_select_level, "title 'Select level'",
      '(cx,42), y 20..64: above the grid (top 82.5)'),
    I('levelThumb.png', 50, 50, draw_level_thumb, 'level button: blue tile for the white bold number',
      'grid pitch 60 x 55 leaves 10 / 5 gaps; the size-28 number fits inside'),
    # outside the game's scenes
    I('icon.png', 64, 64, draw_icon, 'the icon of the window and of the desktop menu: the hero leaping for an ice cream',
      'the @4x variant is the 256-pixel icon the install puts in the menu; the window takes it too'),
]
