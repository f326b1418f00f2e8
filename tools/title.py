# The title background (820 x 660): sheep on a meadow by a lake under the moon and stars.
import math

from raster import Layer, coverage, ellipse_pts, stroke_pts, mix, vgrad, hexc

W, H = 820, 660
# Only the top-left 600 x 490 is ever seen; what lies beyond simply carries the scene on.
SEEN_W, SEEN_H = 600, 490
# Where the title is written: kept calm, on pale cloud, free of stars.
TITLE_BOX = (0, 0, 300, 100)
MOON = (436.0, 80.0, 27.0)
WATER = 232.0


class Rand:
    """A small xorshift generator, so the scene is the same on every run and every machine."""

    def __init__(self, seed):
        self.s = seed & 0xFFFFFFFF or 1

    def next(self):
        s = self.s
        s ^= (s << 13) & 0xFFFFFFFF
        s ^= s >> 17
        s ^= (s << 5) & 0xFFFFFFFF
        self.s = s
        return s / 4294967296.0

    def between(self, a, b):
        return a + (b - a) * self.next()


def smooth(a, b, x):
    if a == b:
        return 1.0 if x >= b else 0.0
    t = min(1.0, max(0.0, (x - a) / (b - a)))
    return t * t * (3 - 2 * t)


def paint(layer, cov, colour, alpha=1.0):
    for (x, y), c in cov.items():
        col = colour(x + 0.5, y + 0.5) if callable(colour) else colour
        layer.blend(x, y, col, min(1.0, c) * alpha)


def soft(layer, box, alpha_at, colour):
    """Blend a colour wherever alpha_at(x, y) is above zero, inside box (x0, y0, x1, y1)."""
    x0, y0, x1, y1 = (max(0, int(box[0])), max(0, int(box[1])), min(W, int(box[2])), min(H, int(box[3])))
    for y in range(y0, y1):
        for x in range(x0, x1):
            a = alpha_at(x + 0.5, y + 0.5)
            if a > 0.002:
                layer.blend(x, y, colour(x + 0.5, y + 0.5) if callable(colour) else colour, a)


def fill_below(layer, top, colour, bottom=H):
    """Fill from the curve y = top(x) down to `bottom`, smooth along the curve."""
    for x in range(W):
        h = top(x + 0.5)
        for y in range(max(0, int(math.floor(h))), bottom):
            a = min(1.0, y + 1 - h)
            if a > 0:
                layer.blend(x, y, colour(x + 0.5, y + 0.5), a)


# ---- the shapes of the land -------------------------------------------------------------

def far_hills(x):
    return 211 - 13 * math.sin(x / 92 + 1.0) - 7 * math.sin(x / 37 + 0.3)


def near_hills(x):
    return 223 - 9 * math.sin(x / 68 + 2.5) - 4 * math.sin(x / 23 + 1.0)


def shore(x):
    """The top of the meadow: low on the left, rising to a hill on the right."""
    return 352 - 78 * smooth(0, 560, x) - 10 * smooth(560, 820, x) + 3 * math.sin(x / 41)


def rise(x):
    """A nearer swell of meadow along the bottom."""
    return 468 - 16 * math.sin(x / 110 + 0.6) - 6 * math.sin(x / 47)


def cloud_alpha(x, y):
    """A calm bank of moonlit cloud behind the title: soft-edged overlapping ovals."""
    best = 0.0
    for cx, cy, rx, ry in CLOUDS:
        d = math.hypot((x - cx) / rx, (y - cy) / ry)
        best = max(best, 1.0 - smooth(0.78, 1.0, d))
    # A flattened underside.
    return best * (1.0 - smooth(100, 112, y))


CLOUDS = [(-20, 64, 90, 34), (70, 50, 88, 38), (160, 44, 84, 36), (236, 56, 74, 32), (300, 72, 52, 24),
          (140, 82, 170, 24), (340, 86, 36, 14)]


def moon_glow(x, y):
    mx, my, r = MOON
    d = math.hypot(x - mx, y - my)
    return 0.55 * math.exp(-max(0.0, d - r) / 38.0)


