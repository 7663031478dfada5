"""Items, enemies, the player's sheet, the pickup bursts and the exit."""
import math

import cairo

from drawlib import PI, TAU, rgb, mix, src, lin, rad, rrect, circle, ellipse, star, heart, soft_shadow, glow

OUTLINE = rgb('#5a3310')


# ------------------------------------------------------------------------------------------------------- items

def draw_icecream(cr, w=26, h=34, name='icecream1'):
    """A waffle cone with a pink scoop and a cherry; 26 x 34."""
    cr.set_line_join(cairo.LINE_JOIN_ROUND)
    # cone
    def cone(c):
        c.move_to(4.5, 15)
        c.line_to(21.5, 15)
        c.line_to(13.6, 33.2)
        c.line_to(12.4, 33.2)
        c.close_path()
    cone(cr)
    cr.set_source(lin(4, 0, 22, 0, [(0, rgb('#f5c27a')), (0.5, rgb('#e8a34e')), (1, rgb('#c77d30'))]))
    cr.fill()
    cr.save()
    cone(cr)
    cr.clip()
    src(cr, rgb('#a8621f', 0.75))
    cr.set_line_width(0.8)
    for i in range(-3, 6):
        cr.move_to(2 + i * 4.2, 14)
        cr.line_to(2 + i * 4.2 + 12, 36)
        cr.move_to(24 - i * 4.2, 14)
        cr.line_to(24 - i * 4.2 - 12, 36)
    cr.stroke()
    cr.restore()
    cone(cr)
    src(cr, OUTLINE)
    cr.set_line_width(1.1)
    cr.stroke()
    # scoop with drips
    def scoop(c):
        c.move_to(3, 15)
        c.curve_to(0.5, 6, 7, 2.5, 13, 3)
        c.curve_to(19, 2.5, 25.5, 6, 23, 15)
        c.curve_to(22, 18, 20, 18.5, 19.5, 16.5)
        c.curve_to(18.5, 19.5, 15.5, 20.5, 15, 17)
        c.curve_to(13.5, 18, 11, 18, 10, 16.2)
        c.curve_to(9, 19.5, 5.5, 19.5, 5.5, 16.5)
        c.curve_to(4.5, 17.2, 3.2, 16.5, 3, 15)
        c.close_path()
    scoop(cr)
    cr.set_source(rad(10, 7, 1, 14, [(0, rgb('#ffd1e6')), (0.5, rgb('#ff8cc0')), (1, rgb('#e9569a'))]))
    cr.fill_preserve()
    src(cr, rgb('#8a2352'))
    cr.set_line_width(1.1)
    cr.stroke()
    ellipse(cr, 8.5, 7.5, 3.2, 1.8, -0.5)
    src(cr, rgb('#ffffff', 0.75))
    cr.fill()
    for x, y, col in [(16, 9, '#ffe34d'), (11, 12, '#5ad0ff'), (19.5, 12.5, '#7ee06a'), (7, 12.5, '#ffffff')]:
        rrect(cr, x - 1.3, y - 0.5, 2.6, 1.0, 0.5)
        src(cr, rgb(col))
        cr.fill()
    # cherry
    cr.move_to(14.5, 1.5)
    cr.curve_to(15.5, 0.5, 17.5, 0.3, 18.5, 0.5)
    src(cr, rgb('#3f7a22'))
    cr.set_line_width(0.8)
    cr.stroke()
    circle(cr, 14, 3.5, 2.6)
    cr.set_source(rad(13.2, 2.7, 0.3, 2.8, [(0, rgb('#ffb0a0')), (0.4, rgb('#f0302a')), (1, rgb('#a0101a'))]))
    cr.fill_preserve()
    src(cr, rgb('#600a10'))
    cr.set_line_width(0.7)
    cr.stroke()


