# The boss Quenna (51 x 66), a shepherdess with a crook in blue and green, calm and stunned.
import math

from raster import ellipse_pts, stroke_pts, star_pts, banded, hexc, bezier
from sprite import Sprite, Pose

W, H = 51, 66
BX = 24.0  # the middle of her body; the crook stands to her left hand, at the right

SKIN = [hexc('#fff0e2'), hexc('#ffd8bc'), hexc('#e8ae8e')]
SKIN_RIM = hexc('#c48466')
BLUE = [hexc('#86b4ff'), hexc('#3f72e0'), hexc('#2448a8')]
BLUE_RIM = hexc('#172c70')
GREEN = [hexc('#9ee69a'), hexc('#3fb05a'), hexc('#227a3c')]
GREEN_RIM = hexc('#14502a')
WHITE = [hexc('#ffffff'), hexc('#eef2fa'), hexc('#c2cade')]
WHITE_RIM = hexc('#8e98b4')
HAIR = [hexc('#e2b070'), hexc('#b77a40'), hexc('#824e26')]
HAIR_RIM = hexc('#58321a')
WOOD = [hexc('#d8a464'), hexc('#9c6a34'), hexc('#6a4420')]
WOOD_RIM = hexc('#40260e')
STAR = [hexc('#fffbe0'), hexc('#ffe050'), hexc('#e0a020')]


def crook(s, pose):
    """A shepherd's crook: a straight staff and a round hook turning towards her."""
    s.shape(stroke_pts([(44.0, 64.5), (44.0, 12.0)], 3.8), banded(WOOD, 44, 38, 1.9, 26), pose=pose)
    hook = [(39.8 + 4.2 * math.cos(a), 11.6 + 4.6 * math.sin(a))
            for a in [math.radians(-d) for d in range(0, 215, 15)]]
    s.shape(stroke_pts(hook, 3.8, 3.0), banded(WOOD, 40, 8, 5, 5), pose=pose)


def quenna(stunned):
    s = Sprite(W, H)
    head = Pose(angle=-9.0, pivot=(BX, 24.0)) if stunned else Pose()
    staff = Pose(angle=8.0, pivot=(43.5, 42.0)) if stunned else Pose()

    # The bonnet's back and her long hair behind the body.
    s.shape(ellipse_pts(BX, 30.0, 10.5, 14.5), banded(HAIR, BX, 28, 10, 14), HAIR_RIM)
    s.shape(ellipse_pts(BX, 14.0, 10.8, 10.0), banded(BLUE, BX, 13, 11, 10), BLUE_RIM, pose=head)

    crook(s, staff)

    # A wide blue skirt with a scalloped white petticoat under the hem.
    for i in range(9):
        x = 9.5 + i * 3.6
        s.shape(ellipse_pts(x, 59.6, 2.4, 1.9), WHITE[1], WHITE_RIM)
    skirt = bezier((17.0, 35.0), (11.0, 44), (7.4, 59.0)) + bezier((40.6, 59.0), (37.0, 44), (31.0, 35.0))
    s.shape(skirt, banded(BLUE, BX, 45, 14, 12), BLUE_RIM)
    for fx in (-6.0, 6.5):
        s.shape(stroke_pts([(BX + fx * 0.4, 38), (BX + fx * 1.5, 57.5)], 1.0), BLUE[2])
    # The green apron with a white rim.
    apron = bezier((18.4, 36.0), (16.2, 46), (16.6, 54.5)) + bezier((31.4, 54.5), (31.8, 46), (29.6, 36.0))
    s.shape(apron, banded(GREEN, BX, 44, 7, 10), GREEN_RIM)
    s.shape(stroke_pts(bezier((17.0, 53.4), (BX, 57.8), (31.0, 53.4)), 1.4), WHITE[1])

    for fx in (20.0, 28.0):
        s.shape(ellipse_pts(fx, 62.4, 2.6, 1.6), hexc('#7a4a2a'), hexc('#3e2212'))

    # Bodice laced at the front, puffed white sleeves.
    s.shape([(17.0, 24.6), (31.0, 24.6), (30.2, 37.0), (17.8, 37.0)], banded(BLUE, BX, 30, 7, 7), BLUE_RIM)
    for i in range(4):
        y = 28.0 + i * 2.3
        s.shape([(BX - 1.6, y), (BX + 1.6, y + 1.2), (BX + 1.6, y + 0.2), (BX - 1.6, y + 1.4)], WHITE[0])
    s.shape(ellipse_pts(14.8, 27.0, 3.8, 3.4), banded(WHITE, 14.8, 27, 4, 3.4), WHITE_RIM)
    s.shape(ellipse_pts(33.2, 27.0, 3.8, 3.4), banded(WHITE, 33.2, 27, 4, 3.4), WHITE_RIM)
    # Her right arm rests at the waist; the left reaches out to the crook.
    s.shape(stroke_pts([(13.6, 29.5), (13.2, 35.0), (16.8, 38.5)], 2.6), banded(SKIN, 14, 34, 2, 4), SKIN_RIM)
    s.shape(stroke_pts([(34.6, 29.0), (38.5, 33.0), (42.0, 34.0)], 2.6), banded(SKIN, 38, 32, 4, 2), SKIN_RIM)
    s.shape(ellipse_pts(43.6, 34.2, 2.1, 2.0), banded(SKIN, 43.6, 34, 2, 2), SKIN_RIM, pose=staff)
    # A green kerchief over the shoulders, knotted at the front.
    shawl = [(15.6, 23.2), (32.4, 23.2), (29.0, 27.6), (BX, 30.8), (19.0, 27.6)]
    s.shape(shawl, banded(GREEN, BX, 25, 8, 4), GREEN_RIM)

    # Face, fringe, the bonnet's white frill round the face and its green ribbon.
    s.pose = head
    s.shape(ellipse_pts(BX, 16.6, 7.4, 7.0), banded(SKIN, BX, 16, 7, 7), SKIN_RIM)
    fringe = ([(16.4, 15.4)] + bezier((16.4, 15.4), (16.0, 8.4), (BX, 8.6)) + bezier((BX, 8.6), (32.0, 8.4), (31.6, 15.4)) +
              [(30.0, 12.6), (28.4, 14.2), (26.6, 11.6), (BX, 13.4), (21.4, 11.6), (19.6, 14.2), (18.0, 12.6)])
    s.shape(fringe, banded(HAIR, BX, 11, 8, 4), HAIR_RIM)
    frill = ellipse_pts(BX, 14.6, 10.0, 9.4, a0=math.radians(160), a1=math.radians(380), n=24)
    s.shape(stroke_pts(frill, 2.2), WHITE[1], WHITE_RIM)
    for side in (-1, 1):
        s.shape(ellipse_pts(BX + side * 2.6, 24.0, 2.6, 1.6, rot=side * 20), GREEN[1], GREEN_RIM)
    s.shape(ellipse_pts(BX, 24.2, 1.2, 1.2), GREEN[2])
    s.pose = Pose()

    eyes_and_mouth(s, head, stunned)
    s.outline(tint=(16, 20, 60))
    if stunned:
        dizzy(s)
    return s.result()


