"""Hints, heads-up display, control and overlay buttons, the pause panel and the screens' images."""
import math

import cairo

from drawlib import (PI, TAU, rgb, mix, src, lin, rad, rrect, circle, ellipse, star, heart, soft_shadow, glow,
                     fancy_text, plain_text, text_path, set_font)
from img_sprites import draw_icecream, draw_cake, draw_juice, draw_monster_frame, draw_exit, draw_player_frame
from img_scenery import arrow_path

OUTLINE = rgb('#5a3310')
TEXT = '#5a3310'


def icon(cr, drawer, x, y, w, h, scale):
    cr.save()
    cr.translate(x, y)
    cr.scale(scale, scale)
    drawer(cr, w, h, 'icon')
    cr.restore()


# -------------------------------------------------------------------------------------------------------- hints

def hint_panel(cr, w, h):
    def p(c):
        rrect(c, 2, 1.5, w - 4, h - 4.5, (h - 4.5) / 2)
    soft_shadow(cr, p, blur=2, alpha=0.3, dy=1.5, steps=4)
    p(cr)
    cr.set_source(lin(0, 0, 0, h, [(0, rgb('#fffef4', 0.95)), (1, rgb('#fff0c0', 0.95))]))
    cr.fill_preserve()
    src(cr, rgb('#f0962a'))
    cr.set_line_width(2.0)
    cr.stroke()


def hint(lines, icon_fn=None, icon_w=0):
    def draw(cr, w, h, name):
        hint_panel(cr, w, h)
        x0 = 14
        if icon_fn is not None:
            x0 = icon_fn(cr, h) + 5
        avail = w - x0 - 14
        cx = x0 + avail / 2
        n = len(lines)
        size = 14.0 if n == 1 else 13.0
        # one size for every line: the largest that fits the widest
        set_font(cr, size)
        widest = max(cr.text_extents(line).width for line in lines)
        if widest > avail:
            size *= avail / widest
        for i, line in enumerate(lines):
            y = (h - 3) / 2 + (i - (n - 1) / 2) * (size * 1.22)
            plain_text(cr, line, cx, y, size, TEXT)
    return draw


def icon_icecream(cr, h):
    s = (h - 10) / 34
    icon(cr, draw_icecream, 14, 3.5, 26, 34, s)
    return 14 + 26 * s


def icon_exit(cr, h):
    s = (h - 9) / 60
    icon(cr, draw_exit, 12, 3, 60, 60, s)
    return 12 + 60 * s


def icon_cake(cr, h):
    s = min(26.0, h - 14) / 30
    icon(cr, draw_cake, 12, (h - 3 - 30 * s) / 2, 34, 30, s)
    return 12 + 34 * s


def icon_monster(cr, h):
    s = (h - 10) / 50
    cr.save()
    cr.translate(12, 3.5)
    cr.scale(s, s)
    draw_monster_frame(cr, 42, 50, 0, 6)
    cr.restore()
    return 12 + 42 * s


def draw_small_arrow(cr, w, h, name):
    """Points down-left, at the exit."""
    angle = 3 * PI / 4
    soft_shadow(cr, lambda c: arrow_path(c, 16, 16, 26, angle), blur=1.5, alpha=0.35, dy=1, steps=3)
    arrow_path(cr, 16, 16, 26, angle)
    cr.set_line_join(cairo.LINE_JOIN_ROUND)
    src(cr, rgb('#ffffff'))
    cr.set_line_width(3.2)
    cr.stroke_preserve()
    cr.set_source(lin(4, 4, 28, 28, [(0, rgb('#ff9a3a')), (1, rgb('#e8302a'))]))
    cr.fill_preserve()
    src(cr, rgb('#7a1a0a'))
    cr.set_line_width(1.0)
    cr.stroke()


# ------------------------------------------------------------------------------------------------------- HUD