def draw_cake(cr, w=34, h=30, name='cake'):
    """A round cake with pink icing and a candle; 34 x 30."""
    cr.set_line_join(cairo.LINE_JOIN_ROUND)
    # plate
    ellipse(cr, 17, 27.2, 16.3, 2.5)
    cr.set_source(lin(0, 25, 0, 30, [(0, rgb('#ffffff')), (1, rgb('#b8c8d8'))]))
    cr.fill_preserve()
    src(cr, rgb('#5a6a80'))
    cr.set_line_width(0.8)
    cr.stroke()
    # sponge
    def body(c):
        c.move_to(3.5, 14)
        c.line_to(3.5, 24)
        c.curve_to(3.5, 28, 30.5, 28, 30.5, 24)
        c.line_to(30.5, 14)
        c.close_path()
    body(cr)
    cr.set_source(lin(3, 0, 31, 0, [(0, rgb('#ffe9b8')), (0.5, rgb('#f7d08a')), (1, rgb('#dca860'))]))
    cr.fill()
    cr.rectangle(3.5, 19, 27, 2.2)
    src(cr, rgb('#e0507a', 0.85))
    cr.fill()
    body(cr)
    src(cr, OUTLINE)
    cr.set_line_width(1.1)
    cr.stroke()
    # icing with drips
    def icing(c):
        c.move_to(3, 14)
        c.curve_to(3, 8.5, 31, 8.5, 31, 14)
        c.curve_to(31, 17, 29, 17.5, 28.5, 15.5)
        c.curve_to(28, 19.5, 24.5, 19.5, 24.5, 16)
        c.curve_to(22, 17.5, 20, 17.5, 19, 16.2)
        c.curve_to(18.5, 20.5, 14.5, 20.5, 14.5, 16.4)
        c.curve_to(12, 17.8, 10, 17.5, 9.5, 16)
        c.curve_to(9, 19, 5.5, 19, 5.5, 16)
        c.curve_to(4, 16.3, 3, 15.5, 3, 14)
        c.close_path()
    icing(cr)
    cr.set_source(lin(0, 9, 0, 19, [(0, rgb('#ffc4dc')), (1, rgb('#f46aa6'))]))
    cr.fill_preserve()
    src(cr, rgb('#8a2352'))
    cr.set_line_width(1.0)
    cr.stroke()
    ellipse(cr, 11, 12, 4, 1.2, -0.1)
    src(cr, rgb('#ffffff', 0.7))
    cr.fill()
    for x, y in [(8, 14), (25, 13.5), (20, 12.3)]:
        circle(cr, x, y, 1.5)
        src(cr, rgb('#e01838'))
        cr.fill()
    # candle and flame
    rrect(cr, 15.5, 4.5, 3, 7.5, 0.8)
    cr.set_source(lin(15.5, 0, 18.5, 0, [(0, rgb('#bfe6ff')), (1, rgb('#3a9ae8'))]))
    cr.fill_preserve()
    src(cr, rgb('#1a4a80'))
    cr.set_line_width(0.7)
    cr.stroke()
    glow(cr, 17, 2.4, 4.5, rgb('#ffe080'), 0.7)
    cr.move_to(17, -0.2)
    cr.curve_to(19.3, 2.5, 18.6, 4.6, 17, 4.6)
    cr.curve_to(15.4, 4.6, 14.7, 2.5, 17, -0.2)
    cr.close_path()
    cr.set_source(lin(0, 0, 0, 4.6, [(0, rgb('#fff6b0')), (1, rgb('#ff9a1a'))]))
    cr.fill()


def draw_juice(cr, w=26, h=36, name='juice'):
    """A glass of orange juice with a striped straw and an orange slice; 26 x 36."""
    cr.set_line_join(cairo.LINE_JOIN_ROUND)
    def glass(c):
        c.move_to(4, 10)
        c.line_to(22, 10)
        c.line_to(19.8, 33.5)
        c.curve_to(19.6, 35.2, 6.4, 35.2, 6.2, 33.5)
        c.close_path()
    # straw behind the rim
    cr.save()
    cr.set_line_cap(cairo.LINE_CAP_ROUND)
    cr.move_to(16.5, 30)
    cr.line_to(17.5, 5)
    cr.line_to(22.5, 1.2)
    src(cr, rgb('#7a1a1a'))
    cr.set_line_width(3.4)
    cr.stroke()
    cr.move_to(16.5, 30)
    cr.line_to(17.5, 5)
    cr.line_to(22.5, 1.2)
    src(cr, rgb('#ffffff'))
    cr.set_line_width(2.0)
    cr.stroke()
    cr.set_dash([1.6, 1.6])
    cr.move_to(16.5, 30)
    cr.line_to(17.5, 5)
    cr.line_to(22.5, 1.2)
    src(cr, rgb('#f0303a'))
    cr.stroke()
    cr.restore()
    # juice
    cr.save()
    glass(cr)
    cr.clip()
    cr.rectangle(0, 14, 26, 24)
    cr.set_source(lin(0, 14, 0, 35, [(0, rgb('#ffd21e')), (1, rgb('#ff8a10'))]))
    cr.fill()
    ellipse(cr, 13, 14, 9.4, 1.6)
    src(cr, rgb('#fff3a0'))
    cr.fill()
    for x, y, r in [(9, 22, 1.2), (12, 28, 0.9), (15, 19, 0.8), (10, 31, 0.7)]:
        circle(cr, x, y, r)
        src(cr, rgb('#ffffff', 0.6))
        cr.fill()
    cr.restore()
    # glass with shine (tinted only above the juice)
    cr.save()
    cr.rectangle(0, 0, 26, 13.5)
    cr.clip()
    glass(cr)
    src(cr, rgb('#e8f6ff', 0.45))
    cr.fill()
    cr.restore()
    glass(cr)
    src(cr, rgb('#2a4a6a'))
    cr.set_line_width(1.1)
    cr.stroke()
    cr.move_to(6.6, 12.5)
    cr.line_to(7.8, 31)
    src(cr, rgb('#ffffff', 0.8))
    cr.set_line_width(1.2)
    cr.stroke()
    # orange slice on the rim
    cr.save()
    cr.translate(5.5, 9)
    circle(cr, 0, 0, 5)
    cr.set_source(rad(0, 0, 0.5, 5, [(0, rgb('#fff2a0')), (0.8, rgb('#ffb21e')), (1, rgb('#f07a10'))]))
    cr.fill_preserve()
    src(cr, rgb('#9a4a08'))
    cr.set_line_width(0.8)
    cr.stroke()
    for i in range(6):
        a = i * TAU / 6
        cr.move_to(0, 0)
        cr.line_to(math.cos(a) * 3.8, math.sin(a) * 3.8)
    src(cr, rgb('#fff8d0'))
    cr.set_line_width(0.6)
    cr.stroke()
    cr.restore()


