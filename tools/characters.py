# The two player characters, three flying frames each (27 x 52): Tessaly and Vorlane.
from raster import ellipse_pts, stroke_pts, banded, hexc, bezier
from sprite import Sprite, Pose

W, H = 27, 52
CX = 13.5

SKIN = [hexc('#fff0e0'), hexc('#ffd9bc'), hexc('#eab090')]
SKIN_RIM = hexc('#c98a70')
WHITE = [hexc('#ffffff'), hexc('#eef0f8'), hexc('#c4c8dc')]
WHITE_RIM = hexc('#9a9cb8')


def mirror_pts(pts):
    return [(2 * CX - x, y) for x, y in pts]


def both_sides(s, pts, pal, rim, cx, cy, rx, ry, pose=None):
    """A shape at the figure's left and its mirror at the right, each shaded for its own place."""
    s.shape(pts, banded(pal, cx, cy, rx, ry), rim, pose=pose)
    s.shape(mirror_pts(pts), banded(pal, 2 * CX - cx, cy, rx, ry), rim, pose=pose)


def poses(lean):
    """Body pose and the pose of loose cloth and hair, which trail the lean a little more."""
    body = Pose(angle=lean, pivot=(CX, 30.0))
    loose = Pose(angle=lean, pivot=(CX, 30.0), shear=-lean * 0.012)
    return body, loose


def face(s, eye_top, eye_low, y=13):
    """Eyes, a mouth and a blush on a face centred at CX, kept upright as the head leans."""
    fx, fy = s.pose(CX, y + 1.0)
    ox, oy = round(fx - CX), round(fy - y - 1.0)
    put = s.layer.put
    for ex in (10, 16):
        put(ex + ox, y + oy, eye_top)
        put(ex + ox, y + 1 + oy, eye_low)
    put(13 + ox, y + 3 + oy, hexc('#d98a80'))
    put(9 + ox, y + 2 + oy, hexc('#ffbfb0'))
    put(17 + ox, y + 2 + oy, hexc('#ffbfb0'))


def hands(s, pose):
    for hx in (6.3, 20.7):
        s.shape(ellipse_pts(hx, 33.6, 1.5, 1.4), banded(SKIN, hx, 33.6, 1.5, 1.4), pose=pose)


# ---- Tessaly: a shrine maiden in red and white ------------------------------------------

RED = [hexc('#ff6a6a'), hexc('#e0202c'), hexc('#a0101c')]
RED_RIM = hexc('#7a0a18')
HAIR_T = [hexc('#8a5a40'), hexc('#5e3a2a'), hexc('#3e241a')]
HAIR_T_RIM = hexc('#2a160e')
YELLOW = [hexc('#fff2a0'), hexc('#f8cc30'), hexc('#c89010')]