def draw_clock(cr, w, h, name):
    cx, cy, r = 14, 15.5, 10.5
    cr.set_line_join(cairo.LINE_JOIN_ROUND)
    # bells and legs
    for s in (-1, 1):
        cr.save()
        cr.translate(cx + s * 7.5, cy - 9)
        cr.rotate(s * 0.6)
        ellipse(cr, 0, 0, 4.2, 2.6)
        cr.restore()
        cr.set_source(lin(0, 3, 0, 9, [(0, rgb('#ffe070')), (1, rgb('#e0a020'))]))
        cr.fill_preserve()
        src(cr, OUTLINE)
        cr.set_line_width(1.0)
        cr.stroke()
        cr.move_to(cx + s * 6, cy + 8)
        cr.line_to(cx + s * 8.5, cy + 11.8)
        cr.set_line_width(2.2)
        cr.set_line_cap(cairo.LINE_CAP_ROUND)
        cr.stroke()
    circle(cr, cx, cy, r)
    cr.set_source(lin(0, cy - r, 0, cy + r, [(0, rgb('#ff6a5a')), (1, rgb('#c8202a'))]))
    cr.fill_preserve()
    src(cr, OUTLINE)
    cr.set_line_width(1.1)
    cr.stroke()
    circle(cr, cx, cy, r - 2.6)
    cr.set_source(rad(cx - 2, cy - 2, 1, r, [(0, rgb('#ffffff')), (1, rgb('#e4eef8'))]))
    cr.fill()
    for i in range(12):
        a = i * TAU / 12
        r0 = r - 4.3 if i % 3 == 0 else r - 3.6
        cr.move_to(cx + math.cos(a) * r0, cy + math.sin(a) * r0)
        cr.line_to(cx + math.cos(a) * (r - 3.0), cy + math.sin(a) * (r - 3.0))
    src(cr, rgb('#444455'))
    cr.set_line_width(0.7)
    cr.stroke()
    cr.set_line_cap(cairo.LINE_CAP_ROUND)
    cr.move_to(cx, cy)
    cr.line_to(cx, cy - 5.5)
    cr.move_to(cx, cy)
    cr.line_to(cx + 3.8, cy + 1.5)
    src(cr, rgb('#222233'))
    cr.set_line_width(1.3)
    cr.stroke()
    circle(cr, cx, cy, 1.1)
    src(cr, rgb('#e8303a'))
    cr.fill()


# --------------------------------------------------------------------------------------------------- buttons

BLUE = ('#8adcff', '#2a9ae8', '#0e4a8a')
ORANGE = ('#ffd36a', '#ff8a1a', '#8a3a00')
GREEN = ('#a8f07a', '#3cb83a', '#145a14')
RED = ('#ffa08a', '#e8403a', '#6a0a0a')
PURPLE = ('#d8b0ff', '#8a4fdc', '#3a1450')
GREY = ('#e8e8ea', '#9a9ca4', '#4a4c54')


def round_button(cr, cx, cy, r, colors, alpha=1.0):
    light, base, dark = colors
    soft_shadow(cr, lambda c: circle(c, cx, cy, r), blur=r * 0.12, alpha=0.35, dy=r * 0.08, steps=4)
    circle(cr, cx, cy, r)
    cr.set_source(lin(0, cy - r, 0, cy + r, [(0, rgb(light, alpha)), (0.55, rgb(base, alpha)),
                                             (1, rgb(dark, alpha))]))
    cr.fill_preserve()
    src(cr, rgb(dark))
    cr.set_line_width(max(1.2, r * 0.07))
    cr.stroke()
    # gloss
    ellipse(cr, cx, cy - r * 0.45, r * 0.68, r * 0.38)
    cr.set_source(lin(0, cy - r * 0.85, 0, cy - r * 0.05, [(0, rgb('#ffffff', 0.65)), (1, rgb('#ffffff', 0.05))]))
    cr.fill()


def pill_button(cr, w, h, colors):
    light, base, dark = colors
    def p(c):
        rrect(c, 2, 1.5, w - 4, h - 5, (h - 5) / 2)
    soft_shadow(cr, p, blur=2, alpha=0.35, dy=1.5, steps=4)
    p(cr)
    cr.set_source(lin(0, 1.5, 0, h - 3.5, [(0, rgb(light)), (0.55, rgb(base)), (1, rgb(dark))]))
    cr.fill_preserve()
    src(cr, rgb(dark))
    cr.set_line_width(1.6)
    cr.stroke()
    rrect(cr, 8, 3.5, w - 16, (h - 5) * 0.42, (h - 5) * 0.21)
    cr.set_source(lin(0, 3.5, 0, 3.5 + (h - 5) * 0.42, [(0, rgb('#ffffff', 0.6)), (1, rgb('#ffffff', 0.05))]))
    cr.fill()