def draw_spike(cr, w=30, h=34, name='spike'):
    """Two steel spikes on a riveted base; 30 x 34, so a row of them meets every 30 units."""
    cr.set_line_join(cairo.LINE_JOIN_ROUND)
    for x0 in (1.0, 15.0):
        tip = (x0 + 7, 1.2)
        cr.move_to(x0, 30)
        cr.line_to(*tip)
        cr.line_to(x0 + 14, 30)
        cr.close_path()
        cr.set_source(lin(x0, 0, x0 + 14, 0, [(0, rgb('#f4f7fb')), (0.48, rgb('#c4ccd8')),
                                                (0.52, rgb('#7d8696')), (1, rgb('#5a6270'))]))
        cr.fill_preserve()
        src(cr, rgb('#2a2e38'))
        cr.set_line_width(1.1)
        cr.stroke()
        cr.move_to(tip[0], tip[1] + 1)
        cr.line_to(tip[0], 29)
        src(cr, rgb('#ffffff', 0.5))
        cr.set_line_width(0.6)
        cr.stroke()
        # a red, dangerous tip
        cr.move_to(tip[0], tip[1])
        cr.line_to(tip[0] - 2.2, tip[1] + 7.5)
        cr.line_to(tip[0] + 2.2, tip[1] + 7.5)
        cr.close_path()
        src(cr, rgb('#e8303a', 0.85))
        cr.fill()
    rrect(cr, 0.6, 28.5, 28.8, 5, 1.5)
    cr.set_source(lin(0, 28.5, 0, 33.5, [(0, rgb('#9aa2b0')), (1, rgb('#4a505c'))]))
    cr.fill_preserve()
    src(cr, rgb('#2a2e38'))
    cr.set_line_width(1.0)
    cr.stroke()
    for x in (5, 15, 25):
        circle(cr, x, 31, 0.9)
        src(cr, rgb('#e0e4ea'))
        cr.fill()


# ---------------------------------------------------------------------------------------------------- monster

MONSTER_POSES = [  # (body half-width, body height, lift of the feet, arms up, eyes open)
    (17.0, 37.0, 0.0, 0.1, 1.0),
    (19.5, 32.0, 0.0, 0.0, 1.0),   # crouch
    (15.5, 40.0, 0.5, 0.8, 1.0),   # spring up
    (16.0, 37.5, 3.0, 1.0, 1.0),   # up high
    (17.0, 37.0, 1.5, 0.5, 0.15),  # coming down, blinking
    (19.0, 33.5, 0.0, 0.2, 1.0),   # land
]


