// The pools, the contact test and the boss's bullets: release, placement, motion, leaving,
// graze and hit.
#include "tests/game/fixture.h"

namespace {

TEST(Collision, CentreOfTheFirstStrictlyInsideTheSecond) {
  struct Box {
    float l, t, w, h;
  };
  struct Case {
    Box a, b;
    bool hit;
  } cases[] = {
      {{0, 0, 20, 20}, {5, 5, 100, 100}, true},               // centre 10,10 inside
      {{5, 5, 100, 100}, {0, 0, 20, 20}, false},              // centre 55,55 outside
      {{-10, 40, 20, 20}, {0, 0, 100, 100}, false},           // centre on the left edge
      {{40, 90, 20, 20}, {0, 0, 100, 100}, false},            // centre on the bottom edge
      {{40, -10, 20, 20}, {0, 0, 100, 100}, false},           // centre on the top edge
      {{90, 40, 20, 20}, {0, 0, 100, 100}, false},            // centre on the right edge
      {{89.5f, 40, 20, 20}, {0, 0, 100, 100}, true},          // half a twip inside it
      {{40, 39.5f, 20, 21}, {0, 0, 100, 100}, true},          // half-twip centres count
      {{1150, 1150, 130, 130}, {1000, 1000, 220, 220}, true}, // hit box inside a bullet
      {{1000, 1000, 220, 220}, {1150, 1150, 130, 130}, false},
      {{0, 0, 20, 20}, {5, 5, 0, 100}, false},                // nothing is inside a zero width
  };
  for (const auto& c : cases) {
    tk::Shape a, b;
    a.Move(c.a.l, c.a.t, c.a.w, c.a.h);
    b.Move(c.b.l, c.b.t, c.b.w, c.b.h);
    b.Visible = false;  // visibility plays no part
    EXPECT_EQ(Form1::collisionjudge(a, b), c.hit) << c.a.l << "," << c.a.t << " in " << c.b.l << "," << c.b.t;
  }
}

struct Bullets : GameFixture {
  void SetUp() override {
    start();
    newgame(0, form->character1);
  }
  // For whole ticks: no sheep and a boss on a long still leg, so only bullets draw.
  void quiet() {
    form->sheepchance = 0;
    form->enemymovetick = 1000;
    form->enemyxspeed = form->enemyyspeed = 0;
  }
  tk::Shape& slot(int k) { return *form->enemyshapes[k]; }
  // A live bullet standing still at left, top.
  void live(int k, float left, float top, const char* tag = "1") {
    slot(k).Visible = true;
    slot(k).Move(left, top, 220, 220);
    slot(k).Tag = tag;
    form->enemydanmaku[k] = std::make_unique<danmaku>();
  }
  void fillAll() {
    for (int k = 1; k <= form->bulletcount; ++k) live(k, 100, 100 + 10.0f * float(k));
  }
};

// Before any game: a game start brings the bullets in front of the shots again.
struct Pools : GameFixture {
  void SetUp() override { start(); }
};

TEST_F(Pools, AfterStartUp) {
  Form1& f = *form;
  EXPECT_EQ(f.enemyshapes[0], nullptr);
  EXPECT_EQ(f.playershapes[0], nullptr);
  const tk::Colour colours[] = {255, 0xFF0000, 0xFF00, 0xFFFF, 0x88FF};
  for (int k = 1; k <= 1024; ++k) {
    const tk::Shape& s = *f.enemyshapes[k];
    ASSERT_EQ(s.Name, "w" + std::to_string(k));
    EXPECT_FALSE(s.Visible);
    EXPECT_EQ(s.Tag, "1");
    EXPECT_EQ(s.Style, tk::Shape::Circle);
    EXPECT_NE(std::find(std::begin(colours), std::end(colours), s.FillColor), std::end(colours));
  }
  for (int k = 1; k <= 64; ++k) {
    const tk::Shape& s = *f.playershapes[k];
    ASSERT_EQ(s.Name, "p" + std::to_string(k));
    EXPECT_FALSE(s.Visible);
    EXPECT_EQ(s.Style, tk::Shape::Rectangle);
    EXPECT_EQ(s.FillColor, 255u);
    EXPECT_EQ(s.FillStyle, tk::Shape::FillSolid);
    EXPECT_EQ(std::vector<float>({s.Left, s.Top, s.Width, s.Height}), std::vector<float>({0, 0, 120, 280}));
  }
  // Shots above bullets, a later slot above an earlier one, both above the design's controls.
  auto order = f.drawingOrder();
  auto at = [&](const tk::Control* c) { return std::find(order.begin(), order.end(), c) - order.begin(); };
  EXPECT_LT(at(&f.dulbo), at(f.enemyshapes[1]));
  EXPECT_LT(at(f.enemyshapes[1]), at(f.enemyshapes[1024]));
  EXPECT_LT(at(f.enemyshapes[1024]), at(f.playershapes[1]));
  EXPECT_LT(at(f.playershapes[1]), at(f.playershapes[64]));
}

TEST(BulletColour, OneDrawPicksFromTheTable) {
  struct Case {
    double r;
    tk::Colour c;
  } cases[] = {{0, 255}, {0.2, 0xFF0000}, {0.5, 0xFF00}, {0.7, 0xFFFF}, {0.9999999, 0x88FF}};
  for (auto& c : cases) {
    Game g;
    g.start();
    g.rnd.push({c.r});
    EXPECT_EQ(g.form->bulletcolor(), c.c) << c.r;
  }
}

TEST_F(Bullets, PlacementAtTheBossAndSpeedsRedrawnWhileBothAreSmall) {
  Form1& f = *form;
  f.bulletcount = 1;
  f.dulbo.Move(2520, 720, 765, 990);
  f.fireready = true;
  // place 0, 0.5; speeds -5, 23 (both small: drawn again), then -30, 23.
  rnd.push({0, 0.5, 0.5, 35.0 / 70, 15.0 / 80, 35.0 / 70});
  f.enemybullets();
  EXPECT_EQ(rnd.drawn, 6);
  EXPECT_TRUE(slot(1).Visible);
  EXPECT_FALSE(f.fireready);
  EXPECT_FLOAT_EQ(f.enemydanmaku[1]->xspeed(), -30);
  EXPECT_FLOAT_EQ(f.enemydanmaku[1]->yspeed(), 23);
  // Placed at 2527.5, 1240, then moved by its first step in the same tick.
  EXPECT_FLOAT_EQ(slot(1).Left, 2527.5f - 30);
  EXPECT_FLOAT_EQ(slot(1).Top, 1240 + 23);
  EXPECT_EQ(slot(1).Width, 220);
}

// Speeds are stored in single precision. Fractional draws matter: whole-number speeds are
// the same in both precisions, and an optimiser that keeps the doubles goes unseen with them.
TEST_F(Bullets, FractionalSpeedsAreStoredInSinglePrecision) {
  Form1& f = *form;
  f.bulletcount = 3;
  f.fireready = true;
  // Per slot: the place, then speed pairs until one is not small on both axes.
  const double draws[3][6] = {{0.25, 0.75, 0.0123456789, 0.9876543211, 0, 0},
                              {0.5, 0.5, 0.5500000001, 0.3000000007, 0.9142135623, 0.2718281828},
                              {0.1, 0.9, 0.9999999, 0.0000001234, 0, 0}};
  const int used[3] = {4, 6, 4};
  for (int k = 0; k < 3; ++k) rnd.draws.insert(rnd.draws.end(), draws[k], draws[k] + used[k]);
  f.enemybullets();
  ASSERT_EQ(rnd.drawn, 14);
  for (int k = 0; k < 3; ++k) {
    double rx = draws[k][used[k] - 2], ry = draws[k][used[k] - 1];
    // volatile: the expected values must not pass through the optimisation under test
    volatile float xs = float(80 * rx - 45), ys = float(70 * ry - 12);
    double x = xs, y = ys;
    ASSERT_NE(x, 80 * rx - 45) << "the draw gives a speed single precision can hold";
    EXPECT_EQ(f.enemydanmaku[k + 1]->xspeed(), x) << "slot " << k + 1;
    EXPECT_EQ(f.enemydanmaku[k + 1]->yspeed(), y) << "slot " << k + 1;
  }
}

TEST_F(Bullets, EveryFreeSlotIsPlacedButOnlyOneReleased) {
  Form1& f = *form;
  f.bulletcount = 3;
  f.fireready = true;
  rnd.fallback = 0.0;  // speeds -45, -12: big enough
  f.enemybullets();
  EXPECT_EQ(rnd.drawn, 12);
  EXPECT_TRUE(slot(1).Visible);
  EXPECT_FALSE(slot(2).Visible);
  EXPECT_FALSE(slot(3).Visible);
  EXPECT_TRUE(f.enemydanmaku[3] != nullptr);
}

// Both speeds are drawn again only while both are below 25 in size: 25 itself stands.
TEST_F(Bullets, SpeedsDrawnAgainOnlyWhileBothAreBelow25) {
  struct Case {
    const char* what;
    double rx, ry;  // x = 80 rx - 45, y = 70 ry - 12
    bool again;
  } cases[] = {
      {"x -5, y 23", 0.5, 0.5, true},
      {"x -25, y 23", 0.25, 0.5, false},
      {"x -24.5, y 23", 20.5 / 80, 0.5, true},
      {"x 25, y 23", 0.875, 0.5, false},
      {"x -5, y 25", 0.5, 37.0 / 70, false},
      {"x -5, y 24.5", 0.5, 36.5 / 70, true},
      {"x -30, y 23", 15.0 / 80, 0.5, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Form1& f = *form;
    f.bulletcount = 1;
    slot(1).Visible = false;
    rnd.draws.clear();
    rnd.drawn = 0;
    rnd.push({0.5, 0.5, c.rx, c.ry, 0, 0});  // the place, the pair, then -45, -12
    f.enemybullets();
    EXPECT_EQ(rnd.drawn, c.again ? 6 : 4);
    EXPECT_EQ(f.enemydanmaku[1]->xspeed(), c.again ? -45 : double(float(80 * c.rx - 45)));
    EXPECT_EQ(f.enemydanmaku[1]->yspeed(), c.again ? -12 : double(float(70 * c.ry - 12)));
  }
}

// The test is on the top-left corner after the move, strict: on an edge the bullet stays.
TEST_F(Bullets, LeavingTheFieldOnTheEdgeAndHalfATwipBeyond) {
  struct Case {
    const char* what;
    float left, top, xs, ys;  // where the move of this tick puts it, and that move
    bool leaves;
  } cases[] = {
      {"on the left edge", 0, 3000, -10, 0, false},
      {"beyond the left edge", -0.5f, 3000, -10, 0, true},
      {"on the top edge", 3000, 0, 0, -10, false},
      {"beyond the top edge", 3000, -0.5f, 0, -10, true},
      {"on the right edge", 6255, 3000, 10, 0, false},
      {"beyond the right edge", 6255.5f, 3000, 10, 0, true},
      {"on the bottom edge", 1000, 7200, 0, 10, false},
      {"beyond the bottom edge", 1000, 7200.5f, 0, 10, true},
  };
  Form1& f = *form;
  f.bulletcount = 8;
  int k = 0;
  for (const auto& c : cases) {
    live(++k, c.left - c.xs, c.top - c.ys, "0");
    slot(k).FillColor = 255;
    f.enemydanmaku[k]->xspeed(c.xs);
    f.enemydanmaku[k]->yspeed(c.ys);
  }
  rnd.push({0.9, 0.9, 0.9, 0.9});  // the new colours of the four that leave
  f.enemybullets();
  EXPECT_EQ(rnd.drawn, 4);
  k = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const tk::Shape& s = slot(++k);
    EXPECT_EQ(s.Visible, !c.leaves);
    EXPECT_EQ(s.Tag, c.leaves ? "1" : "0");
    EXPECT_EQ(s.FillColor, c.leaves ? 0x88FFu : 255u);
  }
}

// The fire counter runs before the bullets: the tick that sets fireready releases a bullet.
TEST_F(Bullets, OneReleaseEveryFireIntervalTicks) {
  for (int rank : {0, 3}) {
    SCOPED_TRACE(rank);
    newgame(rank, form->character1);
    quiet();
    Form1& f = *form;
    f.fireready = false;
    rnd.fallback = 0.0;  // placed by the boss, flying off up and left
    std::vector<int> releases;
    for (int tick = 1; tick <= 10; ++tick) {
      std::vector<bool> before;
      for (int k = 1; k <= f.bulletcount; ++k) before.push_back(slot(k).Visible);
      f.Timer1_Timer();
      for (int k = 1; k <= f.bulletcount; ++k)
        if (!before[std::size_t(k - 1)] && slot(k).Visible) releases.push_back(tick);
    }
    EXPECT_EQ(releases, rank == 0 ? std::vector<int>({5, 10}) : std::vector<int>({2, 4, 6, 8, 10}));
  }
}

TEST_F(Bullets, FullPoolHoldsTheReleaseUntilASlotIsFree) {
  Form1& f = *form;
  quiet();
  fillAll();
  f.fireready = true;
  rnd.fallback = 0.0;
  f.Timer1_Timer();
  EXPECT_TRUE(f.fireready);
  for (int k = 1; k <= f.bulletcount; ++k) EXPECT_EQ(slot(k).Top, 100 + 10.0f * float(k)) << k;  // none placed
  // Slot 7 leaves during this tick; its placement has already passed, so it waits a tick.
  slot(7).Move(-10, 500);
  f.Timer1_Timer();
  EXPECT_FALSE(slot(7).Visible);
  EXPECT_TRUE(f.fireready);
  f.Timer1_Timer();
  EXPECT_TRUE(slot(7).Visible);
  EXPECT_FALSE(f.fireready);
}

// The stun ends at step 18 and a wave is released at step 6, both after the bullets' turn: the
// tick after either releases the bullet that was held.
TEST_F(Bullets, NoReleaseWhileStunnedOrFreezingThenOneRelease) {
  Form1& f = *form;
  quiet();
  f.bulletcount = 2;
  f.fireready = true;
  rnd.fallback = 0.0;
  f.enemystunned = true;
  f.enemyhp = f.enemymaxhp;
  f.Timer1_Timer();
  EXPECT_FALSE(f.enemystunned);
  EXPECT_FALSE(slot(1).Visible);
  EXPECT_TRUE(f.fireready);
  f.dulboattack = true;
  f.dulbogauge = -1;
  f.Timer1_Timer();
  EXPECT_FALSE(f.dulboattack);
  EXPECT_FALSE(slot(1).Visible);
  EXPECT_TRUE(f.fireready);
  f.Timer1_Timer();
  EXPECT_TRUE(slot(1).Visible);
  EXPECT_FALSE(slot(2).Visible);
  EXPECT_FALSE(f.fireready);
}

// The bullets meet the player where the tick found it: the move comes after them.
TEST_F(Bullets, ABulletHitsWhereThePlayerStoodAsTheTickBegan) {
  Form1& f = *form;
  quiet();
  f.bulletcount = 1;
  live(1, 2855, 5600, "0");  // the hit box's centre 10 twips inside the bullet's left edge
  f.leftspeed = 40;
  rnd.fallback = 0.0;
  f.Timer1_Timer();
  EXPECT_EQ(f.player.Left, 2760);
  EXPECT_TRUE(f.hitpending);
  EXPECT_FALSE(slot(1).Visible);
}

struct GrazeCase {
  const char* what;
  float left, top;  // the bullet; the sprite spans 2640..3045 x 5280..6060, the hit box's centre is 2865, 5705
  const char* tag;
  bool pending, requested;
  std::int64_t bombs, progress;
  // expected
  std::int64_t graze, bombsAfter, progressAfter, nextAfter;
  bool request, hit;
};

TEST_F(Bullets, GrazeAndHit) {
  const GrazeCase cases[] = {
      {"graze only", 2650, 5300, "1", false, false, 0, 0, 1, 0, 1, 20, false, false},
      {"centre on the sprite's left edge", 2530, 5300, "1", false, false, 0, 0, 0, 0, 0, 20, false, false},
      {"centre half a twip inside the sprite", 2530.5f, 5300, "1", false, false, 0, 0, 1, 0, 1, 20, false, false},
      {"grazed before", 2650, 5300, "0", false, false, 0, 0, 0, 0, 0, 20, false, false},
      {"grazed before, still hit", 2760, 5600, "0", false, false, 0, 0, 0, 0, 0, 20, false, true},
      {"graze then hit", 2760, 5600, "1", false, false, 0, 0, 1, 0, 1, 20, false, true},
      {"hit box centre on the bullet's left edge", 2865, 5600, "1", false, false, 0, 0, 1, 0, 1, 20, false, false},
      {"hit box centre half a twip inside", 2864.5f, 5600, "1", false, false, 0, 0, 1, 0, 1, 20, false, true},
      {"hit while the window is open", 2760, 5600, "1", true, false, 0, 0, 1, 0, 1, 20, false, true},
      {"3 cards, bar two short", 2650, 5300, "1", false, false, 3, 18, 1, 3, 19, 20, false, false},
      {"3 cards, bar one short", 2650, 5300, "1", false, false, 3, 19, 1, 4, 0, 21, false, false},
      {"4 cards, bar one short", 2650, 5300, "1", false, false, 4, 19, 1, 4, 0, 21, true, false},
      {"4 cards, bar one short, a request pending", 2650, 5300, "1", false, true, 4, 19, 1, 4, 20, 20, true, false},
  };
  for (const auto& c : cases) {
    for (Character* who : {&form->character1, &form->character2}) {
      SCOPED_TRACE(std::string(c.what) + " / " + who->name());
      newgame(0, *who);
      Form1& f = *form;
      f.bulletcount = 1;
      f.graze = 0;
      f.bombs = c.bombs;
      f.bombprogress = c.progress;
      f.bombrequest = c.requested;
      f.hitpending = c.pending;
      f.hitcountdown = c.pending ? 3 : 0;
      f.player.Visible = false;
      f.playercover.Move(2640, 5280, 405, 780);
      f.player.Move(2800, 5640, 130, 130);
      live(1, c.left, c.top, c.tag);
      f.enemybullets();
      EXPECT_EQ(f.graze, c.graze);
      EXPECT_EQ(f.showgraze.Caption, c.graze ? std::to_string(c.graze) : "0");
      EXPECT_EQ(slot(1).Tag, c.graze ? "0" : c.tag);
      EXPECT_EQ(f.bombs, c.bombsAfter);
      EXPECT_EQ(f.bombprogress, c.progressAfter);
      EXPECT_EQ(f.nextbomb, c.nextAfter);
      EXPECT_EQ(f.bombrequest, c.request);
      EXPECT_EQ(slot(1).Visible, !c.hit);
      EXPECT_EQ(f.hitpending, c.hit || c.pending);
      EXPECT_EQ(f.hitcountdown, c.hit ? (who == &f.character1 ? 12 : 8) : c.pending ? 3 : 0);
      EXPECT_EQ(f.player.Visible, c.hit);
      if (c.hit) {
        EXPECT_EQ(f.player.FillColor, 255u);
      }
      f.showgraze.Caption = "0";
    }
  }
}

// The request a full bar makes with every card held is taken at step 19 of the same tick.
TEST_F(Bullets, AFullBarWithFourCardsCastsInTheGrazesTick) {
  Form1& f = *form;
  quiet();
  f.bulletcount = 1;
  f.bombs = 4;
  f.bombprogress = f.nextbomb - 1;
  live(1, 2650, 5300);
  rnd.fallback = 0.0;
  f.Timer1_Timer();
  EXPECT_EQ(f.graze, 1);
  EXPECT_FALSE(f.bombrequest);
  EXPECT_EQ(f.bombtime, 49);  // started, and run once
  EXPECT_EQ(f.bombs, 4);
}

TEST_F(Bullets, GrazeRedrawsTheBar) {
  Form1& f = *form;
  f.bulletcount = 1;
  f.bombprogress = 9;  // nextbomb 20: ten of twenty after this graze
  live(1, 2650, 5300);
  f.enemybullets();
  EXPECT_FLOAT_EQ(f.nowbombbar.Width, 1455.0f / 2);
  EXPECT_EQ(f.nowbombbar.Left, f.bombbar.Left);
  EXPECT_EQ(f.nowbombbar.Height, f.bombbar.Height);
}

TEST_F(Bullets, SlotsAboveTheRankCountAreLeftAlone) {
  Form1& f = *form;
  f.bulletcount = 1;
  live(2, 500, 500);
  f.enemydanmaku[2]->xspeed(10);
  rnd.fallback = 0.0;
  f.Timer1_Timer();
  EXPECT_EQ(slot(2).Left, 500);
  EXPECT_EQ(f.enemydanmaku[3], nullptr);
}

}  // namespace
