"""Backgrounds, ground, platforms, bricks, wall and decorations (trees, palms, sands, signs, barrel)."""
import math

import cairo

from drawlib import (PI, TAU, rgb, mix, src, lin, rad, rrect, circle, ellipse, star, fill_stroke, soft_shadow,
                     glow, speckles, seeded)

OUTLINE = rgb('#5a3310')
TILE = 36


# ---------------------------------------------------------------------------------------------------- backgrounds

def cloud_path(cr, x, y, s):
    """A fluffy cloud about 110*s wide, its flat bottom at y."""
    puffs = [(-40, -10, 16), (-18, -24, 22), (10, -30, 26), (36, -16, 18), (52, -6, 12), (-52, -4, 10),
             (0, -8, 20), (24, -6, 16), (-26, -6, 16)]
    for dx, dy, r in puffs:
        circle(cr, x + dx * s, y + dy * s, r * s)
    cr.rectangle(x - 52 * s, y - 10 * s, 104 * s, 10 * s)


def cloud(cr, x, y, s, top='#ffffff', bottom='#d4ebfb', alpha=1.0, shadow='#1d4f8f'):
    soft_shadow(cr, lambda c: cloud_path(c, x, y, s), blur=5 * s, alpha=0.12, dy=3 * s, color=shadow, steps=5)
    cloud_path(cr, x, y, s)
    cr.set_source(lin(0, y - 55 * s, 0, y, [(0, rgb(top, alpha)), (0.55, rgb(top, alpha)), (1, rgb(bottom, alpha))]))
    cr.fill()
    # light rims on the upper puffs
    for dx, dy, r in [(-18, -24, 22), (10, -30, 26), (36, -16, 18)]:
        cr.set_source(rad(x + (dx - r * 0.3) * s, y + (dy - r * 0.35) * s, 0, r * 0.8 * s,
                          [(0, rgb('#ffffff', 0.7 * alpha)), (1, rgb('#ffffff', 0))]))
        circle(cr, x + dx * s, y + dy * s, r * s)
        cr.fill()


def wave_line(cr, x0, x1, y, amp, period):
    cr.move_to(x0, y)
    x = x0
    while x < x1:
        cr.curve_to(x + period * 0.25, y - amp, x + period * 0.25, y - amp, x + period * 0.5, y)
        cr.curve_to(x + period * 0.75, y + amp, x + period * 0.75, y + amp, x + period, y)
        x += period


def island(cr, x, y, w, hgt, color, palm_color):
    cr.move_to(x, y)
    cr.curve_to(x + w * 0.2, y - hgt, x + w * 0.7, y - hgt * 1.1, x + w, y)
    cr.close_path()
    src(cr, color)
    cr.fill()
    # two little palms on the island
    for px, ph, lean in [(x + w * 0.42, hgt * 1.9, 0.25), (x + w * 0.6, hgt * 1.5, -0.2)]:
        top = (px + lean * ph, y - hgt * 0.8 - ph)
        cr.move_to(px, y - hgt * 0.8)
        cr.curve_to(px, y - hgt * 0.8 - ph * 0.5, top[0] - lean * 3, top[1] + ph * 0.3, top[0], top[1])
        cr.set_line_width(1.6)
        src(cr, palm_color)
        cr.stroke()
        for a in (-2.7, -2.1, -1.3, -0.5, 0.1):
            cr.move_to(*top)
            ex, ey = top[0] + math.cos(a) * 9, top[1] + math.sin(a) * 5 + 3
            cr.curve_to(top[0] + math.cos(a) * 5, top[1] + math.sin(a) * 5 - 2, ex, ey - 2, ex, ey)
            cr.set_line_width(2.0)
            cr.stroke()


def beach(cr, w, h, y, sand_top, sand_bottom, foam, wet, rnd):
    # wet sand band, then dry sand with a wavy shoreline and foam
    cr.move_to(0, y)
    wave_line(cr, 0, w + 40, y, 2.5, 80)
    cr.line_to(w, h)
    cr.line_to(0, h)
    cr.close_path()
    src(cr, wet)
    cr.fill()
    y2 = y + 8
    cr.move_to(0, y2)
    wave_line(cr, 0, w + 40, y2, 3.5, 120)
    cr.line_to(w, h)
    cr.line_to(0, h)
    cr.close_path()
    cr.set_source(lin(0, y2, 0, h, [(0, sand_top), (1, sand_bottom)]))
    cr.fill()
    cr.move_to(0, y - 1)
    wave_line(cr, 0, w + 40, y - 1, 2.5, 80)
    src(cr, foam)
    cr.set_line_width(2.2)
    cr.stroke()
    speckles(cr, rnd, 0, y2 + 4, w, h - y2, 260, 0.5, 1.3,
             [mix(sand_bottom, rgb('#ffffff'), 0.5)[:3] + (0.5,), mix(sand_bottom, rgb('#7a4a10'), 0.3)[:3] + (0.35,)])