def white_icon(cr, path_fn, dark, width=None):
    """Fill a white icon with a dark outline."""
    cr.set_line_join(cairo.LINE_JOIN_ROUND)
    cr.set_line_cap(cairo.LINE_CAP_ROUND)
    path_fn(cr)
    src(cr, rgb(dark))
    cr.set_line_width(width if width else 2.4)
    cr.stroke_preserve()
    src(cr, rgb('#ffffff'))
    cr.fill()


def tri_path(cr, cx, cy, s, angle):
    """A rounded triangle pointing at `angle`."""
    pts = []
    for i in range(3):
        a = angle + i * TAU / 3
        pts.append((cx + math.cos(a) * s, cy + math.sin(a) * s))
    cr.new_sub_path()
    cr.move_to(*pts[0])
    cr.line_to(*pts[1])
    cr.line_to(*pts[2])
    cr.close_path()


def house_path(cr, cx, cy, s):
    cr.new_sub_path()
    cr.move_to(cx, cy - s)
    cr.line_to(cx + s * 1.05, cy - s * 0.05)
    cr.line_to(cx + s * 0.72, cy - s * 0.05)
    cr.line_to(cx + s * 0.72, cy + s * 0.85)
    cr.line_to(cx + s * 0.22, cy + s * 0.85)
    cr.line_to(cx + s * 0.22, cy + s * 0.3)
    cr.line_to(cx - s * 0.22, cy + s * 0.3)
    cr.line_to(cx - s * 0.22, cy + s * 0.85)
    cr.line_to(cx - s * 0.72, cy + s * 0.85)
    cr.line_to(cx - s * 0.72, cy - s * 0.05)
    cr.line_to(cx - s * 1.05, cy - s * 0.05)
    cr.close_path()


def replay_path(cr, cx, cy, s):
    """A circular arrow (play again)."""
    r_out, r_in = s, s * 0.55
    a0, a1 = -PI * 0.22, PI * 1.12
    cr.new_sub_path()
    cr.arc(cx, cy, r_out, a0, a1)
    cr.arc_negative(cx, cy, r_in, a1, a0)
    cr.close_path()
    # arrow head at a0
    rm = (r_out + r_in) / 2
    hx, hy = cx + math.cos(a0) * rm, cy + math.sin(a0) * rm
    tx, ty = -math.sin(a0), math.cos(a0)   # tangent direction of increasing angle
    nx, ny = math.cos(a0), math.sin(a0)
    cr.new_sub_path()
    cr.move_to(hx + nx * s * 0.55 + tx * s * 0.1, hy + ny * s * 0.55 + ty * s * 0.1)
    cr.line_to(hx - nx * s * 0.55 + tx * s * 0.1, hy - ny * s * 0.55 + ty * s * 0.1)
    cr.line_to(hx - tx * s * 0.75, hy - ty * s * 0.75)
    cr.close_path()


def draw_arrow_button(angle, colors):
    def draw(cr, w, h, name):
        r = w / 2 - 3.5
        round_button(cr, w / 2, h / 2 - 1, r, colors, alpha=0.92)
        s = r * 0.5
        cx, cy = w / 2, h / 2 - 1
        def p(c):
            # chunky arrow: shaft plus head
            ca, sa = math.cos(angle), math.sin(angle)
            pts = [(-s * 0.95, -s * 0.3), (0.0, -s * 0.3), (0.0, -s * 0.8), (s * 0.95, 0), (0.0, s * 0.8),
                   (0.0, s * 0.3), (-s * 0.95, s * 0.3)]
            c.new_sub_path()
            for i, (x, y) in enumerate(pts):
                X, Y = cx + x * ca - y * sa, cy + x * sa + y * ca
                c.move_to(X, Y) if i == 0 else c.line_to(X, Y)
            c.close_path()
        white_icon(cr, p, colors[2], width=r * 0.12)
    return draw