def draw_monster_frame(cr, fw, fh, k, n):
    """A round purple jumping creature with horns, big eyes and a toothy grin, bouncing in place."""
    hw, bh, lift, arms, eyes = MONSTER_POSES[k]
    cx = fw / 2
    feet_y = fh - 0.8 - lift
    top = feet_y - 4 - bh
    cy = top + bh / 2
    cr.set_line_join(cairo.LINE_JOIN_ROUND)
    # shadow on the ground
    ellipse(cr, cx, fh - 1.2, 13 - lift, 1.4)
    src(cr, rgb('#000000', 0.25))
    cr.fill()
    # feet
    for s in (-1, 1):
        ellipse(cr, cx + s * hw * 0.5, feet_y - 2.2, 5.2, 2.8)
        cr.set_source(lin(0, feet_y - 5, 0, feet_y, [(0, rgb('#ffb347')), (1, rgb('#e07a10'))]))
        cr.fill_preserve()
        src(cr, rgb('#3a1450'))
        cr.set_line_width(1.0)
        cr.stroke()
    # arms
    for s in (-1, 1):
        ax = cx + s * (hw - 1)
        ay = cy + 3
        ex = ax + s * 6
        ey = ay + 5 - arms * 14
        cr.move_to(ax, ay)
        cr.curve_to(ax + s * 4, ay, ex, ey + 3, ex, ey)
        cr.set_line_cap(cairo.LINE_CAP_ROUND)
        src(cr, rgb('#3a1450'))
        cr.set_line_width(5.4)
        cr.stroke_preserve()
        src(cr, rgb('#8e52dc'))
        cr.set_line_width(3.4)
        cr.stroke()
    # horns
    for s in (-1, 1):
        bx = cx + s * hw * 0.45
        cr.move_to(bx - 3.2, top + 4)
        cr.curve_to(bx - 2, top - 2, bx + s * 2, top - 4, bx + s * 4.5, top - 4.5)
        cr.curve_to(bx + s * 2.5, top - 1, bx + 3, top + 1, bx + 3.2, top + 4)
        cr.close_path()
        cr.set_source(lin(0, top - 5, 0, top + 4, [(0, rgb('#fff3b0')), (1, rgb('#f0b830'))]))
        cr.fill_preserve()
        src(cr, rgb('#3a1450'))
        cr.set_line_width(1.0)
        cr.stroke()
    # furry body: an ellipse with a tufted outline
    def body(c):
        tufts = 18
        c.new_sub_path()
        for i in range(tufts * 2 + 1):
            a = -PI / 2 + i * PI / tufts
            r = 1.0 if i % 2 == 0 else 0.93
            x = cx + math.cos(a) * hw * r
            y = cy + math.sin(a) * bh / 2 * r
            if i == 0:
                c.move_to(x, y)
            else:
                c.line_to(x, y)
        c.close_path()
    body(cr)
    cr.set_source(rad(cx - hw * 0.3, cy - bh * 0.3, 1, hw * 1.5, [(0, rgb('#c59bff')), (0.5, rgb('#8a4fdc')),
                                                                    (1, rgb('#5a24a8'))]))
    cr.fill_preserve()
    src(cr, rgb('#3a1450'))
    cr.set_line_width(1.2)
    cr.stroke()
    # belly
    ellipse(cr, cx, cy + bh * 0.2, hw * 0.6, bh * 0.25)
    src(cr, rgb('#d8c0ff', 0.55))
    cr.fill()
    # eyes
    ey = cy - bh * 0.15
    for s in (-1, 1):
        ex = cx + s * hw * 0.38
        r = min(6.0, hw * 0.33)
        if eyes > 0.5:
            ellipse(cr, ex, ey, r, r * 1.1)
            src(cr, rgb('#ffffff'))
            cr.fill_preserve()
            src(cr, rgb('#3a1450'))
            cr.set_line_width(1.0)
            cr.stroke()
            circle(cr, ex + s * 0.3 - 0.8, ey + 1.2, r * 0.5)
            src(cr, rgb('#1a0a28'))
            cr.fill()
            circle(cr, ex - 1.6, ey - 0.4, r * 0.18)
            src(cr, rgb('#ffffff'))
            cr.fill()
        else:
            cr.move_to(ex - r, ey + 1)
            cr.curve_to(ex - r * 0.4, ey + 3, ex + r * 0.4, ey + 3, ex + r, ey + 1)
            src(cr, rgb('#1a0a28'))
            cr.set_line_width(1.4)
            cr.stroke()
        # angry brows
        cr.move_to(ex - s * r * 1.0, ey - r * 1.25)
        cr.line_to(ex + s * r * 0.9, ey - r * 0.75)
        src(cr, rgb('#2a0a3a'))
        cr.set_line_width(1.8)
        cr.set_line_cap(cairo.LINE_CAP_ROUND)
        cr.stroke()
    # mouth with teeth
    my = cy + bh * 0.17
    mw = hw * 0.62
    cr.move_to(cx - mw, my)
    cr.curve_to(cx - mw * 0.5, my + 6, cx + mw * 0.5, my + 6, cx + mw, my)
    cr.close_path()
    src(cr, rgb('#4a0a2a'))
    cr.fill_preserve()
    src(cr, rgb('#2a0a3a'))
    cr.set_line_width(1.0)
    cr.stroke()
    for s in (-1, 1):
        x = cx + s * mw * 0.45
        cr.move_to(x - 1.6, my + 0.3)
        cr.line_to(x, my + 3.2)
        cr.line_to(x + 1.6, my + 0.3)
        cr.close_path()
        src(cr, rgb('#ffffff'))
        cr.fill()


# ------------------------------------------------------------------------------------------------------ snake