def band(x, y, mid, half, edge):
    """1 inside a horizontal band mid +- half, fading over `edge` beyond it."""
    d = abs(y - mid) - half
    return 1.0 - smooth(0, edge, d)


def mist_alpha(x, y):
    """Ground mist drifting off the lake over the meadow, thickest where the menu swings (x 360..610,
    y 290..400), so its black, red and grey words read on a pale ground."""
    top = 4 * math.sin(x / 53 + 1.2) + 3 * math.sin(x / 19 + 0.4)
    low = 5 * math.sin(x / 61 + 2.0) + 2 * math.sin(x / 17)
    core = band(x, y, 343 + (low + top) / 2, 50 + (low - top) / 2, 16) * smooth(300, 400, x + 14 * math.sin(y / 13))
    drift = 0.0
    for mid, half, start, swing in ((300, 6, 190, 7), (322, 5, 120, 9), (372, 7, 160, 6), (394, 4, 230, 5)):
        m = mid + swing * math.sin(x / 37 + mid)
        drift = max(drift, band(x, y, m, half, 7) * smooth(start, start + 160, x))
    density = 0.9 + 0.1 * math.sin(x / 29) * math.sin(y / 11 + x / 70)
    return 0.76 * max(core, 0.55 * drift) * density


# ---- painting ---------------------------------------------------------------------------

def sky(layer):
    grad = vgrad([(0, hexc('#0e1434')), (110, hexc('#222c62')), (190, hexc('#46508a')), (235, hexc('#7a78a6'))])
    for y in range(0, int(WATER) + 2):
        c = grad(0, y)
        row = y * W
        for x in range(W):
            layer.px[row + x] = c
    mx, my, r = MOON
    soft(layer, (mx - 240, my - 200, mx + 240, WATER), moon_glow, hexc('#c8c4d8'))


def stars(layer, rnd):
    for _ in range(300):
        x, y = rnd.between(0, W), rnd.between(0, 205)
        if y > far_hills(x) - 6 or cloud_alpha(x, y) > 0.01 or moon_glow(x, y) > 0.18:
            continue
        if TITLE_BOX[0] <= x < TITLE_BOX[2] and TITLE_BOX[1] <= y < TITLE_BOX[3] + 10:
            continue
        tint = (hexc('#ffffff'), hexc('#fff2c8'), hexc('#cfdcff'))[int(rnd.next() * 3)]
        bright = rnd.between(0.35, 1.0) * (1 - 0.5 * y / 205)
        px, py = int(x), int(y)
        layer.blend(px, py, tint, bright)
        if bright > 0.72 and rnd.next() < 0.4:
            # A twinkling star: a small cross of light.
            for dx, dy, a in ((1, 0, .5), (-1, 0, .5), (0, 1, .5), (0, -1, .5), (2, 0, .2), (-2, 0, .2),
                              (0, 2, .2), (0, -2, .2)):
                layer.blend(px + dx, py + dy, tint, a * bright)


def moon(layer):
    mx, my, r = MOON
    paint(layer, coverage(ellipse_pts(mx, my, r, r, n=96), W, H), hexc('#fbf6dc'))
    # A few faint seas on its face.
    for sx, sy, sr, a in ((-8, -6, 7, .10), (7, 5, 9, .08), (-4, 11, 5, .07), (10, -10, 4, .06)):
        paint(layer, coverage(ellipse_pts(mx + sx, my + sy, sr, sr * 0.85), W, H), hexc('#b8b08e'), a)


def clouds(layer):
    grad = vgrad([(8, hexc('#eeecf4')), (60, hexc('#d8d8e8')), (108, hexc('#a8aed0'))])
    soft(layer, (0, 0, 400, 114), cloud_alpha, grad)


def hills(layer):
    fill_below(layer, far_hills, lambda x, y: hexc('#565e96'), int(WATER) + 1)
    fill_below(layer, near_hills, lambda x, y: hexc('#333c70'), int(WATER) + 1)
    # Dark treetops along the far shore.
    rnd = Rand(77)
    for _ in range(36):
        x = rnd.between(0, W)
        base = near_hills(x) + 2
        hgt = rnd.between(6, 13)
        wid = hgt * rnd.between(0.35, 0.5)
        paint(layer, coverage([(x - wid, base), (x, base - hgt), (x + wid, base)], W, H), hexc('#262e5a'))