def eyes_and_mouth(s, head, stunned):
    """Blue eyes and a small smile; crosses and a wobbling mouth when stunned."""
    put = s.layer.put
    fx, fy = head(BX, 17.0)
    ox, oy = int(round(fx - BX)), int(round(fy - 17.0))
    lash = hexc('#1e2450')
    if stunned:
        for ex in (19, 27):
            for d in (-1, 0, 1):
                put(ex + d + ox, 16 + d + oy, lash)
                put(ex + d + ox, 16 - d + oy, lash)
        for i, dx in enumerate(range(-2, 2)):
            put(int(BX) + dx + ox, 21 + (i % 2) + oy, hexc('#a0404a'))
        put(31 + ox, 11 + oy, hexc('#a8d8ff'))
        put(31 + ox, 12 + oy, hexc('#6aa8f0'))
        put(30 + ox, 12 + oy, hexc('#a8d8ff'))
        return
    iris = [hexc('#2a5cc8'), hexc('#5a96f0')]
    for ex in (19, 27):
        put(ex + ox, 15 + oy, lash)
        put(ex + 1 + ox, 15 + oy, lash)
        put(ex + ox, 16 + oy, iris[0])
        put(ex + 1 + ox, 16 + oy, (255, 255, 255))
        put(ex + ox, 17 + oy, iris[1])
        put(ex + 1 + ox, 17 + oy, iris[1])
    for dx in (-1, 0):
        put(int(BX) + dx + ox, 21 + oy, hexc('#c0606a'))
    put(17 + ox, 19 + oy, hexc('#ffb4a8'))
    put(30 + ox, 19 + oy, hexc('#ffb4a8'))


def dizzy(s):
    """Little stars wheeling about her head on a tilted orbit, drawn over the outline."""
    cx, cy, rx, ry, tilt = BX - 1.0, 5.4, 11.5, 3.0, -10.0
    stars = (205, 290, 25)
    for a0, a1 in ((215, 280), (300, 375), (35, 150)):
        arc = ellipse_pts(cx, cy, rx, ry, rot=tilt, n=12, a0=math.radians(a0), a1=math.radians(a1))
        s.shape(stroke_pts(arc, 0.9), hexc('#e8a828'))
    for i, a in enumerate(stars):
        x, y = ellipse_pts(cx, cy, rx, ry, rot=tilt, n=1, a0=math.radians(a), a1=math.radians(a + 1))[0]
        size = (3.6, 2.8, 3.2)[i]
        s.shape(star_pts(x, y, size, size * 0.45), banded(STAR, x, y, size, size), hexc('#b07810'))


def pictures():
    return {'quenna': quenna(False), 'quenna_in_shock': quenna(True)}
