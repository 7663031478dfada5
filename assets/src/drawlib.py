"""Small drawing helpers over pycairo, shared by the image sources (images.py).

Every drawing works in content units: the asset tool scales the context by 1, 2 or 4 for the plain, "@2x" and
"@4x" variants, so one drawing gives all three. Randomness comes only from random.Random(seed) with fixed seeds,
so the same source gives the same pixels every run.
"""
import math
import random

import cairo

PI = math.pi
TAU = 2 * math.pi


def rgb(hexstr, a=1.0):
    """'#rrggbb' -> (r, g, b, a) floats."""
    h = hexstr.lstrip('#')
    return (int(h[0:2], 16) / 255.0, int(h[2:4], 16) / 255.0, int(h[4:6], 16) / 255.0, a)


def mix(c1, c2, t):
    return tuple(c1[i] * (1 - t) + c2[i] * t for i in range(4))


def src(cr, color):
    cr.set_source_rgba(*color)


def lin(x0, y0, x1, y1, stops):
    """Linear gradient; stops: [(offset, color), ...]."""
    g = cairo.LinearGradient(x0, y0, x1, y1)
    for off, col in stops:
        g.add_color_stop_rgba(off, *col)
    return g


def rad(cx, cy, r0, r1, stops, fx=None, fy=None):
    g = cairo.RadialGradient(cx if fx is None else fx, cy if fy is None else fy, r0, cx, cy, r1)
    for off, col in stops:
        g.add_color_stop_rgba(off, *col)
    return g


def rrect(cr, x, y, w, h, r):
    """Rounded rectangle path."""
    r = max(0.0, min(r, w / 2, h / 2))
    cr.new_sub_path()
    cr.arc(x + w - r, y + r, r, -PI / 2, 0)
    cr.arc(x + w - r, y + h - r, r, 0, PI / 2)
    cr.arc(x + r, y + h - r, r, PI / 2, PI)
    cr.arc(x + r, y + r, r, PI, 3 * PI / 2)
    cr.close_path()


def circle(cr, cx, cy, r):
    cr.new_sub_path()
    cr.arc(cx, cy, r, 0, TAU)
    cr.close_path()


def ellipse(cr, cx, cy, rx, ry, angle=0.0):
    cr.save()
    cr.translate(cx, cy)
    cr.rotate(angle)
    cr.scale(max(rx, 1e-6), max(ry, 1e-6))
    cr.new_sub_path()
    cr.arc(0, 0, 1, 0, TAU)
    cr.close_path()
    cr.restore()


def star(cr, cx, cy, r_out, r_in, points=5, rot=-PI / 2):
    cr.new_sub_path()
    for i in range(points * 2):
        r = r_out if i % 2 == 0 else r_in
        a = rot + i * PI / points
        x, y = cx + r * math.cos(a), cy + r * math.sin(a)
        if i == 0:
            cr.move_to(x, y)
        else:
            cr.line_to(x, y)
    cr.close_path()


def heart(cr, cx, cy, s):
    """Heart of about 2s wide, centred on (cx, cy)."""
    cr.new_sub_path()
    cr.move_to(cx, cy + s * 0.95)
    cr.curve_to(cx - s * 1.3, cy + s * 0.1, cx - s * 1.0, cy - s * 1.05, cx, cy - s * 0.35)
    cr.curve_to(cx + s * 1.0, cy - s * 1.05, cx + s * 1.3, cy + s * 0.1, cx, cy + s * 0.95)
    cr.close_path()


def fill_stroke(cr, fill, stroke=None, width=1.0):
    """Fill the current path with `fill` (colour or pattern), then stroke it; the path is consumed."""
    if isinstance(fill, tuple):
        src(cr, fill)
    else:
        cr.set_source(fill)
    if stroke is not None:
        cr.fill_preserve()
        src(cr, stroke)
        cr.set_line_width(width)
        cr.stroke()
    else:
        cr.fill()


def soft_shadow(cr, path, blur=4.0, alpha=0.35, dx=0.0, dy=2.0, color='#000000', steps=8):
    """A soft shadow of the shape that `path(cr)` describes: the shape filled faintly, then stroked ever thinner,
    so the density falls off over `blur` units around its edge."""
    cr.save()
    cr.translate(dx, dy)
    cr.set_line_join(cairo.LINE_JOIN_ROUND)
    a = alpha / steps
    for i in range(steps):
        w = blur * 2.0 * (steps - i) / steps
        path(cr)
        src(cr, rgb(color, a))
        cr.fill_preserve()
        cr.set_line_width(w)
        cr.stroke()
    cr.restore()