def lake(layer, rnd):
    grad = vgrad([(WATER, hexc('#6c72a8')), (262, hexc('#3e4c8a')), (330, hexc('#26346c')), (380, hexc('#1c2858'))])
    for y in range(int(WATER), 400):
        c = grad(0, y)
        for x in range(W):
            layer.px[y * W + x] = c
    # The far hills mirrored in the still water, darker.
    for x in range(W):
        depth = (WATER - near_hills(x + 0.5)) * 0.9
        for y in range(int(WATER), int(WATER + depth) + 1):
            a = min(1.0, WATER + depth - y) * 0.45
            layer.blend(x, y, hexc('#222a58'), a)
    # The moon's path across the water: broken strokes, widening as they come near.
    mx = MOON[0]
    y = WATER + 2
    while y < 300:
        spread = 6 + (y - WATER) * 0.5
        for _ in range(3):
            cx = mx + rnd.between(-spread, spread)
            ln = rnd.between(4, 10 + (y - WATER) * 0.25) * (1 - abs(cx - mx) / (spread + 8))
            a = 0.75 * (1 - abs(cx - mx) / (spread + 4))
            paint(layer, coverage(stroke_pts([(cx - ln / 2, y), (cx + ln / 2, y)], 1.2), W, H), hexc('#f4eec8'), a)
        y += rnd.between(2.2, 3.6)
    # Faint ripples over the whole lake.
    for _ in range(160):
        x, yy = rnd.between(0, W), rnd.between(WATER + 3, 360)
        ln = rnd.between(4, 18) * (0.5 + (yy - WATER) / 130)
        paint(layer, coverage(stroke_pts([(x, yy), (x + ln, yy)], 1.0), W, H), hexc('#9aa2d0'), rnd.between(.08, .22))


def meadow(layer, rnd):
    def grass(x, y):
        d = y - shore(x)
        lit = 1 - smooth(0, 200, d)
        near_moon = 1 - smooth(0, 420, abs(x - MOON[0]))
        base = mix(hexc('#27503c'), hexc('#5c8c66'), lit * (0.7 + 0.3 * near_moon))
        return mix(base, hexc('#18362a'), smooth(380, 560, y))
    fill_below(layer, shore, grass)
    # The moonlit rim of the bank, and reeds at the water's edge on the left.
    for x in range(W):
        h = shore(x + 0.5)
        layer.blend(x, int(h), hexc('#9cc0a0'), 0.55)
        layer.blend(x, int(h) + 1, hexc('#9cc0a0'), 0.25)
    for _ in range(46):
        x = rnd.between(0, 300)
        base = shore(x) + rnd.between(1, 6)
        hgt = rnd.between(10, 26)
        lean = rnd.between(-4, 4)
        path = [(x, base), (x + lean * 0.4, base - hgt * 0.6), (x + lean, base - hgt)]
        paint(layer, coverage(stroke_pts(path, 1.6, 0.6), W, H), hexc('#1c3a2c'), 0.9)
        if rnd.next() < 0.3:
            paint(layer, coverage(ellipse_pts(x + lean, base - hgt - 2, 1.2, 3.2), W, H), hexc('#4a3424'))
    # A nearer swell of grass.
    fill_below(layer, rise, lambda x, y: mix(hexc('#24483a'), hexc('#142c22'), smooth(470, 560, y)))
    for x in range(W):
        layer.blend(x, int(rise(x + 0.5)), hexc('#6c9878'), 0.45)