def draw_bg1(cr, w, h, name=None):
    """Sunny beach: deep blue zenith (for the cyan countdown), pale horizon, sun, clouds, sea, sand."""
    rnd = seeded('bg1')
    horizon = 250
    cr.rectangle(0, 0, w, horizon + 1)
    cr.set_source(lin(0, 0, 0, horizon, [(0, rgb('#1b5cc0')), (0.3, rgb('#3a8ae0')), (0.7, rgb('#8ccff6')),
                                         (1, rgb('#dcf4ff'))]))
    cr.fill()
    # sun
    sx, sy = 560, 96
    glow(cr, sx, sy, 150, rgb('#fff8c8'), 0.55)
    cr.save()
    cr.translate(sx, sy)
    for i in range(14):
        cr.rotate(TAU / 14)
        cr.move_to(0, 0)
        cr.line_to(150, -9)
        cr.line_to(150, 9)
        cr.close_path()
    cr.set_source(rad(0, 0, 30, 150, [(0, rgb('#fffbe0', 0.28)), (1, rgb('#fffbe0', 0))]))
    cr.fill()
    cr.restore()
    circle(cr, sx, sy, 34)
    cr.set_source(rad(sx - 8, sy - 8, 2, 36, [(0, rgb('#fffef0')), (0.55, rgb('#fff08a')), (1, rgb('#ffd23c'))]))
    cr.fill()
    # clouds
    cloud(cr, 215, 112, 0.85)
    cloud(cr, 420, 70, 0.6)
    cloud(cr, 660, 185, 0.7)
    cloud(cr, 40, 190, 0.55)
    cloud(cr, 330, 200, 0.45, bottom='#e2f2fd')
    # distant island
    island(cr, 70, horizon + 1, 120, 12, rgb('#5aa4b8'), rgb('#4a8ea3'))
    # sea
    cr.rectangle(0, horizon, w, 100)
    cr.set_source(lin(0, horizon, 0, 340, [(0, rgb('#1a86c8')), (0.5, rgb('#27b0d8')), (1, rgb('#5ad6e0'))]))
    cr.fill()
    cr.rectangle(0, horizon, w, 1.2)
    src(cr, rgb('#ffffff', 0.55))
    cr.fill()
    # sun glitter and wave lines
    for i in range(40):
        x = sx + (rnd.random() - 0.5) * 120 * (0.4 + (i / 40))
        y = horizon + 3 + rnd.random() * 60
        ellipse(cr, x, y, 3 + rnd.random() * 6, 0.8)
        src(cr, rgb('#ffffff', 0.35 + rnd.random() * 0.4))
        cr.fill()
    for i in range(26):
        x = rnd.random() * w
        y = horizon + 8 + rnd.random() * 70
        cr.move_to(x, y)
        cr.curve_to(x + 4, y - 2, x + 8, y - 2, x + 12, y)
        cr.set_line_width(1.0)
        src(cr, rgb('#ffffff', 0.45))
        cr.stroke()
    beach(cr, w, h, 328, rgb('#fbe6a2'), rgb('#efc46a'), rgb('#ffffff', 0.95), rgb('#d8c48a'), rnd)