def draw_snake_frame(cr, fw, fh, k, n):
    """A green snake facing right, head raised, its body slithering along the bottom of the frame."""
    phase = k * TAU / n
    pts = []
    # tail (left, on the ground) to neck; then the neck rises to the head
    for i in range(41):
        t = i / 40
        if t < 0.7:
            u = t / 0.7
            x = 2.5 + u * 24
            y = fh - 6 - 3.2 * math.sin(u * 2.4 * PI - phase) * (0.3 + 0.7 * u)
        else:
            u = (t - 0.7) / 0.3
            x = 26.5 + 4.5 * math.sin(u * PI * 0.5) - 1.5 * u
            y = fh - 6 - (fh - 6 - 17) * (u ** 1.2) - 3.2 * math.sin(2.4 * PI - phase) * (1 - u)
        r = 1.3 + 4.2 * min(1.0, t * 1.6)
        pts.append((x, y, r))
    # shadow
    ellipse(cr, 18, fh - 1.3, 16, 1.3)
    src(cr, rgb('#000000', 0.22))
    cr.fill()
    for x, y, r in pts:
        circle(cr, x, y, r + 1.1)
        src(cr, rgb('#1c4a12'))
        cr.fill()
    for x, y, r in pts:
        circle(cr, x, y, r)
        cr.set_source(lin(0, y - r, 0, y + r, [(0, rgb('#9be35a')), (0.6, rgb('#4fb83a')), (1, rgb('#2f8a2a'))]))
        cr.fill()
    # belly and spots
    for i, (x, y, r) in enumerate(pts):
        if i % 5 == 2 and i < 36:
            ellipse(cr, x, y - r * 0.35, r * 0.45, r * 0.3)
            src(cr, rgb('#ffe04a', 0.9))
            cr.fill()
    # head
    hx, hy = 32.5, 14.5
    ellipse(cr, hx, hy, 7.3, 5.9, 0.15)
    src(cr, rgb('#1c4a12'))
    cr.set_line_width(2.2)
    cr.stroke_preserve()
    cr.set_source(rad(hx - 2, hy - 2, 0.5, 8, [(0, rgb('#b6f27a')), (0.7, rgb('#5cc23f')), (1, rgb('#33922c'))]))
    cr.fill()
    # tongue, flicking in frame 2
    if k == 1:
        cr.move_to(39, 17)
        cr.line_to(40, 17.6)
        cr.move_to(38.2, 16.8)
        cr.line_to(39.8, 16.4)
        cr.set_line_width(0.8)
        src(cr, rgb('#e8203a'))
        cr.stroke()
    # eye
    circle(cr, 34, 12.2, 2.3)
    src(cr, rgb('#ffffff'))
    cr.fill_preserve()
    src(cr, rgb('#1c4a12'))
    cr.set_line_width(0.7)
    cr.stroke()
    ellipse(cr, 34.6, 12.4, 0.8, 1.5)
    src(cr, rgb('#111111'))
    cr.fill()
    # smile and nostril
    cr.move_to(35, 16.8)
    cr.curve_to(36.5, 17.8, 38, 17.4, 39, 16.2)
    src(cr, rgb('#1c4a12'))
    cr.set_line_width(0.8)
    cr.stroke()
    circle(cr, 38.5, 12.8, 0.5)
    cr.fill()


# ----------------------------------------------------------------------------------------------------- player

SKIN = rgb('#ffd3a8')
SKIN_DARK = rgb('#e8a878')
SHIRT = rgb('#3cc15a')
SHIRT_DARK = rgb('#23883a')
SHORTS = rgb('#2f62c8')
SHORTS_DARK = rgb('#1f428f')
CAP = rgb('#e8393c')
LINE = rgb('#4a2a10')


def limb(cr, p0, a1, l1, a2, l2, width, color, end_r, end_color):
    """Two segments from p0: angles from straight down, positive toward +x (forward)."""
    x1 = p0[0] + math.sin(a1) * l1
    y1 = p0[1] + math.cos(a1) * l1
    x2 = x1 + math.sin(a2) * l2
    y2 = y1 + math.cos(a2) * l2
    cr.set_line_cap(cairo.LINE_CAP_ROUND)
    cr.set_line_join(cairo.LINE_JOIN_ROUND)
    cr.move_to(*p0)
    cr.line_to(x1, y1)
    cr.line_to(x2, y2)
    src(cr, LINE)
    cr.set_line_width(width + 2.0)
    cr.stroke()
    cr.move_to(*p0)
    cr.line_to(x1, y1)
    cr.line_to(x2, y2)
    src(cr, color)
    cr.set_line_width(width)
    cr.stroke()
    return (x2, y2)


def shoe(cr, x, y, angle, dark=False):
    cr.save()
    cr.translate(x, y)
    cr.rotate(angle)
    rrect(cr, -3.0, -2.2, 8.6, 4.6, 2.2)
    src(cr, mix(rgb('#e8393c'), rgb('#000000'), 0.25) if dark else rgb('#e8393c'))
    cr.fill_preserve()
    src(cr, LINE)
    cr.set_line_width(1.0)
    cr.stroke()
    cr.rectangle(-2.8, 1.0, 8.2, 1.3)
    src(cr, rgb('#ffffff'))
    cr.fill()
    cr.restore()


def leg_end(p0, a1, l1, a2, l2):
    x1 = p0[0] + math.sin(a1) * l1
    y1 = p0[1] + math.cos(a1) * l1
    return (x1 + math.sin(a2) * l2, y1 + math.cos(a2) * l2)