def draw_jump_button(cr, w, h, name):
    r = w / 2 - 3.5
    cx, cy = w / 2, h / 2 - 1
    round_button(cr, cx, cy, r, ORANGE, alpha=0.95)
    s = r * 0.42
    def p(c):
        for dy in (-s * 0.45, s * 0.45):
            c.new_sub_path()
            c.move_to(cx - s * 1.05, cy + dy + s * 0.45)
            c.line_to(cx, cy + dy - s * 0.6)
            c.line_to(cx + s * 1.05, cy + dy + s * 0.45)
            c.line_to(cx + s * 0.65, cy + dy + s * 0.8)
            c.line_to(cx, cy + dy + s * 0.05)
            c.line_to(cx - s * 0.65, cy + dy + s * 0.8)
            c.close_path()
    white_icon(cr, p, ORANGE[2], width=r * 0.1)


def draw_settings_button(cr, w, h, name):
    r = w / 2 - 2.5
    cx, cy = w / 2, h / 2 - 0.5
    round_button(cr, cx, cy, r, BLUE)
    def p(c):
        rrect(c, cx - 6.5, cy - 7, 4.6, 14, 1.5)
        rrect(c, cx + 1.9, cy - 7, 4.6, 14, 1.5)
    white_icon(cr, p, BLUE[2], width=2.0)


def draw_round_icon_button(colors, path_fn):
    def draw(cr, w, h, name):
        r = w / 2 - 3
        cx, cy = w / 2, h / 2 - 1
        round_button(cr, cx, cy, r, colors)
        white_icon(cr, lambda c: path_fn(c, cx, cy, r), colors[2], width=r * 0.11)
    return draw


def play_icon(c, cx, cy, r):
    tri_path(c, cx + r * 0.12, cy, r * 0.5, 0)


def home_icon(c, cx, cy, r):
    house_path(c, cx, cy + r * 0.02, r * 0.5)


def replay_icon(c, cx, cy, r):
    replay_path(c, cx, cy, r * 0.5)


def draw_text_button(label, colors, icon_fn):
    def draw(cr, w, h, name):
        pill_button(cr, w, h, colors)
        cy = (h - 3) / 2
        white_icon(cr, lambda c: icon_fn(c, 21, cy, 8), colors[2], width=2.0)
        tx = 32 + (w - 32 - 12) / 2
        text_path(cr, label, tx, cy, 16, max_w=w - 32 - 14)
        src(cr, rgb(colors[2]))
        cr.set_line_width(3.0)
        cr.set_line_join(cairo.LINE_JOIN_ROUND)
        cr.stroke()
        text_path(cr, label, tx, cy, 16, max_w=w - 32 - 14)
        src(cr, rgb('#ffffff'))
        cr.fill()
    return draw


def note_path(c, cx, cy, s):
    c.new_sub_path()
    ellipse(c, cx - s * 0.55, cy + s * 0.62, s * 0.38, s * 0.3, -0.4)
    ellipse(c, cx + s * 0.55, cy + s * 0.45, s * 0.38, s * 0.3, -0.4)
    c.new_sub_path()
    c.move_to(cx - s * 0.25, cy + s * 0.6)
    c.line_to(cx - s * 0.25, cy - s * 0.62)
    c.line_to(cx + s * 0.85, cy - s * 0.85)
    c.line_to(cx + s * 0.85, cy + s * 0.45)
    c.line_to(cx + s * 0.65, cy + s * 0.45)
    c.line_to(cx + s * 0.65, cy - s * 0.5)
    c.line_to(cx - s * 0.05, cy - s * 0.35)
    c.line_to(cx - s * 0.05, cy + s * 0.6)
    c.close_path()


def speaker_path(c, cx, cy, s):
    c.new_sub_path()
    c.move_to(cx - s * 0.9, cy - s * 0.32)
    c.line_to(cx - s * 0.45, cy - s * 0.32)
    c.line_to(cx + s * 0.1, cy - s * 0.8)
    c.line_to(cx + s * 0.1, cy + s * 0.8)
    c.line_to(cx - s * 0.45, cy + s * 0.32)
    c.line_to(cx - s * 0.9, cy + s * 0.32)
    c.close_path()