def glow(cr, cx, cy, r, color, alpha=0.6):
    c0 = color[:3] + (alpha,)
    c1 = color[:3] + (0.0,)
    cr.set_source(rad(cx, cy, 0, r, [(0, c0), (1, c1)]))
    circle(cr, cx, cy, r)
    cr.fill()


def font_options():
    fo = cairo.FontOptions()
    fo.set_hint_style(cairo.HINT_STYLE_NONE)
    fo.set_hint_metrics(cairo.HINT_METRICS_OFF)
    fo.set_antialias(cairo.ANTIALIAS_GRAY)
    return fo


def set_font(cr, size, family='DejaVu Sans', bold=True):
    cr.select_font_face(family, cairo.FONT_SLANT_NORMAL,
                        cairo.FONT_WEIGHT_BOLD if bold else cairo.FONT_WEIGHT_NORMAL)
    cr.set_font_size(size)
    cr.set_font_options(font_options())


# Where text lands in the image being drawn: text -> (x0, y0, x1, y1) in device pixels, the union of every
# time it is drawn (a shadow included). The asset tool reads it to tell the game where each image's text is.
TEXT_BOXES = {}


def note_text_box(cr, text, x0, y0, x1, y1):
    xs, ys = zip(*(cr.user_to_device(x, y) for x, y in ((x0, y0), (x1, y0), (x0, y1), (x1, y1))))
    old = TEXT_BOXES.get(text)
    box = (min(xs), min(ys), max(xs), max(ys))
    if old:
        box = (min(old[0], box[0]), min(old[1], box[1]), max(old[2], box[2]), max(old[3], box[3]))
    TEXT_BOXES[text] = box


def text_path(cr, text, cx, cy, size, family='DejaVu Sans', bold=True, max_w=None, align='center', pad=0.0):
    """Adds the outline of `text` centred on (cx, cy) (the ink box's centre) to the path; shrinks the size until
    the text fits `max_w`. Notes the ink box, grown by `pad` (an outline's half width). Returns the size used."""
    set_font(cr, size, family, bold)
    ext = cr.text_extents(text)
    if max_w is not None and ext.width > max_w:
        size = size * max_w / ext.width
        set_font(cr, size, family, bold)
        ext = cr.text_extents(text)
    if align == 'left':
        x = cx - ext.x_bearing
    else:
        x = cx - (ext.x_bearing + ext.width / 2)
    # Centre on the font's cap height rather than the ink, so lines with and without descenders sit alike.
    fe = cr.font_extents()
    cap = size * 0.72
    y = cy + cap / 2
    del fe
    cr.move_to(x, y)
    cr.text_path(text)
    ix, iy = x + ext.x_bearing, y + ext.y_bearing
    note_text_box(cr, text, ix - pad, iy - pad, ix + ext.width + pad, iy + ext.height + pad)
    return size


def fancy_text(cr, text, cx, cy, size, top='#ffffff', bottom='#ffe680', outline='#5a3310', outline_w=None,
               family='DejaVu Sans', max_w=None, shadow=True, shadow_alpha=0.35):
    """Display text: a soft shadow, a thick dark outline, a vertical gradient fill and a thin light rim."""
    if outline_w is None:
        outline_w = size * 0.16
    cr.save()
    cr.set_line_join(cairo.LINE_JOIN_ROUND)

    def p(c):
        text_path(c, text, cx, cy, size, family, True, max_w, pad=outline_w / 2)
    if shadow:
        soft_shadow(cr, lambda c: (p(c),), blur=size * 0.12, alpha=shadow_alpha, dy=size * 0.08, steps=5)
    p(cr)
    src(cr, rgb(outline))
    cr.set_line_width(outline_w)
    cr.stroke()
    p(cr)
    cr.set_source(lin(0, cy - size * 0.4, 0, cy + size * 0.4, [(0, rgb(top)), (1, rgb(bottom))]))
    cr.fill()
    cr.restore()


def plain_text(cr, text, cx, cy, size, color='#333333', family='DejaVu Sans', bold=True, max_w=None, align='center'):
    text_path(cr, text, cx, cy, size, family, bold, max_w, align)
    src(cr, rgb(color))
    cr.fill()


def speckles(cr, rnd, x, y, w, h, n, r0, r1, colors):
    for _ in range(n):
        px = x + rnd.random() * w
        py = y + rnd.random() * h
        r = r0 + rnd.random() * (r1 - r0)
        src(cr, colors[int(rnd.random() * len(colors)) % len(colors)])
        circle(cr, px, py, r)
        cr.fill()


def seeded(name):
    """A random generator seeded by a name, stable across runs and Python versions."""
    seed = 0
    for ch in name:
        seed = (seed * 131 + ord(ch)) % 2147483647
    return random.Random(seed)