def player_pose(k):
    """(legs, arms, mouth) for frame k: 0 idle, 1..8 run, 9 jump. A leg is (hip angle, knee bend); an arm
    (shoulder angle, elbow bend); angles from straight down, positive forward. The far limb comes first."""
    if k == 0:
        return [(-0.07, 0.0), (0.09, 0.0)], [(-0.12, 0.25), (0.16, 0.3)], 'smile'
    if k == 9:
        return [(-0.5, 0.9), (1.1, 1.8)], [(-2.3, -0.3), (1.75, 0.7)], 'open'
    th = (k - 1) * TAU / 8
    legs = []
    for ph in (th + PI, th):
        hip = 0.68 * math.sin(ph)
        bend = 0.1 + 1.25 * max(0.0, -math.cos(ph)) ** 1.2
        legs.append((hip, bend))
    arms = [(0.8 * math.sin(th), 1.35), (0.8 * math.sin(th + PI), 1.35)]
    return legs, arms, 'smile'


def draw_player_frame(cr, fw, fh, k, n):
    """The hero: red cap, green shirt, blue shorts, facing right, feet at the bottom centre of the frame."""
    legs, arms, mouth = player_pose(k)
    thigh, shin = 7.0, 7.2
    # put the lowest foot on the ground (shoe centre 2.6 above the bottom); the jump floats a little higher
    lowest = max(leg_end((0, 0), a, thigh, a - b, shin)[1] for a, b in legs)
    hy0 = fh - 2.6 - lowest - (1.5 if k == 9 else 0.0)
    lean = 0.0 if k in (0, 9) else 1.0
    hip = (21.5, hy0)
    shoulder = (21.5 + lean * 0.8, hy0 - 12.5)
    if k != 9:
        ellipse(cr, 22, fh - 0.9, 9.5, 1.2)
        src(cr, rgb('#000000', 0.22))
        cr.fill()
    far_leg, near_leg = legs
    far_arm, near_arm = arms
    # far limbs, behind the body
    end = limb(cr, (hip[0] - 1.5, hip[1]), far_leg[0], thigh, far_leg[0] - far_leg[1], shin, 5.0, SHORTS_DARK, 0,
               None)
    shoe(cr, end[0] + 0.6, end[1] + 0.3, (far_leg[0] - far_leg[1]) * 0.5 if k == 9 else 0.0, dark=True)
    hand = limb(cr, (shoulder[0] - 2.5, shoulder[1]), far_arm[0], 5.6, far_arm[0] + far_arm[1], 5.2, 3.6,
                SKIN_DARK, 0, None)
    circle(cr, hand[0], hand[1], 2.3)
    src(cr, SKIN_DARK)
    cr.fill_preserve()
    src(cr, LINE)
    cr.set_line_width(0.9)
    cr.stroke()
    # body: shirt and shorts
    bx, by = hip[0] + lean * 0.5, hip[1]
    rrect(cr, bx - 8.2, by - 15.5, 16.6, 13.5, 5.0)
    cr.set_source(lin(bx - 8, 0, bx + 8, 0, [(0, SHIRT_DARK), (0.4, SHIRT), (1, SHIRT_DARK)]))
    cr.fill_preserve()
    src(cr, LINE)
    cr.set_line_width(1.1)
    cr.stroke()
    star(cr, bx + 2.0, by - 9.0, 3.6, 1.6, 5)
    src(cr, rgb('#fff27a'))
    cr.fill()
    rrect(cr, bx - 8.0, by - 4.8, 16.2, 7.0, 2.6)
    cr.set_source(lin(0, by - 4.8, 0, by + 2.2, [(0, SHORTS), (1, SHORTS_DARK)]))
    cr.fill_preserve()
    src(cr, LINE)
    cr.set_line_width(1.0)
    cr.stroke()
    # near leg
    end = limb(cr, (hip[0] + 1.5, hip[1]), near_leg[0], thigh, near_leg[0] - near_leg[1], shin, 5.2, SHORTS, 0,
               None)
    shoe(cr, end[0] + 0.6, end[1] + 0.3, (near_leg[0] - near_leg[1]) * 0.5 if k == 9 else 0.0)
    # head
    hx, hy = hip[0] + 1.0 + lean * 1.2, hip[1] - 28.2
    r = 12.3
    # hair at the back of the head
    cr.move_to(hx - 2, hy - 9)
    cr.curve_to(hx - 14.5, hy - 8, hx - 14, hy + 4, hx - 8.5, hy + 7.5)
    cr.curve_to(hx - 8, hy + 3, hx - 5, hy - 2, hx - 2, hy - 9)
    cr.close_path()
    src(cr, rgb('#7a3f18'))
    cr.fill_preserve()
    src(cr, LINE)
    cr.set_line_width(1.0)
    cr.stroke()
    circle(cr, hx, hy, r)
    cr.set_source(rad(hx + 3, hy - 2, 1, r + 1, [(0, rgb('#ffe8d0')), (0.7, SKIN), (1, SKIN_DARK)]))
    cr.fill_preserve()
    src(cr, LINE)
    cr.set_line_width(1.1)
    cr.stroke()
    # hair over the back of the head, under the cap
    cr.save()
    circle(cr, hx, hy, r - 0.5)
    cr.clip()
    cr.move_to(hx - r, hy - 6)
    cr.curve_to(hx - 6, hy - 7, hx - 5, hy - 1, hx - 6.5, hy + 4)
    cr.curve_to(hx - 8, hy + 6, hx - 11, hy + 5, hx - r, hy + 3)
    cr.close_path()
    src(cr, rgb('#8a4a1e'))
    cr.fill()
    cr.restore()
    # ear
    ellipse(cr, hx - 2.6, hy + 2.0, 1.7, 2.3)
    src(cr, rgb('#f5b88a'))
    cr.fill()
    cr.new_path()
    cr.arc(hx - 2.4, hy + 2.0, 0.9, -1.2, 1.6)
    src(cr, rgb('#c07a50', 0.8))
    cr.set_line_width(0.6)
    cr.stroke()
    # cap with its brim to the front
    cr.move_to(hx - r - 0.6, hy - 3.0)
    cr.curve_to(hx - r - 1.0, hy - 16.5, hx + r, hy - 16.5, hx + r - 0.2, hy - 4.0)
    cr.close_path()
    cr.set_source(lin(0, hy - 14, 0, hy - 2, [(0, rgb('#ff6a5a')), (1, rgb('#c81e2a'))]))
    cr.fill_preserve()
    src(cr, LINE)
    cr.set_line_width(1.1)
    cr.stroke()
    rrect(cr, hx + 2.5, hy - 5.8, 13.0, 3.6, 1.8)
    src(cr, rgb('#b0141f'))
    cr.fill_preserve()
    src(cr, LINE)
    cr.set_line_width(1.0)
    cr.stroke()
    circle(cr, hx - 1.5, hy - 9.5, 2.3)
    src(cr, rgb('#ffffff'))
    cr.fill()
    # face
    ex, ey = hx + 5.6, hy + 0.4
    ellipse(cr, ex, ey, 2.6, 3.3)
    src(cr, rgb('#ffffff'))
    cr.fill_preserve()
    src(cr, LINE)
    cr.set_line_width(0.7)
    cr.stroke()
    circle(cr, ex + 0.9, ey + 0.5, 1.55)
    src(cr, rgb('#1a1a2a'))
    cr.fill()
    circle(cr, ex + 0.4, ey - 0.4, 0.55)
    src(cr, rgb('#ffffff'))
    cr.fill()
    ellipse(cr, hx + 4.0, hy + 5.6, 2.2, 1.3)
    src(cr, rgb('#ff8a8a', 0.6))
    cr.fill()
    if mouth == 'open':
        cr.move_to(hx + 5.5, hy + 5.6)
        cr.curve_to(hx + 6.5, hy + 9.8, hx + 10.5, hy + 9.5, hx + 11.4, hy + 5.0)
        cr.close_path()
        src(cr, rgb('#9a2020'))
        cr.fill_preserve()
        src(cr, LINE)
        cr.set_line_width(0.9)
        cr.stroke()
    else:
        cr.move_to(hx + 5.5, hy + 6.0)
        cr.curve_to(hx + 7, hy + 8.8, hx + 10, hy + 8.3, hx + 11.0, hy + 5.2)
        src(cr, LINE)
        cr.set_line_width(1.0)
        cr.stroke()
    # near arm, in front
    hand = limb(cr, (shoulder[0] + 1.5, shoulder[1]), near_arm[0], 5.6, near_arm[0] + near_arm[1], 5.2, 3.8, SKIN,
                0, None)
    circle(cr, hand[0], hand[1], 2.5)
    src(cr, SKIN)
    cr.fill_preserve()
    src(cr, LINE)
    cr.set_line_width(0.9)
    cr.stroke()