def tessaly(lean):
    s = Sprite(W, H)
    body, loose = poses(lean)
    s.pose = body

    # Hair behind the head and shoulders.
    s.shape(ellipse_pts(CX, 15.5, 7.8, 9.5), banded(HAIR_T, CX, 14, 8, 10), HAIR_T_RIM)

    # The big bow, its two loops over the back of the head.
    for side in (-1, 1):
        bx = CX + side * 5.6
        s.shape(ellipse_pts(bx, 4.6, 5.2, 3.4, rot=side * 22), banded(RED, bx, 4.6, 5, 3.4), RED_RIM)
    s.shape(ellipse_pts(CX, 5.2, 1.8, 1.8), RED[1], RED_RIM)

    # The skirt, flaring to the hem, with a white frill and two folds.
    skirt = bezier((10.0, 26.5), (6.5, 34), (3.6, 43.5)) + bezier((23.4, 43.5), (20.5, 34), (17.0, 26.5))
    s.shape(skirt, banded(RED, CX, 35, 9, 9), RED_RIM, pose=loose)
    s.shape(stroke_pts([(3.8, 42.8), (CX, 43.6), (23.2, 42.8)], 1.6), WHITE[1], pose=loose)
    for fx in (-1, 1):
        s.shape(stroke_pts([(CX + fx * 2.2, 29), (CX + fx * 4.6, 41.5)], 0.9), RED[2], pose=loose)

    # Legs in white socks, small brown shoes.
    for lx in (10.8, 16.2):
        s.shape(stroke_pts([(lx, 43), (lx - 0.3, 48.8)], 3.2), banded(WHITE, lx, 46, 1.6, 3), WHITE_RIM,
                pose=loose)
        s.shape(ellipse_pts(lx - 0.5, 49.8, 1.9, 1.3), hexc('#6a3a22'), hexc('#3a1e10'), pose=loose)

    # The red top with a white collar and a yellow neckerchief.
    top = [(9.4, 19.2), (17.6, 19.2), (17.8, 28.2), (9.2, 28.2)]
    s.shape(top, banded(RED, CX, 23, 5, 5), RED_RIM)
    s.shape([(10.6, 18.6), (16.4, 18.6), (CX, 22.6)], WHITE[1], WHITE_RIM)
    s.shape([(CX - 2.1, 20.6), (CX + 2.1, 20.6), (CX + 0.9, 23.8), (CX - 0.9, 23.8)], banded(YELLOW, CX, 22, 2, 2),
            hexc('#a87008'))

    # Wide detached sleeves, white with a red trim at the cuff.
    left = [(9.6, 19.6), (8.0, 19.4), (2.0, 31.5), (4.6, 34.4), (10.4, 32.0), (10.8, 23.5)]
    both_sides(s, left, WHITE, WHITE_RIM, 6.5, 27, 5, 8, loose)
    s.shape(stroke_pts([(2.6, 32.2), (4.7, 34.0), (10.2, 31.8)], 1.1), RED[1], pose=loose)
    s.shape(stroke_pts(mirror_pts([(2.6, 32.2), (4.7, 34.0), (10.2, 31.8)]), 1.1), RED[1], pose=loose)
    hands(s, loose)

    # Face, then fringe and side locks with white hair tubes.
    s.shape(ellipse_pts(CX, 13.2, 5.7, 5.4), banded(SKIN, CX, 13, 6, 6), SKIN_RIM)
    fringe = ([(7.4, 12.6)] + bezier((7.4, 12.6), (7.6, 5.2), (CX, 5.6)) +
              bezier((CX, 5.6), (19.4, 5.2), (19.6, 12.6)) +
              [(18.3, 10.8), (17.0, 12.0), (15.6, 9.9), (CX, 11.4), (11.4, 9.9), (10.0, 12.0), (8.7, 10.8)])
    s.shape(fringe, banded(HAIR_T, CX, 8.5, 6, 4), HAIR_T_RIM)
    lock = [(7.2, 11.0), (9.0, 12.6), (8.8, 22.0), (7.3, 23.2), (6.0, 17.0)]
    both_sides(s, lock, HAIR_T, HAIR_T_RIM, 7.5, 17, 2, 6)
    for tx in (7.6, 2 * CX - 7.6):
        s.shape([(tx - 1.4, 17.6), (tx + 1.4, 17.6), (tx + 1.3, 20.0), (tx - 1.3, 20.0)], WHITE[1], WHITE_RIM)
    face(s, hexc('#5a1820'), hexc('#c0404a'))

    s.outline(tint=(60, 10, 20))
    return s.result()


# ---- Vorlane: a girl in black and white with a pointed hat and golden hair --------------

BLACK = [hexc('#6a6478'), hexc('#3a3446'), hexc('#221e2a')]
BLACK_RIM = hexc('#120e18')
GOLD = [hexc('#fff4b0'), hexc('#f6d250'), hexc('#c89a28')]
GOLD_RIM = hexc('#8a6210')
BROOM = [hexc('#c08a50'), hexc('#8e5a2c'), hexc('#643c1a')]
STRAW = [hexc('#fff0a0'), hexc('#e8c460'), hexc('#b88c30')]