def draw_switch(kind, on):
    colors = GREEN if on else GREY
    def draw(cr, w, h, name):
        def p(c):
            rrect(c, 2, 1.5, w - 4, h - 4, 9)
        soft_shadow(cr, p, blur=1.5, alpha=0.35, dy=1.2, steps=3)
        p(cr)
        cr.set_source(lin(0, 1.5, 0, h - 2.5, [(0, rgb(colors[0])), (0.55, rgb(colors[1])), (1, rgb(colors[2]))]))
        cr.fill_preserve()
        src(cr, rgb(colors[2]))
        cr.set_line_width(1.4)
        cr.stroke()
        rrect(cr, 6, 3, w - 12, (h - 4) * 0.38, 5)
        cr.set_source(lin(0, 3, 0, 3 + (h - 4) * 0.38, [(0, rgb('#ffffff', 0.55)), (1, rgb('#ffffff', 0.05))]))
        cr.fill()
        cx, cy, s = w / 2 - 2, (h - 2) / 2, 9
        if kind == 'music':
            white_icon(cr, lambda c: note_path(c, cx, cy, s), colors[2], width=1.8)
        else:
            white_icon(cr, lambda c: speaker_path(c, cx - 2, cy, s), colors[2], width=1.8)
            if on:
                cr.set_line_cap(cairo.LINE_CAP_ROUND)
                for rr in (4.5, 8.0):
                    cr.new_path()
                    cr.arc(cx - 1, cy, rr, -0.75, 0.75)
                    src(cr, rgb(colors[2]))
                    cr.set_line_width(3.4)
                    cr.stroke_preserve()
                    src(cr, rgb('#ffffff'))
                    cr.set_line_width(1.6)
                    cr.stroke()
        if not on:
            cr.set_line_cap(cairo.LINE_CAP_ROUND)
            cr.move_to(cx - 9, cy + 8)
            cr.line_to(cx + 11, cy - 8)
            src(cr, rgb('#ffffff'))
            cr.set_line_width(4.6)
            cr.stroke_preserve()
            src(cr, rgb('#e8303a'))
            cr.set_line_width(2.6)
            cr.stroke()
        else:
            # a little "on" lamp
            circle(cr, w - 8, 7.5, 2.2)
            cr.set_source(rad(w - 8.5, 7, 0.2, 2.4, [(0, rgb('#ffffff')), (1, rgb('#ffe24a'))]))
            cr.fill()
    return draw


# ------------------------------------------------------------------------------------------------------ panels

def panel(cr, w, h, header_color=('#ffb04a', '#f07a1a', '#8a3a00'), radius=16):
    def p(c):
        rrect(c, 4, 3, w - 8, h - 9, radius)
    soft_shadow(cr, p, blur=4, alpha=0.4, dy=3, steps=6)
    p(cr)
    cr.set_source(lin(0, 3, 0, h - 6, [(0, rgb('#fffbea')), (1, rgb('#ffe7a8'))]))
    cr.fill_preserve()
    src(cr, rgb('#b86a1a'))
    cr.set_line_width(3.0)
    cr.stroke()
    rrect(cr, 9, 8, w - 18, h - 19, radius - 5)
    src(cr, rgb('#f5c46a', 0.8))
    cr.set_line_width(1.2)
    cr.set_dash([4, 3])
    cr.stroke()
    cr.set_dash([])


def ribbon(cr, cx, cy, w, h, colors, text, size):
    light, base, dark = colors
    # tails
    for s in (-1, 1):
        x = cx + s * w / 2
        cr.move_to(x - s * 8, cy - h / 2 + 5)
        cr.line_to(x + s * 10, cy - h / 2 + 5)
        cr.line_to(x + s * 4, cy + 2)
        cr.line_to(x + s * 10, cy + h / 2 + 5)
        cr.line_to(x - s * 8, cy + h / 2 + 5)
        cr.close_path()
        src(cr, rgb(dark))
        cr.fill()
    def p(c):
        rrect(c, cx - w / 2, cy - h / 2, w, h, 5)
    soft_shadow(cr, p, blur=2, alpha=0.3, dy=1.5, steps=3)
    p(cr)
    cr.set_source(lin(0, cy - h / 2, 0, cy + h / 2, [(0, rgb(light)), (0.6, rgb(base)), (1, rgb(dark))]))
    cr.fill_preserve()
    src(cr, rgb(dark))
    cr.set_line_width(1.4)
    cr.stroke()
    fancy_text(cr, text, cx, cy, size, top='#ffffff', bottom='#fff1b8', outline=dark, outline_w=size * 0.2,
               max_w=w - 16, shadow=False)