# ---------------------------------------------------------------------------------------------- pickup bursts

def burst_frame(cr, fw, fh, k, n, palette, shape):
    """A burst that expands and fades over the sheet's frames: a flash, two rings, shapes flying out."""
    t = (k + 1.0) / (n + 1.0)
    cx, cy = fw / 2, fh / 2
    fade = (1 - t) ** 1.1
    main, light, deep = rgb(palette[0]), rgb(palette[1]), rgb(palette[2])
    # flash: a white core in a coloured glow, strongest at the start
    glow(cr, cx, cy, 24 + 34 * t, light, 0.95 * (1 - t) ** 1.6)
    glow(cr, cx, cy, 10 + 14 * t, rgb('#ffffff'), 0.9 * (1 - t) ** 2.2)
    # rings
    for rx0, rx1, w0, col, a0 in ((14, 64, 7.0, main, 0.9), (8, 44, 3.5, rgb('#ffffff'), 0.8)):
        cr.save()
        cr.translate(cx, cy)
        cr.scale(1.0, 0.7)
        circle(cr, 0, 0, rx0 + (rx1 - rx0) * t ** 0.8)
        cr.restore()
        src(cr, col[:3] + (a0 * fade,))
        cr.set_line_width(1 + w0 * (1 - t))
        cr.stroke()
    # big shapes flying out, falling a little
    alpha = max(0.0, 1 - t ** 2.6)
    for i in range(8):
        a = i * TAU / 8 + PI / 8
        d = 0.22 + 0.78 * t ** 0.7
        x = cx + math.cos(a) * 66 * d
        y = cy + math.sin(a) * 42 * d + 8 * t * t
        size = 7.5 * (1 - 0.35 * t)
        if shape == 'heart':
            heart(cr, x, y, size)
        else:
            star(cr, x, y, size * 1.25, size * 0.52, 5, -PI / 2 + a * 0.5)
        src(cr, main[:3] + (alpha,))
        cr.fill_preserve()
        src(cr, deep[:3] + (alpha,))
        cr.set_line_width(1.0)
        cr.stroke()
        # a highlight on each shape
        circle(cr, x - size * 0.35, y - size * 0.3, size * 0.22)
        src(cr, rgb('#ffffff', 0.8 * alpha))
        cr.fill()
    # white twinkles between them
    for i in range(8):
        a = i * TAU / 8
        d = 0.18 + 0.6 * t ** 0.8
        x = cx + math.cos(a) * 62 * d
        y = cy + math.sin(a) * 40 * d
        size = 5.5 * (1 - 0.5 * t) * (1.0 if i % 2 else 0.7)
        star(cr, x, y, size, size * 0.28, 4, 0)
        src(cr, rgb('#ffffff', alpha))
        cr.fill()
    # dots
    for i in range(16):
        a = i * TAU / 16 + 0.2
        d = 0.15 + 0.55 * t
        circle(cr, cx + math.cos(a) * 64 * d, cy + math.sin(a) * 40 * d, 2.0 * (1 - t) + 0.5)
        src(cr, light[:3] + (fade,))
        cr.fill()