def draw_bg3(cr, w, h, name=None):
    """Evening sky: indigo zenith with stars, a pink and orange horizon, a setting sun over a violet sea."""
    rnd = seeded('bg3')
    horizon = 250
    cr.rectangle(0, 0, w, horizon + 1)
    cr.set_source(lin(0, 0, 0, horizon, [(0, rgb('#16163f')), (0.3, rgb('#3b2a72')), (0.62, rgb('#b0487e')),
                                         (0.85, rgb('#f08258')), (1, rgb('#ffc06a'))]))
    cr.fill()
    for i in range(90):
        x = rnd.random() * w
        y = rnd.random() * 130
        r = 0.4 + rnd.random() * 0.9
        a = (0.35 + rnd.random() * 0.6) * (1 - y / 160)
        circle(cr, x, y, r)
        src(cr, rgb('#ffffff', a))
        cr.fill()
    for x, y in [(90, 30), (300, 55), (640, 40), (470, 22)]:
        star(cr, x, y, 3.2, 0.9, 4, 0)
        src(cr, rgb('#fffbe8', 0.85))
        cr.fill()
    # moon
    glow(cr, 265, 58, 30, rgb('#fff5d6'), 0.2)
    cr.push_group()
    circle(cr, 265, 58, 13)
    src(cr, rgb('#fff5d6', 0.95))
    cr.fill()
    cr.set_operator(cairo.OPERATOR_CLEAR)
    circle(cr, 271, 53, 12)
    cr.fill()
    cr.set_operator(cairo.OPERATOR_OVER)
    cr.pop_group_to_source()
    cr.paint()
    # sun, half set
    sx, sy = 360, horizon + 6
    glow(cr, sx, sy, 200, rgb('#ffd27a'), 0.55)
    cr.save()
    cr.rectangle(0, 0, w, horizon)
    cr.clip()
    circle(cr, sx, sy, 46)
    cr.set_source(lin(0, sy - 46, 0, sy, [(0, rgb('#fff3a8')), (1, rgb('#ff9a3c'))]))
    cr.fill()
    cr.restore()
    # streak clouds lit from below
    for x, y, l, t in [(120, 150, 170, 7), (470, 128, 210, 8), (620, 190, 150, 6), (230, 205, 130, 5),
                       (30, 100, 120, 5)]:
        ellipse(cr, x, y, l / 2, t / 2)
        cr.set_source(lin(0, y - t / 2, 0, y + t / 2, [(0, rgb('#6b3f8a', 0.7)), (1, rgb('#ff9fa0', 0.8))]))
        cr.fill()
        ellipse(cr, x - l * 0.08, y - t * 0.55, l * 0.3, t * 0.5)
        cr.set_source(lin(0, y - t, 0, y, [(0, rgb('#5a3580', 0.65)), (1, rgb('#f58fa0', 0.75))]))
        cr.fill()
        ellipse(cr, x + l * 0.05, y + t * 0.25, l * 0.38, t * 0.16)
        src(cr, rgb('#ffd0a0', 0.45))
        cr.fill()
    # island silhouette
    island(cr, 540, horizon + 1, 140, 14, rgb('#3a2450'), rgb('#3a2450'))
    # sea
    cr.rectangle(0, horizon, w, 100)
    cr.set_source(lin(0, horizon, 0, 340, [(0, rgb('#7a4a8c')), (0.4, rgb('#4c3a80')), (1, rgb('#2f3a78'))]))
    cr.fill()
    # the sun's reflection
    for i in range(34):
        y = horizon + 3 + i * 2.3
        half = 40 * (1 - i / 40) + rnd.random() * 10
        x = sx + (rnd.random() - 0.5) * 8
        rrect(cr, x - half, y, half * 2, 1.3, 0.6)
        src(cr, rgb('#ffc878', 0.75 * (1 - i / 38)))
        cr.fill()
    for i in range(22):
        x = rnd.random() * w
        y = horizon + 10 + rnd.random() * 70
        cr.move_to(x, y)
        cr.curve_to(x + 4, y - 2, x + 8, y - 2, x + 12, y)
        cr.set_line_width(1.0)
        src(cr, rgb('#ffb0a0', 0.35))
        cr.stroke()
    beach(cr, w, h, 328, rgb('#e2a873'), rgb('#b27650'), rgb('#ffe0d0', 0.9), rgb('#8c6a70'), rnd)


# ------------------------------------------------------------------------------------------- ground and platforms

SAND_TOP = [(0, rgb('#ffe682')), (1, rgb('#f4c14a'))]
SAND_LOW = [(0, rgb('#f3c450')), (1, rgb('#dca23c'))]


def sand_tiles(cr, w, h, name, radius=4.0):
    """Sandy yellow stone: 36-unit tiles (columns at the brick pitch, rows of 36), a soft sand crust on top."""
    rnd = seeded(name)
    cols = max(1, round(w / TILE))
    tw = w / cols
    rows = max(1, math.ceil(h / TILE - 0.01))
    cr.save()
    rrect(cr, 0, 0, w, h, radius)
    cr.clip()
    for r in range(rows):
        y0 = r * TILE
        th = min(TILE, h - y0)
        for c in range(cols):
            x0 = c * tw
            cr.rectangle(x0, y0, tw, th)
            stops = SAND_TOP if r == 0 else SAND_LOW
            cr.set_source(lin(0, y0, 0, y0 + th, stops))
            cr.fill()
            # bevel: light top-left, dark bottom-right
            cr.set_line_width(1.6)
            cr.move_to(x0 + 1.2, y0 + th - 1.5)
            cr.line_to(x0 + 1.2, y0 + 1.2)
            cr.line_to(x0 + tw - 1.5, y0 + 1.2)
            src(cr, rgb('#fff6c4', 0.75))
            cr.stroke()
            cr.move_to(x0 + tw - 1.0, y0 + 1.5)
            cr.line_to(x0 + tw - 1.0, y0 + th - 1.0)
            cr.line_to(x0 + 1.5, y0 + th - 1.0)
            src(cr, rgb('#b5781f', 0.55))
            cr.stroke()
            # pebbles and pores
            for _ in range(5):
                px, py = x0 + 4 + rnd.random() * (tw - 8), y0 + 6 + rnd.random() * max(1, th - 10)
                ellipse(cr, px, py, 1.0 + rnd.random() * 1.4, 0.7 + rnd.random() * 0.6)
                src(cr, rgb('#c98d2e', 0.45))
                cr.fill()
                circle(cr, px - 0.4, py - 0.5, 0.45)
                src(cr, rgb('#fff5c0', 0.6))
                cr.fill()
    # seams between the tiles
    cr.set_line_width(1.0)
    src(cr, rgb('#a86e1e', 0.8))
    for c in range(1, cols):
        cr.move_to(c * tw, 0)
        cr.line_to(c * tw, h)
    for r in range(1, rows):
        cr.move_to(0, r * TILE)
        cr.line_to(w, r * TILE)
    cr.stroke()
    # sand crust along the top with a wavy lower edge
    cr.move_to(0, 0)
    cr.line_to(w, 0)
    cr.line_to(w, 4.5)
    x = w
    step = 9.0
    k = 0
    while x > 0:
        nx = max(0.0, x - step)
        dip = 6.0 + (1.6 if k % 2 else 0.0) + rnd.random() * 1.2
        cr.curve_to(x - step * 0.3, dip, nx + step * 0.3, dip, nx, 4.5)
        x = nx
        k += 1
    cr.close_path()
    cr.set_source(lin(0, 0, 0, 8, [(0, rgb('#fff8cf')), (1, rgb('#ffe78e'))]))
    cr.fill_preserve()
    src(cr, rgb('#d9a442', 0.6))
    cr.set_line_width(0.8)
    cr.stroke()
    speckles(cr, rnd, 2, 1, w - 4, 4, int(w / 6), 0.35, 0.7, [rgb('#d8a040', 0.7), rgb('#ffffff', 0.8)])
    cr.restore()
    rrect(cr, 0.5, 0.5, w - 1, h - 1, radius)
    src(cr, rgb('#8a5a1a'))
    cr.set_line_width(1.2)
    cr.stroke()


