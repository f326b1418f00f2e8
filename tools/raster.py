# Raster drawing for the asset generator: layers, shape coverage, shading, outlines and BMP output.
import math
import struct

GREY = (240, 240, 240)


def clamp8(v):
    return 0 if v < 0 else 255 if v > 255 else int(round(v))


def mix(a, b, t):
    """Colour a moved towards b by t (0..1)."""
    return tuple(clamp8(a[i] + (b[i] - a[i]) * t) for i in range(3))


def scale(c, f):
    return tuple(clamp8(v * f) for v in c)


def hexc(s):
    """'#rrggbb' to a tuple."""
    s = s.lstrip('#')
    return (int(s[0:2], 16), int(s[2:4], 16), int(s[4:6], 16))


class Layer:
    """A w x h grid of colours; None marks a pixel not drawn yet (for sprites)."""

    def __init__(self, w, h, fill=None):
        self.w, self.h = w, h
        self.px = [fill] * (w * h)

    def get(self, x, y):
        if 0 <= x < self.w and 0 <= y < self.h:
            return self.px[y * self.w + x]
        return None

    def put(self, x, y, c):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[y * self.w + x] = c

    def blend(self, x, y, c, a):
        """Cover the pixel by colour c with opacity a; an undrawn pixel takes c when a >= 0.5."""
        if not (0 <= x < self.w and 0 <= y < self.h) or a <= 0:
            return
        i = y * self.w + x
        old = self.px[i]
        if old is None:
            if a >= 0.5:
                self.px[i] = c
        elif a >= 1:
            self.px[i] = c
        else:
            self.px[i] = mix(old, c, a)

    def mirrored(self):
        out = Layer(self.w, self.h)
        for y in range(self.h):
            row = self.px[y * self.w:(y + 1) * self.w]
            out.px[y * self.w:(y + 1) * self.w] = row[::-1]
        return out


# ---- shapes as polygons -------------------------------------------------------------------

def ellipse_pts(cx, cy, rx, ry, rot=0.0, n=None, a0=0.0, a1=2 * math.pi):
    """Points on an ellipse (rot in degrees); a partial arc when a0/a1 are given."""
    if n is None:
        n = max(16, int((rx + ry) * 3))
    cr, sr = math.cos(math.radians(rot)), math.sin(math.radians(rot))
    full = abs(a1 - a0 - 2 * math.pi) < 1e-9
    count = n if full else n + 1
    pts = []
    for i in range(count):
        a = a0 + (a1 - a0) * i / n
        x, y = rx * math.cos(a), ry * math.sin(a)
        pts.append((cx + x * cr - y * sr, cy + x * sr + y * cr))
    return pts


def star_pts(cx, cy, r_out, r_in, points=5, rot=-90.0):
    """A star polygon; rot is the angle of the first tip in degrees (-90 = straight up)."""
    pts = []
    for i in range(points * 2):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(rot + 180.0 * i / points)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def stroke_pts(path, w0, w1=None):
    """A band along a polyline, its width going from w0 to w1, with flat ends."""
    if w1 is None:
        w1 = w0
    n = len(path)
    left, right = [], []
    for i, (x, y) in enumerate(path):
        if i == 0:
            dx, dy = path[1][0] - x, path[1][1] - y
        elif i == n - 1:
            dx, dy = x - path[i - 1][0], y - path[i - 1][1]
        else:
            dx, dy = path[i + 1][0] - path[i - 1][0], path[i + 1][1] - path[i - 1][1]
        ln = math.hypot(dx, dy) or 1.0
        nx, ny = -dy / ln, dx / ln
        hw = (w0 + (w1 - w0) * i / (n - 1)) / 2
        left.append((x + nx * hw, y + ny * hw))
        right.append((x - nx * hw, y - ny * hw))
    return left + right[::-1]


def bezier(p0, p1, p2, p3=None, n=16):
    """Points on a quadratic (3 points) or cubic (4 points) curve."""
    pts = []
    for i in range(n + 1):
        t = i / n
        u = 1 - t
        if p3 is None:
            x = u * u * p0[0] + 2 * u * t * p1[0] + t * t * p2[0]
            y = u * u * p0[1] + 2 * u * t * p1[1] + t * t * p2[1]
        else:
            x = u ** 3 * p0[0] + 3 * u * u * t * p1[0] + 3 * u * t * t * p2[0] + t ** 3 * p3[0]
            y = u ** 3 * p0[1] + 3 * u * u * t * p1[1] + 3 * u * t * t * p2[1] + t ** 3 * p3[1]
        pts.append((x, y))
    return pts