def draw_pause_bg(cr, w, h, name):
    panel(cr, w, h)
    ribbon(cr, w / 2, 25, 150, 30, ('#7ad0ff', '#2a8ae0', '#0e3a7a'), 'Paused', 20)
    # labels above the switches (music at x - 40, sound at x + 35, both 40 above the centre)
    for x, label in [(w / 2 - 40, 'Music'), (w / 2 + 35, 'Sound')]:
        plain_text(cr, label, x, 60, 11.5, '#8a4a10')


def draw_title(cr, w, h, name):
    """'Tumbra' in bouncy letters of many colours."""
    word = 'Tumbra'
    colors = [('#ffe08a', '#ff7a1a'), ('#ffc4e0', '#f0408a'), ('#d0ff9a', '#3cb83a'), ('#b8ecff', '#1f8ae0'),
              ('#e8c8ff', '#8a4fdc'), ('#fff0a0', '#f0b010')]
    size = 64
    set_font(cr, size, 'DejaVu Sans', True)
    adv = [cr.text_extents(ch).x_advance for ch in word]
    total = sum(adv) - 4 * (len(word) - 1)
    scale = min(1.0, (w - 24) / total)
    size *= scale
    set_font(cr, size, 'DejaVu Sans', True)
    adv = [cr.text_extents(ch).x_advance - 4 * scale for ch in word]
    total = sum(adv)
    x = (w - total) / 2
    glyphs = []
    for i, ch in enumerate(word):
        ext = cr.text_extents(ch)
        gx = x + (adv[i] - ext.x_advance + 4 * scale) / 2
        dy = [4, -3, 3, -4, 2, -2][i]
        rot = [-0.08, 0.05, -0.04, 0.06, -0.05, 0.07][i]
        glyphs.append((ch, gx, 66 + dy, rot, ext))
        x += adv[i]

    def glyph_path(c, g):
        ch, gx, gy, rot, ext = g
        c.save()
        cx = gx + ext.x_bearing + ext.width / 2
        cy = gy + ext.y_bearing + ext.height / 2
        c.translate(cx, cy)
        c.rotate(rot)
        c.translate(-cx, -cy)
        set_font(c, size, 'DejaVu Sans', True)
        c.move_to(gx, gy)
        c.text_path(ch)
        c.restore()

    cr.set_line_join(cairo.LINE_JOIN_ROUND)
    soft_shadow(cr, lambda c: [glyph_path(c, g) for g in glyphs], blur=4, alpha=0.45, dy=4, steps=6)
    for g in glyphs:
        glyph_path(cr, g)
    src(cr, rgb('#ffffff'))
    cr.set_line_width(12)
    cr.stroke()
    for g in glyphs:
        glyph_path(cr, g)
    src(cr, rgb('#4a2408'))
    cr.set_line_width(7)
    cr.stroke()
    for i, g in enumerate(glyphs):
        glyph_path(cr, g)
        top, bottom = colors[i]
        cr.set_source(lin(0, 20, 0, 72, [(0, rgb(top)), (0.5, rgb(bottom)), (1, mix(rgb(bottom), rgb('#000000'),
                                                                                       0.2))]))
        cr.fill()
    # gloss on the upper half of each letter
    cr.save()
    cr.rectangle(0, 0, w, 42)
    cr.clip()
    for g in glyphs:
        glyph_path(cr, g)
    src(cr, rgb('#ffffff', 0.28))
    cr.fill()
    cr.restore()
    # sparkles
    for x, y, r in [(16, 18, 6), (w - 14, 22, 5), (w - 30, 80, 4), (26, 78, 3.5)]:
        star(cr, x, y, r, r * 0.3, 4, 0)
        src(cr, rgb('#fff8c0'))
        cr.fill_preserve()
        src(cr, rgb('#c08a10'))
        cr.set_line_width(0.8)
        cr.stroke()