def platform(cols, rows):
    def draw(cr, w, h, name):
        sand_tiles(cr, w, h, name)
    return draw


def draw_ground(cr, w, h, name):
    sand_tiles(cr, w, h, name, radius=2.0)


# --------------------------------------------------------------------------------------------- bricks and wall

BRICK_COURSES = [[(0, 18), (18, 36)], [(-9, 9), (9, 27), (27, 45)], [(0, 18), (18, 36)]]


def draw_block(cr, w=36, h=36, name='block'):
    """A breakable brick: orange clay bricks in three courses, dark mortar, bevels and a crack."""
    cr.save()
    rrect(cr, 0, 0, 36, 36, 2.5)
    cr.clip()
    src(cr, rgb('#7c3114'))
    cr.paint()
    gap = 1.6
    for ci, course in enumerate(BRICK_COURSES):
        y0 = ci * 12
        for (a, b) in course:
            x0, x1 = max(a, -2) + gap / 2, min(b, 38) - gap / 2
            bx, by, bw, bh = x0, y0 + gap / 2, x1 - x0, 12 - gap
            rrect(cr, bx, by, bw, bh, 1.2)
            cr.set_source(lin(0, by, 0, by + bh, [(0, rgb('#f79a55')), (0.55, rgb('#e46c33')),
                                                  (1, rgb('#c4501f'))]))
            cr.fill()
            cr.move_to(bx + 1, by + bh - 1.2)
            cr.line_to(bx + 1, by + 1)
            cr.line_to(bx + bw - 1.2, by + 1)
            src(cr, rgb('#ffc99a', 0.9))
            cr.set_line_width(1.1)
            cr.stroke()
            cr.move_to(bx + bw - 0.8, by + 1.2)
            cr.line_to(bx + bw - 0.8, by + bh - 0.8)
            cr.line_to(bx + 1.2, by + bh - 0.8)
            src(cr, rgb('#8f3412', 0.7))
            cr.stroke()
    # cracks: it will break
    cr.set_line_cap(cairo.LINE_CAP_ROUND)
    cr.set_line_join(cairo.LINE_JOIN_ROUND)
    src(cr, rgb('#5e220c', 0.9))
    cr.set_line_width(1.0)
    cr.move_to(24.5, 13.5)
    cr.line_to(22.5, 16.5)
    cr.line_to(25.0, 18.5)
    cr.line_to(23.0, 22.0)
    cr.stroke()
    cr.move_to(22.5, 16.5)
    cr.line_to(19.5, 17.5)
    cr.stroke()
    cr.move_to(7.0, 26.0)
    cr.line_to(9.5, 28.5)
    cr.line_to(8.5, 31.5)
    cr.stroke()
    cr.move_to(30.5, 2.0)
    cr.line_to(28.5, 5.0)
    cr.line_to(30.0, 7.0)
    cr.stroke()
    cr.restore()
    rrect(cr, 0.6, 0.6, 34.8, 34.8, 2.2)
    src(cr, rgb('#5a200a'))
    cr.set_line_width(1.2)
    cr.stroke()