def flowers(layer, rnd):
    colours = [hexc('#f6f4ff'), hexc('#fff0a8'), hexc('#f4c8e0'), hexc('#c8d8ff')]
    for _ in range(170):
        x, y = rnd.between(0, SEEN_W + 40), rnd.between(250, SEEN_H + 20)
        if y < shore(x) + 6 or mist_alpha(x, y) > 0.05:
            continue
        c = colours[int(rnd.next() * 4)]
        fade = 0.55 + 0.4 * rnd.next()
        layer.blend(int(x), int(y), c, fade)
        if y > 400 and rnd.next() < 0.5:
            for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
                layer.blend(int(x) + dx, int(y) + dy, c, fade * 0.45)
    # Tufts of grass in the foreground.
    for _ in range(140):
        x, y = rnd.between(0, SEEN_W + 40), rnd.between(rise(0) - 10, SEEN_H + 30)
        if y < rise(x) + 4:
            continue
        for k in (-1, 0, 1):
            hgt = rnd.between(5, 11)
            paint(layer, coverage(stroke_pts([(x + k * 1.6, y), (x + k * 3.5, y - hgt)], 1.4, 0.4), W, H),
                  hexc('#3e6a50'), 0.7)


def sheep(layer, x, y, size, facing, grazing=False):
    """A sheep on the meadow: fleece of round tufts, a dark head and legs; facing 1 looks left, -1 right."""
    def at(dx, dy):
        return (x + facing * dx * size, y + dy * size)
    dark, wool_lit, wool, wool_shade = hexc('#2c2834'), hexc('#f2f4fa'), hexc('#c8d0e4'), hexc('#8890b0')
    for lx in (-9, -4, 6, 11):
        a, b = at(lx, 4), at(lx, 14)
        paint(layer, coverage(stroke_pts([a, b], 2.6 * size), W, H), dark)
    # The fleece: shade first, then the lit top, so it looks round under the moon.
    tufts = [(-13, -1, 6), (-8, -6, 7), (0, -8, 8), (8, -6, 7), (13, 0, 6), (8, 5, 6.5), (0, 6, 7),
             (-8, 5, 6.5), (0, -1, 10)]
    body = [ellipse_pts(*at(tx, ty), r * size, r * size * 0.9) for tx, ty, r in tufts]
    for poly in body:
        paint(layer, coverage(poly, W, H), wool_shade)
    for tx, ty, r in tufts:
        cx, cy = at(tx, ty - 1.6)
        paint(layer, coverage(ellipse_pts(cx, cy, r * size * 0.86, r * size * 0.72), W, H), wool)
    for tx, ty, r in tufts[:5]:
        cx, cy = at(tx * 0.9 - 1.0 * facing, ty - 3.0)
        paint(layer, coverage(ellipse_pts(cx, cy, r * size * 0.5, r * size * 0.36), W, H), wool_lit, 0.9)
    # The head, low when grazing.
    hx, hy = at(-18, 6 if grazing else -6)
    paint(layer, coverage(ellipse_pts(hx, hy, 4.6 * size, 5.8 * size, rot=-facing * (50 if grazing else 25)), W, H),
          dark)
    ex, ey = at(-14.5, (2.5 if grazing else -9.5))
    paint(layer, coverage(ellipse_pts(ex, ey, 3.2 * size, 1.4 * size, rot=facing * 25), W, H), dark)
    tx, ty = at(-15, 0 if grazing else -11)
    paint(layer, coverage(ellipse_pts(tx, ty, 3.4 * size, 2.6 * size), W, H), wool)
    eye = at(-19.5, (6 if grazing else -7))
    layer.blend(int(eye[0]), int(eye[1]), hexc('#d8dcf0'), 0.9)