def draw_effect_pink(cr, fw, fh, k, n):
    burst_frame(cr, fw, fh, k, n, ('#ff6fb0', '#ffd0e8', '#b01e64'), 'heart')


def draw_effect_yellow(cr, fw, fh, k, n):
    burst_frame(cr, fw, fh, k, n, ('#ffd21e', '#fff5b0', '#c07a00'), 'star')


# ------------------------------------------------------------------------------------------------------- exit

def draw_exit(cr, w=60, h=60, name='exitYellow'):
    """The exit: a golden star portal with a swirl; it spins, so it has no up or down."""
    cx, cy = w / 2, h / 2
    glow(cr, cx, cy, 30, rgb('#fff3a0'), 0.9)
    star(cr, cx, cy, 27, 18, 8, 0)
    cr.set_source(rad(cx, cy, 4, 27, [(0, rgb('#fffbd0')), (0.55, rgb('#ffd84a')), (1, rgb('#ff9f1a'))]))
    cr.fill_preserve()
    src(cr, rgb('#a85a00'))
    cr.set_line_width(1.4)
    cr.set_line_join(cairo.LINE_JOIN_ROUND)
    cr.stroke()
    circle(cr, cx, cy, 15)
    cr.set_source(rad(cx, cy, 1, 15, [(0, rgb('#ffffff')), (0.5, rgb('#aef0ff')), (1, rgb('#2fa8e8'))]))
    cr.fill_preserve()
    src(cr, rgb('#a85a00'))
    cr.set_line_width(1.4)
    cr.stroke()
    # swirl arms
    cr.set_line_cap(cairo.LINE_CAP_ROUND)
    for i in range(3):
        a0 = i * TAU / 3
        cr.new_path()
        for j in range(21):
            t = j / 20
            a = a0 + t * 2.6
            r = 2 + 11.5 * t
            x, y = cx + math.cos(a) * r, cy + math.sin(a) * r
            cr.move_to(x, y) if j == 0 else cr.line_to(x, y)
        src(cr, rgb('#ffffff', 0.9))
        cr.set_line_width(2.0)
        cr.stroke()
    circle(cr, cx, cy, 3.2)
    src(cr, rgb('#ffffff'))
    cr.fill()
    # sparkles on the star points
    for i in range(0, 8, 2):
        a = i * TAU / 8
        star(cr, cx + math.cos(a) * 22, cy + math.sin(a) * 22, 3, 0.8, 4, a)
        src(cr, rgb('#ffffff', 0.95))
        cr.fill()