def block_quarter(qx, qy):
    """Debris: one quarter of the brick (qx, qy in {0, 1}), with a chipped outline."""
    def draw(cr, w, h, name):
        cr.save()
        cr.translate(-18 * qx, -18 * qy)
        draw_block(cr)
        cr.restore()
        # dark rim on the broken edges so a piece reads apart from the brick
        src(cr, rgb('#5a200a', 0.85))
        cr.set_line_width(1.0)
        if qx == 0:
            cr.move_to(17.5, 0)
            cr.line_to(17.5, 18)
        else:
            cr.move_to(0.5, 0)
            cr.line_to(0.5, 18)
        if qy == 0:
            cr.move_to(0, 17.5)
            cr.line_to(18, 17.5)
        else:
            cr.move_to(0, 0.5)
            cr.line_to(18, 0.5)
        cr.stroke()
    return draw


def draw_wall(cr, w, h, name):
    """The unbreakable wall: six solid sandstone blocks, bevelled and bolted (JPEG, so opaque)."""
    src(cr, rgb('#6e4a12'))
    cr.paint()
    for i in range(6):
        y0 = i * 36
        rrect(cr, 1, y0 + 1, 34, 34, 2.5)
        cr.set_source(lin(0, y0, 36, y0 + 36, [(0, rgb('#ffe07a')), (0.5, rgb('#f0bd45')), (1, rgb('#cf9430'))]))
        cr.fill()
        # raised bevel
        cr.move_to(2, y0 + 34)
        cr.line_to(2, y0 + 2)
        cr.line_to(34, y0 + 2)
        cr.line_to(30, y0 + 6)
        cr.line_to(6, y0 + 6)
        cr.line_to(6, y0 + 30)
        cr.close_path()
        src(cr, rgb('#fff3b5', 0.75))
        cr.fill()
        cr.move_to(34, y0 + 2)
        cr.line_to(34, y0 + 34)
        cr.line_to(2, y0 + 34)
        cr.line_to(6, y0 + 30)
        cr.line_to(30, y0 + 30)
        cr.line_to(30, y0 + 6)
        cr.close_path()
        src(cr, rgb('#9a6518', 0.65))
        cr.fill()
        # bolts
        for bx, by in [(9, 9), (27, 9), (9, 27), (27, 27)]:
            circle(cr, bx, y0 + by, 1.8)
            cr.set_source(rad(bx - 0.5, y0 + by - 0.5, 0.2, 2, [(0, rgb('#ffffff')), (1, rgb('#a0782a'))]))
            cr.fill()
        cr.rectangle(11, y0 + 11, 14, 14)
        src(cr, rgb('#e5ad3c', 0.6))
        cr.fill()


# ------------------------------------------------------------------------------------------------ decorations

def leafy_canopy(cr, blobs, light, dark, edge):
    def p(c):
        for x, y, r in blobs:
            circle(c, x, y, r)
    soft_shadow(cr, p, blur=3, alpha=0.25, dy=2, steps=4)
    p(cr)
    src(cr, rgb(edge))
    cr.fill()
    for x, y, r in blobs:
        circle(cr, x, y, r - 1.3)
        cr.set_source(rad(x - r * 0.35, y - r * 0.4, r * 0.1, r * 1.1, [(0, rgb(light)), (1, rgb(dark))]))
        cr.fill()


def trunk(cr, x, y_bottom, y_top, w_bottom, w_top, color='#9a5f2c'):
    cr.move_to(x - w_bottom / 2 - 3, y_bottom)
    cr.curve_to(x - w_bottom / 2, y_bottom - 3, x - w_top / 2, y_bottom - 8, x - w_top / 2, y_top)
    cr.line_to(x + w_top / 2, y_top)
    cr.curve_to(x + w_top / 2, y_bottom - 8, x + w_bottom / 2, y_bottom - 3, x + w_bottom / 2 + 3, y_bottom)
    cr.close_path()
    cr.set_source(lin(x - w_bottom / 2, 0, x + w_bottom / 2, 0,
                      [(0, rgb('#c98a4a')), (0.45, rgb(color)), (1, rgb('#6b3b17'))]))
    cr.fill_preserve()
    src(cr, OUTLINE)
    cr.set_line_width(1.2)
    cr.stroke()


def draw_tree1(cr, w, h, name):
    trunk(cr, 48, 124, 66, 14, 9)
    # a branch
    cr.move_to(48, 86)
    cr.curve_to(56, 80, 60, 74, 64, 66)
    src(cr, rgb('#7a4420'))
    cr.set_line_width(3)
    cr.stroke()
    blobs = [(48, 30, 24), (26, 48, 20), (70, 48, 20), (36, 66, 16), (60, 68, 16), (48, 52, 22), (20, 32, 14),
             (76, 32, 14)]
    leafy_canopy(cr, blobs, '#a6e85e', '#3f9a32', '#2b6a22')
    rnd = seeded(name)
    for _ in range(14):
        x, y = 14 + rnd.random() * 68, 14 + rnd.random() * 56
        ellipse(cr, x, y, 2.4, 1.4, rnd.random() * PI)
        src(cr, rgb('#d6ff9a', 0.55))
        cr.fill()