def draw_screen_panel(kind):
    def draw(cr, w, h, name):
        panel(cr, w, h)
        if kind == 'wellDone':
            for x, y, r, rot in [(w / 2 - 52, 46, 17, -0.25), (w / 2 + 52, 46, 17, 0.25), (w / 2, 38, 24, 0)]:
                soft_shadow(cr, lambda c: star(c, x, y, r, r * 0.48, 5, -PI / 2 + rot), blur=2, alpha=0.3,
                            dy=2, steps=4)
                star(cr, x, y, r, r * 0.48, 5, -PI / 2 + rot)
                cr.set_source(rad(x - r * 0.2, y - r * 0.3, 1, r, [(0, rgb('#fffbd0')), (0.5, rgb('#ffd83a')),
                                                                     (1, rgb('#f09a10'))]))
                cr.fill_preserve()
                src(cr, rgb('#8a4a00'))
                cr.set_line_width(1.6)
                cr.set_line_join(cairo.LINE_JOIN_ROUND)
                cr.stroke()
            fancy_text(cr, 'Well done!', w / 2, 104, 38, top='#d0ff9a', bottom='#3cb83a', outline='#145a14',
                       max_w=w - 40)
            plain_text(cr, 'Level complete', w / 2, 142, 15, '#8a4a10')
        elif kind == 'gameOver':
            fancy_text(cr, 'Game over', w / 2, 50, 40, top='#ffb0a0', bottom='#e8303a', outline='#5a0a0a',
                       max_w=w - 40)
            # a sad face
            cx, cy = w / 2, 96
            circle(cr, cx, cy, 20)
            cr.set_source(rad(cx - 6, cy - 6, 2, 22, [(0, rgb('#fff6b0')), (1, rgb('#f0b020'))]))
            cr.fill_preserve()
            src(cr, rgb('#8a4a00'))
            cr.set_line_width(1.8)
            cr.stroke()
            for s in (-1, 1):
                ellipse(cr, cx + s * 7, cy - 4, 2.4, 3.2)
                src(cr, rgb('#4a2408'))
                cr.fill()
            cr.move_to(cx - 9, cy + 11)
            cr.curve_to(cx - 4, cy + 5, cx + 4, cy + 5, cx + 9, cy + 11)
            cr.set_line_cap(cairo.LINE_CAP_ROUND)
            cr.set_line_width(2.2)
            cr.stroke()
            cr.move_to(cx + 11, cy + 0)
            cr.curve_to(cx + 13, cy + 4, cx + 13, cy + 6, cx + 11, cy + 7)
            cr.curve_to(cx + 9, cy + 6, cx + 9, cy + 4, cx + 11, cy + 0)
            src(cr, rgb('#5ac8ff'))
            cr.fill()
            # Above y 140: on the 360-high class the buttons' tops come to 72 units above the panel's bottom.
            plain_text(cr, 'Try again!', w / 2, 134, 15, '#8a4a10')
        else:
            # trophy
            cx = w / 2
            def cup(c):
                c.move_to(cx - 20, 16)
                c.line_to(cx + 20, 16)
                c.curve_to(cx + 20, 42, cx + 10, 50, cx + 4, 52)
                c.line_to(cx + 4, 60)
                c.line_to(cx + 12, 66)
                c.line_to(cx - 12, 66)
                c.line_to(cx - 4, 60)
                c.line_to(cx - 4, 52)
                c.curve_to(cx - 10, 50, cx - 20, 42, cx - 20, 16)
                c.close_path()
            cr.set_line_join(cairo.LINE_JOIN_ROUND)
            for s in (-1, 1):
                cr.new_path()
                cr.arc(cx + s * 20, 28, 8, -PI / 2, PI / 2) if s > 0 else cr.arc_negative(cx - 20, 28, 8,
                                                                                         -PI / 2, PI / 2)
                src(cr, rgb('#8a4a00'))
                cr.set_line_width(5.5)
                cr.stroke_preserve()
                src(cr, rgb('#ffd83a'))
                cr.set_line_width(3)
                cr.stroke()
            soft_shadow(cr, cup, blur=2, alpha=0.3, dy=2, steps=4)
            cup(cr)
            cr.set_source(lin(cx - 20, 0, cx + 20, 0, [(0, rgb('#fff3a0')), (0.4, rgb('#ffd83a')),
                                                        (1, rgb('#d08a10'))]))
            cr.fill_preserve()
            src(cr, rgb('#8a4a00'))
            cr.set_line_width(1.6)
            cr.stroke()
            rrect(cr, cx - 16, 66, 32, 7, 2)
            cr.set_source(lin(0, 66, 0, 73, [(0, rgb('#c07a3a')), (1, rgb('#7a4218'))]))
            cr.fill_preserve()
            src(cr, rgb('#4a2408'))
            cr.stroke()
            star(cr, cx, 32, 8, 3.6, 5)
            src(cr, rgb('#ffffff', 0.9))
            cr.fill()
            for x, y, r in [(cx - 48, 30, 6), (cx + 50, 24, 7), (cx - 40, 62, 4), (cx + 42, 60, 4.5)]:
                star(cr, x, y, r, r * 0.35, 4, 0)
                src(cr, rgb('#ffd83a'))
                cr.fill_preserve()
                src(cr, rgb('#c08a10'))
                cr.set_line_width(0.8)
                cr.stroke()
            fancy_text(cr, 'Congratulations!', w / 2, 104, 30, top='#fff6b0', bottom='#ff8a1a', outline='#7a2a00',
                       max_w=w - 36)
            plain_text(cr, 'You finished all 20 levels!', w / 2, 140, 14, '#8a4a10', max_w=w - 50)
    return draw