def vorlane(lean):
    s = Sprite(W, H)
    body, loose = poses(lean)
    s.pose = body

    # Long golden hair behind her, down past the shoulders.
    back = ([(6.4, 11.0)] + bezier((6.4, 11.0), (4.0, 22), (5.8, 29.5)) +
            [(9.0, 27.0), (CX, 29.5), (18.0, 27.0), (21.2, 29.5)] + bezier((21.2, 29.5), (23.0, 22), (20.6, 11.0)))
    s.shape(back, banded(GOLD, CX, 18, 8, 10), GOLD_RIM)

    # Her broom, slung behind her: the handle shows at her right, the bristles at her left.
    s.shape(stroke_pts([(4.0, 45.0), (25.6, 22.6)], 2.0), banded(BROOM, 15, 34, 11, 11), hexc('#4a2c14'), pose=loose)
    bristles = [(6.4, 41.6), (0.4, 43.2), (0.3, 48.6), (2.6, 50.6), (7.8, 45.2)]
    s.shape(bristles, banded(STRAW, 3.5, 46, 4, 4), hexc('#8a6418'), pose=loose)
    s.shape(stroke_pts([(5.4, 41.8), (7.6, 44.6)], 1.4), hexc('#a83838'), pose=loose)

    # Black skirt with a white apron over it and a white petticoat edge.
    skirt = bezier((9.8, 27.0), (6.2, 35), (3.8, 43.2)) + bezier((23.2, 43.2), (20.8, 35), (17.2, 27.0))
    s.shape(skirt, banded(BLACK, CX, 35, 9, 9), BLACK_RIM, pose=loose)
    s.shape(stroke_pts([(4.0, 42.6), (CX, 43.4), (23.0, 42.6)], 1.5), WHITE[1], WHITE_RIM, pose=loose)
    apron = bezier((11.0, 27.4), (9.6, 34), (9.0, 40.6)) + [(CX, 41.4)] + bezier((18.0, 40.6), (17.4, 34), (16.0, 27.4))
    s.shape(apron, banded(WHITE, CX, 33, 4, 7), WHITE_RIM, pose=loose)

    # Black stockings and dark shoes.
    for lx in (10.8, 16.2):
        s.shape(stroke_pts([(lx, 43), (lx - 0.3, 48.8)], 3.0), banded(BLACK, lx, 46, 1.5, 3), BLACK_RIM, pose=loose)
        s.shape(ellipse_pts(lx - 0.5, 49.8, 1.9, 1.3), hexc('#4a2e1c'), hexc('#20120a'), pose=loose)

    # Black bodice over a white blouse, puffed white sleeves, black cuffs.
    s.shape([(9.4, 19.2), (17.6, 19.2), (17.4, 28.0), (9.6, 28.0)], banded(BLACK, CX, 23, 5, 5), BLACK_RIM)
    s.shape([(11.2, 18.6), (15.8, 18.6), (CX + 0.9, 24.0), (CX - 0.9, 24.0)], WHITE[1], WHITE_RIM)
    s.shape(ellipse_pts(CX, 21.0, 1.2, 1.0), GOLD[1], GOLD_RIM)
    left = [(9.8, 19.4), (7.4, 19.6), (4.6, 26.0), (4.4, 32.0), (7.8, 32.6), (9.6, 26.5)]
    both_sides(s, left, WHITE, WHITE_RIM, 7, 25, 4, 7, loose)
    s.shape(stroke_pts([(4.3, 31.4), (8.0, 32.0)], 1.4), BLACK[1], pose=loose)
    s.shape(stroke_pts(mirror_pts([(4.3, 31.4), (8.0, 32.0)]), 1.4), BLACK[1], pose=loose)
    for hx in (6.2, 20.8):
        s.shape(ellipse_pts(hx, 33.6, 1.5, 1.4), banded(SKIN, hx, 33.6, 1.5, 1.4), pose=loose)

    # Face, golden fringe and a braid at one side.
    s.shape(ellipse_pts(CX, 14.0, 5.6, 5.2), banded(SKIN, CX, 14, 6, 6), SKIN_RIM)
    fringe = ([(7.6, 14.0), (8.0, 9.2), (19.0, 9.2), (19.4, 14.0), (18.2, 12.0), (16.8, 13.0), (15.6, 11.0),
               (CX, 12.4), (11.4, 11.0), (10.2, 13.0), (8.8, 12.0)])
    s.shape(fringe, banded(GOLD, CX, 11, 6, 3), GOLD_RIM)
    braid = [(7.4, 13.0), (9.0, 14.0), (8.6, 24.0), (6.8, 24.6), (6.2, 18.0)]
    s.shape(braid, banded(GOLD, 7.6, 18, 2, 6), GOLD_RIM)
    s.shape(ellipse_pts(7.7, 24.6, 1.3, 1.0), WHITE[1], WHITE_RIM)

    # The hat: a wide brim, a bent cone, a white band with a small gold star.
    cone = [(7.6, 9.6)] + bezier((7.6, 9.6), (10.0, 4.0), (14.6, 0.6), (21.6, 2.0)) + \
        bezier((21.6, 2.0), (17.6, 3.2), (18.4, 6.0), (19.6, 9.6))
    s.shape(cone, banded(BLACK, 14, 5, 6, 5), BLACK_RIM)
    s.shape(stroke_pts([(8.2, 8.4), (CX, 8.0), (19.0, 8.4)], 1.6), WHITE[1], WHITE_RIM)
    s.shape(ellipse_pts(CX, 10.4, 12.4, 2.3), banded(BLACK, CX, 10, 12, 2.5), BLACK_RIM)
    s.dot(13, 8, GOLD[1])
    face(s, hexc('#3a2a10'), hexc('#b08020'), y=14)

    s.outline(tint=(20, 10, 30))
    return s.result()


def pictures():
    """File stem to picture for the six sprite frames (left-leaning, upright, right-leaning)."""
    out = {}
    for stem, draw in (('tessaly', tessaly), ('vorlane', vorlane)):
        out[stem + 'l'] = draw(-6.0)
        out[stem] = draw(0.0)
        out[stem + 'r'] = draw(6.0)
    return out