def draw_tree2(cr, w, h, name):
    trunk(cr, 48, 124, 72, 13, 8, '#8a5228')
    blobs = [(48, 22, 18), (32, 40, 20), (64, 40, 20), (48, 48, 24), (26, 62, 16), (70, 62, 16), (48, 72, 14)]
    leafy_canopy(cr, blobs, '#8fdc6a', '#2f8a3a', '#1f5e28')
    # oranges in the leaves
    for x, y in [(34, 34), (62, 30), (50, 56), (28, 60), (70, 58), (46, 18)]:
        circle(cr, x, y, 3.6)
        cr.set_source(rad(x - 1.2, y - 1.2, 0.3, 3.8, [(0, rgb('#fff0a0')), (0.4, rgb('#ffa12a')),
                                                       (1, rgb('#e0671a'))]))
        cr.fill_preserve()
        src(cr, rgb('#8a3a0a'))
        cr.set_line_width(0.7)
        cr.stroke()
        ellipse(cr, x + 0.8, y - 3.6, 1.4, 0.7, -0.5)
        src(cr, rgb('#3f9a32'))
        cr.fill()


def frond(cr, x, y, angle, length, width, droop):
    """A palm leaf from (x, y), pointing at `angle`, bending down by `droop`."""
    ca, sa = math.cos(angle), math.sin(angle)
    ex, ey = x + ca * length, y + sa * length + droop
    mx, my = x + ca * length * 0.5, y + sa * length * 0.5 - length * 0.12
    nx, ny = -math.sin(angle), math.cos(angle)
    cr.move_to(x, y)
    cr.curve_to(mx + nx * width, my + ny * width - 2, ex + nx * 1.5, ey + ny * 1.5 - 3, ex, ey)
    cr.curve_to(ex - nx * 1.5, ey - ny * 1.5 - 3, mx - nx * width, my - ny * width - 2, x, y)
    cr.close_path()
    cr.set_source(lin(x, y, ex, ey, [(0, rgb('#5cc24a')), (0.6, rgb('#86de5a')), (1, rgb('#3c9a34'))]))
    cr.fill_preserve()
    src(cr, rgb('#256a1e'))
    cr.set_line_width(1.0)
    cr.stroke()
    # midrib and notches
    cr.move_to(x, y)
    cr.curve_to(mx, my - 1, ex, ey - 2, ex, ey)
    src(cr, rgb('#2f7a24', 0.8))
    cr.set_line_width(0.8)
    cr.stroke()
    for t in (0.35, 0.55, 0.75):
        px = x + (ex - x) * t
        py = y + (ey - y) * t - length * 0.1 * (1 - abs(0.5 - t))
        cr.move_to(px, py)
        cr.line_to(px + nx * width * 0.8 * (1 - t * 0.5) + ca * 2, py + ny * width * 0.8 * (1 - t * 0.5) + sa * 2)
        src(cr, rgb('#2a6e20', 0.7))
        cr.set_line_width(0.7)
        cr.stroke()


def palm(cr, w, h, base_x, top_x, top_y, fronds, nuts=True, trunk_w=9.0):
    bottom = h
    # curved trunk made of rings
    steps = 11
    pts = []
    for i in range(steps + 1):
        t = i / steps
        x = base_x + (top_x - base_x) * (t ** 1.6)
        y = bottom - (bottom - top_y) * t
        pts.append((x, y))
    cr.set_line_cap(cairo.LINE_CAP_ROUND)
    for i in range(steps):
        (x0, y0), (x1, y1) = pts[i], pts[i + 1]
        wdt = trunk_w * (1 - 0.35 * i / steps)
        cr.move_to(x0, y0)
        cr.line_to(x1, y1)
        src(cr, OUTLINE)
        cr.set_line_width(wdt + 2)
        cr.stroke()
    for i in range(steps):
        (x0, y0), (x1, y1) = pts[i], pts[i + 1]
        wdt = trunk_w * (1 - 0.35 * i / steps)
        cr.move_to(x0, y0)
        cr.line_to(x1, y1)
        cr.set_source(lin(x0 - wdt / 2, 0, x0 + wdt / 2, 0, [(0, rgb('#d9a062')), (0.5, rgb('#b07038')),
                                                             (1, rgb('#7a4520'))]))
        cr.set_line_width(wdt)
        cr.stroke()
        # ring
        cr.move_to(x0 - wdt / 2 + 0.5, y0 - 1)
        cr.curve_to(x0 - wdt / 4, y0 + 1, x0 + wdt / 4, y0 + 1, x0 + wdt / 2 - 0.5, y0 - 1)
        src(cr, rgb('#6b3a18', 0.8))
        cr.set_line_width(0.9)
        cr.stroke()
    cr.set_line_cap(cairo.LINE_CAP_BUTT)
    back = [f for f in fronds if f[3] < 0]
    front = [f for f in fronds if f[3] >= 0]
    for a, l, d, _ in back:
        frond(cr, top_x, top_y, a, l, 8.5, d)
    if nuts:
        for dx, dy in [(-4, 4), (3, 5), (0, 8)]:
            circle(cr, top_x + dx, top_y + dy, 3.5)
            cr.set_source(rad(top_x + dx - 1, top_y + dy - 1, 0.3, 3.8, [(0, rgb('#b07a4a')),
                                                                        (1, rgb('#5a3214'))]))
            cr.fill_preserve()
            src(cr, OUTLINE)
            cr.set_line_width(0.8)
            cr.stroke()
    for a, l, d, _ in front:
        frond(cr, top_x, top_y, a, l, 9.5, d)