def coverage(polys, w, h, ss=4):
    """Share of each pixel inside the polygons (even-odd rule), as {(x, y): 0..1}.

    Exact across a row, sampled at ss heights within each pixel row.
    """
    if polys and not isinstance(polys[0][0], (tuple, list)):
        polys = [polys]
    edges = []
    ymin, ymax = float('inf'), float('-inf')
    for poly in polys:
        for i in range(len(poly)):
            ax, ay = poly[i]
            bx, by = poly[(i + 1) % len(poly)]
            ymin, ymax = min(ymin, ay), max(ymax, ay)
            if ay != by:
                edges.append((ax, ay, bx, by))
    cov = {}
    if not edges:
        return cov
    y0 = max(0, int(math.floor(ymin)))
    y1 = min(h, int(math.ceil(ymax)))
    part = 1.0 / ss
    for py in range(y0, y1):
        for s in range(ss):
            sy = py + (s + 0.5) * part
            xs = []
            for ax, ay, bx, by in edges:
                if (ay <= sy < by) or (by <= sy < ay):
                    xs.append(ax + (sy - ay) * (bx - ax) / (by - ay))
            xs.sort()
            for k in range(0, len(xs) - 1, 2):
                xa, xb = max(xs[k], 0.0), min(xs[k + 1], float(w))
                if xb <= xa:
                    continue
                for px in range(int(xa), min(w, int(math.ceil(xb)))):
                    share = min(xb, px + 1) - max(xa, px)
                    if share > 0:
                        key = (px, py)
                        cov[key] = cov.get(key, 0.0) + share * part
    return cov


def hard(cov, threshold=0.5):
    """The set of pixels at least half covered."""
    return {p for p, c in cov.items() if c >= threshold}


def edge_of(mask):
    """Pixels of the mask with a side neighbour outside it."""
    out = set()
    for (x, y) in mask:
        if ((x - 1, y) not in mask or (x + 1, y) not in mask
                or (x, y - 1) not in mask or (x, y + 1) not in mask):
            out.add((x, y))
    return out


# ---- shading ----------------------------------------------------------------------------

def banded(pal, cx, cy, rx, ry, light=(-0.55, -0.85), cuts=None):
    """Colour by position across a shape lit from `light`, in a few flat tones.

    pal runs from the lightest tone to the darkest.
    """
    lx, ly = light
    ln = math.hypot(lx, ly)
    lx, ly = lx / ln, ly / ln
    n = len(pal)
    if cuts is None:
        # Even bands from the lit side to the shadow side, the middle tone the widest.
        cuts = [-1 + 2 * (i + 1) / n for i in range(n - 1)]
        if n == 3:
            cuts = [-0.25, 0.6]

    def f(x, y):
        # Grows away from the light: the lit side takes the first tone.
        d = -(((x - cx) / max(rx, 0.01)) * lx + ((y - cy) / max(ry, 0.01)) * ly)
        for i, c in enumerate(cuts):
            if d < c:
                return pal[i]
        return pal[-1]
    return f


def vgrad(stops):
    """A vertical gradient: stops is [(y, colour), ...] in increasing y."""
    def f(x, y):
        if y <= stops[0][0]:
            return stops[0][1]
        for (ya, ca), (yb, cb) in zip(stops, stops[1:]):
            if y <= yb:
                return mix(ca, cb, (y - ya) / (yb - ya))
        return stops[-1][1]
    return f


# ---- output -----------------------------------------------------------------------------

def flatten(layer, background=GREY):
    """Every undrawn pixel takes the background colour."""
    out = Layer(layer.w, layer.h)
    out.px = [background if c is None else c for c in layer.px]
    return out


def bmp_bytes(layer):
    """A 24-bit uncompressed bottom-up BMP with a BITMAPINFOHEADER."""
    w, h = layer.w, layer.h
    row = (w * 3 + 3) & ~3
    pad = b'\0' * (row - w * 3)
    body = bytearray()
    for y in range(h - 1, -1, -1):
        for x in range(w):
            c = layer.px[y * w + x]
            if c is None:
                c = GREY
            body += bytes((c[2], c[1], c[0]))
        body += pad
    offset = 14 + 40
    head = struct.pack('<2sIHHI', b'BM', offset + len(body), 0, 0, offset)
    info = struct.pack('<IiiHHIIiiII', 40, w, h, 1, 24, 0, len(body), 3780, 3780, 0, 0)
    return head + info + bytes(body)
