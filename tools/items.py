# The small pictures: sheep, the second character's star and grass shots, big stars and the panel icons.
from raster import ellipse_pts, stroke_pts, star_pts, banded, hexc, bezier, mix
from sprite import Sprite

WOOL = [hexc('#ffffff'), hexc('#f2f0ea'), hexc('#d0ccc4')]
FACE = [hexc('#6e6672'), hexc('#4a4450'), hexc('#302b36')]


def sheep_left():
    """A woolly sheep walking left (32 x 22)."""
    s = Sprite(32, 22)
    # Legs first, the far pair darker, so the fleece hangs over them.
    for lx, far in ((13.0, True), (25.0, True), (10.6, False), (22.4, False)):
        tone = FACE[2] if far else FACE[1]
        s.shape(stroke_pts([(lx, 14.5), (lx - 0.4, 20.8)], 2.2), tone)
        s.shape([(lx - 1.6, 19.6), (lx + 1.0, 19.6), (lx + 1.0, 21.0), (lx - 1.6, 21.0)], hexc('#201c24'))
    # The fleece: a body with round tufts all about its edge.
    tufts = [(11.0, 8.0, 3.2), (13.6, 5.0, 3.4), (17.6, 3.9, 3.6), (22.0, 4.0, 3.6), (26.0, 5.6, 3.4),
             (28.4, 9.2, 3.2), (27.6, 13.0, 3.3), (23.4, 14.8, 3.4), (18.6, 15.4, 3.4), (14.0, 14.6, 3.3),
             (11.0, 12.0, 3.2)]
    for x, y, r in tufts:
        s.shape(ellipse_pts(x, y, r, r * 0.92), banded(WOOL, 19.5, 9.5, 10, 7), WOOL[2])
    s.shape(ellipse_pts(19.5, 9.6, 9.4, 5.8), banded(WOOL, 19.5, 9.5, 10, 7))
    # A few locks of fleece catching the light.
    for cx, cy, r in ((15.0, 7.2, 2.2), (20.6, 6.0, 2.4), (25.0, 8.6, 2.0)):
        s.shape(ellipse_pts(cx, cy, r, r * 0.8), WOOL[0], WOOL[1])
    s.shape(ellipse_pts(30.2, 8.6, 1.9, 1.7), WOOL[1])
    # Head: a dark face with a tuft of wool, an ear, an eye.
    s.shape(ellipse_pts(6.0, 10.4, 3.6, 4.4, rot=28), banded(FACE, 6, 10, 3.6, 4.4), FACE[2])
    s.shape(ellipse_pts(10.0, 7.4, 2.6, 1.2, rot=-25), FACE[1], FACE[2])
    s.dot(10, 7, hexc('#d89090'))
    s.shape(ellipse_pts(7.8, 6.2, 2.6, 2.0), banded(WOOL, 7.8, 6, 2.6, 2), WOOL[2])
    s.dot(5, 9, (255, 255, 255))
    s.dot(4, 9, hexc('#141018'))
    s.dot(3, 13, hexc('#201a22'))
    s.outline(factor=0.34, tint=(40, 36, 50))
    return s.result()


def star_picture(w, h, cx, cy, r_out, pal, rim, inner=True, glint=True):
    """A five-pointed star, lit from above left, with a lighter star inside it."""
    s = Sprite(w, h)
    s.shape(star_pts(cx, cy, r_out, r_out * 0.46), banded(pal[1:], cx, cy, r_out, r_out), rim)
    if inner:
        ri = r_out * 0.52
        s.shape(star_pts(cx, cy - r_out * 0.02, ri, ri * 0.5), banded(pal[:2], cx, cy, ri, ri, cuts=[0.15]))
    if glint:
        g = max(1.0, r_out * 0.09)
        gx, gy = cx - r_out * 0.16, cy - r_out * 0.22
        s.shape(ellipse_pts(gx, gy, g * 1.3, g, rot=-30), (255, 255, 255))
    s.outline(factor=0.42)
    return s.result()


def tones(base, light=(255, 255, 240)):
    """Four tones of a colour: near white, light, the colour, and a shade of it."""
    return [mix(base, light, 0.75), mix(base, light, 0.4), base, mix(base, (0, 0, 0), 0.3)]


def grass_blade():
    """A blade of grass shooting upwards (15 x 27)."""
    s = Sprite(15, 27)
    leaf = [hexc('#b8f080'), hexc('#5cc83c'), hexc('#2e8a2a')]
    rim = hexc('#1e6a1e')
    side = bezier((5.0, 26.6), (3.6, 18.0), (1.2, 8.6), n=10)
    s.shape(stroke_pts(side, 5.4, 1.4), banded(leaf, 3.5, 18, 3, 9), rim)
    right = bezier((10.6, 26.6), (11.6, 20.0), (14.0, 14.0), n=8)
    s.shape(stroke_pts(right, 4.6, 1.4), banded(leaf, 12, 20, 3, 7), rim)
    main = bezier((7.6, 26.6), (6.8, 14.0), (9.4, 6.0), (10.4, 0.4), n=14)
    s.shape(stroke_pts(main, 7.6, 1.6), banded(leaf, 8, 13, 4, 13), rim)
    s.shape(stroke_pts(bezier((7.4, 24.0), (7.2, 14.0), (9.4, 4.0), n=10), 1.0), leaf[0])
    s.outline(factor=0.45, tint=(10, 40, 10))
    return s.result()


def pictures():
    yellow, red, green = hexc('#ffd020'), hexc('#ee2a2a'), hexc('#36c040')
    sheep = sheep_left()
    return {
        'sheepl': sheep,
        'sheepr': sheep.mirrored(),
        'star': star_picture(35, 35, 17.5, 18.4, 16.8, [hexc('#ffffff'), hexc('#fff8c8'), hexc('#ffe66a'),
                                                        hexc('#f4b424')], hexc('#b87410')),
        'grass': grass_blade(),
        'bigstar_yellow': star_picture(48, 48, 24.0, 25.2, 23.2, tones(yellow), hexc('#a87000')),
        'bigstar_red': star_picture(48, 48, 24.0, 25.2, 23.2, tones(red), hexc('#800c14')),
        'bigstar_green': star_picture(48, 48, 24.0, 25.2, 23.2, tones(green), hexc('#14641e')),
        'life': star_picture(25, 27, 12.5, 14.6, 12.4, tones(red), hexc('#800c14')),
        'spellcard': star_picture(27, 27, 13.5, 14.4, 13.0, tones(green), hexc('#14641e')),
    }