FRONDS_A = [(-2.9, 44, 14, -1), (-0.25, 44, 14, -1), (-2.3, 40, 4, 1), (-0.8, 40, 4, 1), (-1.55, 26, -2, -1),
            (-3.3, 36, 22, 1), (0.15, 36, 22, 1)]


def draw_palm1(cr, w, h, name):
    palm(cr, w, h, 46, 58, 30, FRONDS_A)


def draw_palm2(cr, w, h, name):
    fr = [(-3.0, 42, 16, -1), (-0.3, 46, 12, -1), (-2.2, 38, 2, 1), (-0.9, 42, 2, 1), (-1.6, 24, -2, -1),
          (-3.4, 34, 20, 1), (0.25, 38, 24, 1), (-2.6, 30, 30, 1)]
    palm(cr, w, h, 56, 40, 34, fr)


def draw_palm3(cr, w, h, name):
    fr = [(-2.9, 40, 12, -1), (-0.2, 40, 12, -1), (-2.2, 36, 3, 1), (-0.9, 36, 3, 1), (-1.55, 22, -2, -1),
          (-3.3, 32, 20, 1), (0.15, 32, 20, 1)]
    palm(cr, w, h, 44, 52, 30, fr, trunk_w=8.5)


def draw_palm4(cr, w, h, name):
    fr = [(-2.8, 38, 12, -1), (-0.3, 38, 12, -1), (-2.1, 32, 3, 1), (-1.0, 34, 2, 1), (-1.55, 20, -2, -1),
          (-3.3, 30, 18, 1), (0.2, 30, 18, 1)]
    palm(cr, w, h, 47, 38, 30, fr, nuts=False, trunk_w=8)


def mound(cr, w, h, peaks, name, extra=None):
    """A sand mound with a flat bottom (it sinks a little into the surface it stands on)."""
    rnd = seeded(name)

    def p(c):
        c.move_to(0, h)
        x_prev, y_prev = 0.0, h - 1.0
        c.line_to(x_prev, y_prev)
        for px, py in peaks:
            c.curve_to(x_prev + (px - x_prev) * 0.5, y_prev, px - (px - x_prev) * 0.35, py, px, py)
            x_prev, y_prev = px, py
        c.curve_to(x_prev + (w - x_prev) * 0.35, y_prev, w - (w - x_prev) * 0.3, h - 1, w, h - 1)
        c.line_to(w, h)
        c.close_path()
    p(cr)
    cr.set_source(lin(0, 0, 0, h, [(0, rgb('#fff0b4')), (0.5, rgb('#f9da82')), (1, rgb('#e9b95a'))]))
    cr.fill()
    cr.save()
    p(cr)
    cr.clip()
    speckles(cr, rnd, 0, 0, w, h, int(w * h / 40), 0.3, 0.8, [rgb('#c89440', 0.6), rgb('#ffffff', 0.7)])
    # shade on the right slopes
    cr.set_source(lin(0, 0, w, 0, [(0, rgb('#ffffff', 0.25)), (0.5, rgb('#ffffff', 0)), (1, rgb('#b8802c', 0.3))]))
    cr.paint()
    cr.restore()
    p(cr)
    src(cr, rgb('#c08a3a', 0.9))
    cr.set_line_width(0.9)
    cr.stroke()
    if extra:
        extra(cr)


def draw_sand1(cr, w, h, name):
    def starfish(c):
        star(c, 92, 13, 5.2, 2.2, 5, -PI / 2 + 0.2)
        c.set_source(rad(92, 13, 0.5, 5.5, [(0, rgb('#ffb08a')), (1, rgb('#f0603a'))]))
        c.fill_preserve()
        src(c, rgb('#9a3012'))
        c.set_line_width(0.6)
        c.stroke()
    mound(cr, w, h, [(46, 3.0), (84, 7.0)], name, starfish)


def draw_sand2(cr, w, h, name):
    mound(cr, w, h, [(34, 4.0), (58, 10.0), (72, 7.0)], name)