def tree(layer, rnd):
    """A round tree on the near bank, dark against the lake, lit at one side by the moon."""
    base_x, base_y = 112.0, shore(112) + 16
    trunk = [(base_x - 4, base_y), (base_x - 2, base_y - 40), (base_x + 1, base_y - 72), (base_x + 4, base_y - 40),
             (base_x + 5, base_y)]
    paint(layer, coverage(trunk, W, H), hexc('#2a2226'))
    for path in (((base_x, base_y - 48), (base_x - 18, base_y - 70)), ((base_x + 2, base_y - 54), (base_x + 20, base_y - 78))):
        paint(layer, coverage(stroke_pts(list(path), 3.0, 1.2), W, H), hexc('#2a2226'))
    # The crown: a dark mass with leafy lobes round its edge, lit towards the moon at the upper right.
    cx, cy = base_x + 2, base_y - 96
    mass = [(0, 0, 38, 30), (-22, 12, 24, 18), (24, 10, 26, 18), (-6, -18, 28, 18)]
    for dx, dy, rx, ry in mass:
        paint(layer, coverage(ellipse_pts(cx + dx, cy + dy, rx, ry), W, H), hexc('#1c363c'))
    lobes = []
    for i in range(22):
        a = 2 * math.pi * i / 22 + rnd.between(-0.12, 0.12)
        r = rnd.between(7, 11)
        lobes.append((cx + 40 * math.cos(a) * 1.05, cy + 4 + 31 * math.sin(a), r, a))
    for x, y, r, a in lobes:
        paint(layer, coverage(ellipse_pts(x, y, r, r * 0.85), W, H), hexc('#1c363c'))
    for x, y, r, a in lobes:
        lit = math.cos(a + math.pi / 4)  # 1 towards the upper right
        if lit > 0.1:
            paint(layer, coverage(ellipse_pts(x + r * 0.2, y - r * 0.25, r * 0.7, r * 0.55), W, H),
                  hexc('#3a6262'), min(1.0, lit + 0.2))
        if lit > 0.6:
            paint(layer, coverage(ellipse_pts(x + r * 0.3, y - r * 0.4, r * 0.4, r * 0.3), W, H), hexc('#6a9a8e'), 0.7)
    for dx, dy in ((8, -14), (20, -2), (-4, -4)):
        paint(layer, coverage(ellipse_pts(cx + dx, cy + dy, 9, 6, rot=-20), W, H), hexc('#2c5054'), 0.8)
    # Its shadow on the grass, cast away from the moon.
    paint(layer, coverage(ellipse_pts(base_x - 26, base_y + 2, 42, 5), W, H), hexc('#15302a'), 0.5)


def fence(layer):
    """A few old posts and rails along the near swell of grass."""
    wood, wood_lit = hexc('#3c302c'), hexc('#7a6a60')
    posts = [(18 + 58 * i, rise(18 + 58 * i) + 16) for i in range(6)]
    for top_off in (-27, -15):
        for (x0, y0), (x1, y1) in zip(posts, posts[1:]):
            paint(layer, coverage(stroke_pts([(x0, y0 + top_off), (x1, y1 + top_off + 1.5)], 3.2), W, H), wood)
            paint(layer, coverage(stroke_pts([(x0, y0 + top_off - 1.2), (x1, y1 + top_off + 0.3)], 0.9), W, H),
                  wood_lit, 0.8)
    for x, y in posts:
        paint(layer, coverage([(x - 3, y), (x - 3, y - 33), (x, y - 36), (x + 3, y - 33), (x + 3, y)], W, H), wood)
        paint(layer, coverage([(x + 1, y), (x + 1, y - 33), (x + 2.8, y - 33), (x + 2.8, y)], W, H), wood_lit, 0.7)


def fireflies(layer, rnd):
    for _ in range(11):
        x, y = rnd.between(20, 330), rnd.between(300, 470)
        glow = rnd.between(0.5, 0.9)
        soft(layer, (x - 8, y - 8, x + 9, y + 9),
             lambda px, py, x=x, y=y, g=glow: g * math.exp(-((px - x) ** 2 + (py - y) ** 2) / 6.0),
             hexc('#e8ff90'))


def picture():
    layer = Layer(W, H, (0, 0, 0))
    rnd = Rand(20240611)
    sky(layer)
    stars(layer, rnd)
    moon(layer)
    clouds(layer)
    hills(layer)
    lake(layer, rnd)
    meadow(layer, rnd)
    flowers(layer, rnd)
    tree(layer, rnd)
    soft(layer, (100, 270, W, 420), mist_alpha, hexc('#d6dee8'))
    for x, y, size, facing, grazing in ((196, 372, 0.7, -1, True), (58, 392, 1.0, -1, False),
                                        (282, 424, 1.2, 1, False), (492, 440, 1.05, 1, True),
                                        (566, 420, 0.8, -1, False)):
        sheep(layer, x, y, size, facing, grazing)
    fence(layer)
    fireflies(layer, rnd)
    return layer


def pictures():
    return {'title': picture()}
