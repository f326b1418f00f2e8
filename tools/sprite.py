# Sprite canvas: hard-edged shapes with their own rims, poses by transform, and a dark outer outline.
import math

from raster import Layer, coverage, hard, edge_of, flatten, scale, mix


class Pose:
    """Shear about a pivot, then a turn about it, then a shift; invertible, for shading."""

    def __init__(self, angle=0.0, pivot=(0.0, 0.0), shear=0.0, dx=0.0, dy=0.0):
        self.px, self.py = pivot
        self.shear = shear
        self.dx, self.dy = dx, dy
        self.c = math.cos(math.radians(angle))
        self.s = math.sin(math.radians(angle))

    def __call__(self, x, y):
        x = x + self.shear * (y - self.py)
        ox, oy = x - self.px, y - self.py
        return (self.px + ox * self.c - oy * self.s + self.dx,
                self.py + ox * self.s + oy * self.c + self.dy)

    def inv(self, x, y):
        ox, oy = x - self.dx - self.px, y - self.dy - self.py
        x, y = self.px + ox * self.c + oy * self.s, self.py - ox * self.s + oy * self.c
        return x - self.shear * (y - self.py), y

IDENTITY = Pose()


class Sprite:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.layer = Layer(w, h)
        self.pose = IDENTITY

    def shape(self, polys, fill, rim=None, pose=None, clip=None):
        """Fill polygons (local coordinates) with a colour or a function of local x, y.

        rim colours the shape's own border pixels; clip keeps the shape inside a pixel set.
        Returns the set of pixels drawn.
        """
        pose = pose or self.pose
        if polys and not isinstance(polys[0][0], (tuple, list)):
            polys = [polys]
        moved = [[pose(x, y) for x, y in poly] for poly in polys]
        mask = hard(coverage(moved, self.w, self.h))
        if clip is not None:
            mask &= clip
        border = edge_of(mask) if rim is not None else set()
        for (x, y) in mask:
            c = rim if (x, y) in border else fill
            if callable(c):
                c = c(*pose.inv(x + 0.5, y + 0.5))
            self.layer.put(x, y, c)
        return mask

    def dot(self, x, y, c, pose=None):
        """One pixel at local pixel (x, y)."""
        pose = pose or self.pose
        tx, ty = pose(x + 0.5, y + 0.5)
        self.layer.put(int(math.floor(tx)), int(math.floor(ty)), c)

    def outline(self, factor=0.38, tint=(30, 20, 40), eight=False):
        """Darken the figure's outermost pixels, so it reads on grey and among bullets."""
        L = self.layer
        out = []
        for y in range(self.h):
            for x in range(self.w):
                c = L.get(x, y)
                if c is None:
                    continue
                around = [(x - 1, y), (x + 1, y), (x, y - 1), (x, y + 1)]
                if eight:
                    around += [(x - 1, y - 1), (x + 1, y - 1), (x - 1, y + 1), (x + 1, y + 1)]
                if any(L.get(a, b) is None for a, b in around):
                    out.append((x, y, mix(scale(c, factor), tint, 0.35)))
        for x, y, c in out:
            L.put(x, y, c)

    def result(self):
        return flatten(self.layer)