def draw_sand3(cr, w, h, name):
    def shell(c):
        x, y = 30, 14
        c.move_to(x - 5, y + 3)
        c.curve_to(x - 6, y - 5, x + 6, y - 5, x + 5, y + 3)
        c.close_path()
        c.set_source(lin(0, y - 4, 0, y + 3, [(0, rgb('#fff0f4')), (1, rgb('#f7a0b8'))]))
        c.fill_preserve()
        src(c, rgb('#b0506a'))
        c.set_line_width(0.6)
        c.stroke()
        for dx in (-3, -1, 1, 3):
            c.move_to(x, y + 3)
            c.line_to(x + dx * 1.2, y - 2.5)
        c.set_line_width(0.4)
        c.stroke()
    mound(cr, w, h, [(40, 6.0), (70, 2.5)], name, shell)


def arrow_path(cr, cx, cy, size, angle):
    """A chunky arrow pointing at `angle` (0 = right), about `size` long."""
    s = size / 2
    pts = [(-s, -s * 0.28), (s * 0.1, -s * 0.28), (s * 0.1, -s * 0.7), (s, 0), (s * 0.1, s * 0.7),
           (s * 0.1, s * 0.28), (-s, s * 0.28)]
    ca, sa = math.cos(angle), math.sin(angle)
    cr.new_sub_path()
    for i, (x, y) in enumerate(pts):
        X, Y = cx + x * ca - y * sa, cy + x * sa + y * ca
        cr.move_to(X, Y) if i == 0 else cr.line_to(X, Y)
    cr.close_path()


def sign(angle):
    def draw(cr, w, h, name):
        # post
        rrect(cr, 19.5, 18, 5, 32, 1.2)
        cr.set_source(lin(19.5, 0, 24.5, 0, [(0, rgb('#c98a4a')), (1, rgb('#7a4520'))]))
        cr.fill_preserve()
        src(cr, OUTLINE)
        cr.set_line_width(1)
        cr.stroke()
        # board
        soft_shadow(cr, lambda c: rrect(c, 3, 3, 38, 28, 4), blur=2, alpha=0.3, dy=1.5, steps=4)
        rrect(cr, 3, 3, 38, 28, 4)
        cr.set_source(lin(0, 3, 0, 31, [(0, rgb('#eab070')), (1, rgb('#c47c3e'))]))
        cr.fill_preserve()
        src(cr, OUTLINE)
        cr.set_line_width(1.4)
        cr.stroke()
        for y in (12.5, 21.5):
            cr.move_to(5, y)
            cr.line_to(39, y)
        src(cr, rgb('#9a5a28', 0.6))
        cr.set_line_width(0.8)
        cr.stroke()
        for x, y in [(7, 7), (37, 7), (7, 27), (37, 27)]:
            circle(cr, x, y, 1.0)
            src(cr, rgb('#6a4a30'))
            cr.fill()
        arrow_path(cr, 22, 17, 22, angle)
        src(cr, OUTLINE)
        cr.set_line_width(2.6)
        cr.set_line_join(cairo.LINE_JOIN_ROUND)
        cr.stroke_preserve()
        src(cr, rgb('#ffffff'))
        cr.fill()
    return draw


def draw_barrel(cr, w, h, name):
    def body(c):
        c.move_to(5, 3)
        c.curve_to(1, 12, 1, 24, 5, 35)
        c.line_to(27, 35)
        c.curve_to(31, 24, 31, 12, 27, 3)
        c.close_path()
    soft_shadow(cr, lambda c: ellipse(c, 16, 35, 13, 1.6), blur=1.5, alpha=0.35, dy=0, steps=3)
    body(cr)
    cr.set_source(lin(1, 0, 31, 0, [(0, rgb('#a8642c')), (0.3, rgb('#e0a060')), (0.6, rgb('#c47a3a')),
                                    (1, rgb('#7a421c'))]))
    cr.fill()
    cr.save()
    body(cr)
    cr.clip()
    for x in (9, 14, 19, 24):
        cr.move_to(x, 2)
        cr.curve_to(x + (x - 16) * 0.25, 14, x + (x - 16) * 0.25, 24, x, 36)
    src(cr, rgb('#6b3a16', 0.6))
    cr.set_line_width(0.8)
    cr.stroke()
    for y in (9, 27):
        cr.rectangle(0, y - 1.6, 32, 3.2)
        cr.set_source(lin(0, y - 1.6, 0, y + 1.6, [(0, rgb('#c8ccd4')), (1, rgb('#6a707c'))]))
        cr.fill()
    cr.restore()
    body(cr)
    src(cr, OUTLINE)
    cr.set_line_width(1.2)
    cr.stroke()
    ellipse(cr, 16, 3.2, 11, 2.4)
    cr.set_source(lin(0, 1, 0, 6, [(0, rgb('#8a4e22')), (1, rgb('#c4844a'))]))
    cr.fill_preserve()
    src(cr, OUTLINE)
    cr.set_line_width(1.0)
    cr.stroke()