def draw_rate(cr, w, h, name):
    pill_button(cr, w, h, PURPLE)
    fancy_text(cr, 'Rate Tumbra', w / 2, 19, 17, top='#ffffff', bottom='#f0e0ff', outline=PURPLE[2],
               shadow=False, max_w=w - 30)
    for i in range(5):
        x = w / 2 + (i - 2) * 20
        star(cr, x, 40, 8, 3.6, 5)
        cr.set_source(rad(x - 2, 38, 0.5, 8, [(0, rgb('#fffbd0')), (1, rgb('#ffc21a'))]))
        cr.fill_preserve()
        src(cr, rgb('#7a4a00'))
        cr.set_line_width(1.1)
        cr.stroke()


def draw_select_level(cr, w, h, name):
    fancy_text(cr, 'Select level', w / 2, h / 2 - 1, 30, top='#ffffff', bottom='#ffd36a', outline='#7a3a00',
               max_w=w - 16)


def draw_level_thumb(cr, w, h, name):
    """A sea-blue tile; the game writes the level number on it in white bold 28."""
    def p(c):
        rrect(c, 2.5, 2, w - 5, h - 6, 11)
    soft_shadow(cr, p, blur=2, alpha=0.4, dy=2, steps=4)
    p(cr)
    cr.set_source(lin(0, 2, 0, h - 4, [(0, rgb('#5cc4ff')), (0.5, rgb('#2a88e0')), (1, rgb('#1656b0'))]))
    cr.fill_preserve()
    src(cr, rgb('#0c3a7a'))
    cr.set_line_width(1.8)
    cr.stroke()
    rrect(cr, 6, 5, w - 12, (h - 6) * 0.4, 8)
    cr.set_source(lin(0, 5, 0, 5 + (h - 6) * 0.4, [(0, rgb('#ffffff', 0.5)), (1, rgb('#ffffff', 0.04))]))
    cr.fill()
    rrect(cr, 5.5, 5, w - 11, h - 12, 8.5)
    src(cr, rgb('#bfe8ff', 0.6))
    cr.set_line_width(1.0)
    cr.stroke()


def draw_icon(cr, w, h, name):
    """The window's and the desktop menu's icon: the hero jumping for an ice cream over the beach."""
    def tile(c):
        rrect(c, 2, 2, w - 4, h - 4, w * 0.2)
    tile(cr)
    cr.set_source(lin(0, 2, 0, h - 2, [(0, rgb('#1b5cc0')), (0.55, rgb('#8ccff6')), (0.56, rgb('#3ab0d8')),
                                       (0.72, rgb('#2a90c8')), (0.73, rgb('#f4d88a')), (1, rgb('#e0b860'))]))
    cr.fill()
    cr.save()
    tile(cr)
    cr.clip()
    glow(cr, w * 0.8, h * 0.2, w * 0.22, rgb('#fff6b0'))
    cr.restore()
    cr.save()
    cr.translate(w * 0.58, h * 0.12)
    cr.scale(0.7, 0.7)
    draw_icecream(cr)
    cr.restore()
    cr.save()
    cr.translate(w * 0.12, h * 0.1)
    cr.scale(0.82, 0.82)
    draw_player_frame(cr, 44, 63, 9, 10)
    cr.restore()
    tile(cr)
    src(cr, rgb('#0e3a7a'))
    cr.set_line_width(2.0)
    cr.stroke()
