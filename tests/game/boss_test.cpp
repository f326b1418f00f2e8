// The boss: wander legs and bounces, the marker, the health bar, the knock-out and the stun.
#include "tests/game/fixture.h"

namespace {

struct Boss : GameFixture {
  void SetUp() override {
    start();
    newgame(0, form->character1);
    form->dulbo.Move(2520, 720, 765, 990);
    form->bulletcount = 0;  // no bullet draws in a tick
    rnd.fallback = 0.9;     // no sheep enters; a leg drawn is long and moves
  }
  // On a long leg that stands still: a tick then draws only the sheep's chance.
  void still() {
    form->enemymovetick = 1000;
    form->enemyxspeed = form->enemyyspeed = 0;
  }
  void tick(int n = 1) {
    for (int k = 0; k < n; ++k) form->Timer1_Timer();
  }
};

TEST_F(Boss, WanderLegDraws) {
  struct Case {
    double r1, r2, r3, r4;
    std::int64_t ticks;
    double ys, xs;
  } cases[] = {
      {0, 0, 0.999, 0.35, 40, -20, 19},
      {0.9999, 0.6126, 0.2374, 0.9, 119, 4, -11},
      {0.5, 0.6126, 0.2374, 0.3499, 80, 0, 0},  // a stand-still leg keeps its length
  };
  for (const auto& c : cases) {
    rnd.push({c.r1, c.r2, c.r3, c.r4});
    form->enemyrndmove();
    EXPECT_EQ(form->enemymovetick, c.ticks);
    EXPECT_EQ(form->enemyyspeed, c.ys);
    EXPECT_EQ(form->enemyxspeed, c.xs);
  }
  EXPECT_EQ(rnd.drawn, 12);
}

// A game's first tick draws a leg and moves on it; a leg of N ticks moves the boss on N ticks
// and the next one follows at once. The marker shows the left edge as the tick began.
TEST_F(Boss, LegsFollowEachOtherAndTheMarkerLagsATick) {
  Form1& f = *form;
  ASSERT_EQ(f.enemymovetick, 0);
  const float top = f.Enemypoint.Top, width = f.Enemypoint.Width;
  rnd.push({0.9, 0, 0.75, 0.25, 0.5});  // the sheep's chance; 40 ticks, y +10, x -10
  tick();
  EXPECT_EQ(rnd.drawn, 5);
  EXPECT_EQ(f.enemymovetick, 39);
  EXPECT_EQ(std::vector<float>({f.dulbo.Left, f.dulbo.Top, f.dulbo.Width}), std::vector<float>({2510, 730, 765}));
  EXPECT_EQ(std::vector<float>({f.Enemypoint.Left, f.Enemypoint.Top, f.Enemypoint.Width}),
            std::vector<float>({2520, top, width}));
  tick(39);
  EXPECT_EQ(f.enemymovetick, 0);
  EXPECT_EQ(f.dulbo.Left, 2120);
  EXPECT_EQ(f.dulbo.Top, 1120);
  EXPECT_EQ(f.Enemypoint.Left, 2130);
  rnd.push({0.9, 0.5, 0.75, 0.25, 0.9});  // 80 ticks, y +10, x -10
  tick();
  EXPECT_EQ(f.enemymovetick, 79);
  EXPECT_EQ(f.dulbo.Left, 2110);
  EXPECT_EQ(f.Enemypoint.Left, 2120);
}

TEST_F(Boss, StunOrFreezeStopsOnlyTheDrawing) {
  Form1& f = *form;
  for (bool* block : {&f.enemystunned, &f.dulboattack}) {
    *block = true;
    f.enemymovetick = 1;
    f.enemyxspeed = 5;
    f.enemyyspeed = 0;
    f.wander();  // the last tick of the leg still moves
    EXPECT_EQ(f.dulbo.Left, 2525);
    f.wander();  // no new leg: stands
    EXPECT_EQ(f.dulbo.Left, 2525);
    EXPECT_EQ(rnd.drawn, 0);
    *block = false;
    f.dulbo.Move(2520, 720);
  }
}

// Each bound on itself turns nothing; one twip beyond, a fresh step back toward the field,
// drawn y first. With the window's layout: top 435 and 2445, left 120, right edge 6375.
TEST_F(Boss, BouncesOnTheBoundAndOneBeyond) {
  struct Case {
    const char* where;
    float left, top;
    double ys, xs;
    int draws;
  } cases[] = {
      {"top on the bound", 2520, 435, 0, 0, 0},
      {"top beyond", 2520, 434, 20, 0, 1},
      {"bottom on the bound", 2520, 2445, 0, 0, 0},
      {"bottom beyond", 2520, 2446, -20, 0, 1},
      {"left on the bound", 120, 720, 0, 0, 0},
      {"left beyond", 119, 720, 0, 20, 1},
      {"right on the bound", 5610, 720, 0, 0, 0},
      {"right beyond", 5611, 720, 0, -20, 1},
      {"top left corner", 119, 434, 39, 30, 2},
      {"bottom right corner", 5611, 2446, -39, -30, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.where);
    Form1& f = *form;
    f.dulbo.Move(c.left, c.top);
    f.enemymovetick = 10;
    f.enemyxspeed = f.enemyyspeed = 0;  // a stand-still leg beyond a bound starts to move
    rnd.draws.clear();
    rnd.drawn = 0;
    if (c.draws == 2) rnd.push({0.99999, 0.5});
    else rnd.push({0});
    f.wander();
    EXPECT_EQ(f.enemyyspeed, c.ys);
    EXPECT_EQ(f.enemyxspeed, c.xs);
    EXPECT_EQ(f.enemymovetick, 9);  // a bounce keeps the leg's length
    EXPECT_EQ(rnd.drawn, c.draws);
  }
}

// The knock-out of a tick runs after the bullets had their turn and before the stun, which
// already gives one point back, the sheep's chance and the icons.
TEST_F(Boss, KnockOut) {
  struct Case {
    int rank;
    std::int64_t lives, hp;
    // expected
    std::int64_t livesAfter, maxAfter;
  } cases[] = {
      {0, 3, 0, 4, 320},
      {0, 4, -2, 4, 320},    // four lives: no life more, all else the same
      {3, 1, -15, 2, 416},   // far below 0: one knock-out
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lives);
    Form1& f = *form;
    newgame(c.rank, f.character1);
    still();
    f.knockouts = 2;
    f.lives = c.lives;
    f.enemyhp = c.hp;
    f.dulboattack = true;  // also during a freeze wave
    f.dulbogauge = 100;
    for (std::int64_t k = 1; k <= f.bulletcount; ++k) {  // standing clear of the sprite
      f.enemyshapes[k]->Visible = true;
      f.enemyshapes[k]->Move(500, 500 + 50 * float(k), 220, 220);
      f.enemydanmaku[k] = std::make_unique<danmaku>();
    }
    f.enemyshapes[1]->Move(2650, 5300, 220, 220);  // in the sprite, clear of the hit box
    f.graze = 0;
    for (auto& s : f.sheeps) s.Visible = false;
    rnd.push({0.010});  // enters only at the raised chance
    tick();
    EXPECT_EQ(f.graze, 1);
    EXPECT_TRUE(f.sheeps[0].Visible);
    for (std::size_t k = 0; k < f.i_life.size(); ++k)
      EXPECT_EQ(f.i_life[k].Visible, std::int64_t(k) < c.livesAfter) << k;
    EXPECT_EQ(f.lives, c.livesAfter);
    EXPECT_EQ(f.knockouts, 3);
    EXPECT_EQ(f.enemyhp, 1);
    EXPECT_TRUE(f.enemystunned);
    EXPECT_EQ(f.dulbo.picture(), f.enemypics[2]);
    EXPECT_DOUBLE_EQ(f.sheepchance, (0.007 + 0.001 * c.rank) + 0.004);
    EXPECT_EQ(f.enemymaxhp, c.maxAfter);
    for (std::int64_t k = 1; k <= f.bulletcount; ++k) EXPECT_FALSE(f.enemyshapes[k]->Visible) << k;
  }
}

// The bar is drawn at step 16, before the knock-out and the stun: at 1 it is drawn, at exactly 0
// it keeps its width, and the tick after the knock-out shows the 1 the stun gave back.
TEST_F(Boss, HealthBarOnTheKnockOutTickAndAfter) {
  Form1& f = *form;
  still();
  f.enemyhp = 123;
  tick();
  EXPECT_FLOAT_EQ(f.nowhpbox.Width, 5295.0f * 123 / 300);
  EXPECT_EQ(f.nowhpbox.Left, f.totalhpbox.Left);
  EXPECT_EQ(f.nowhpbox.Top, f.totalhpbox.Top);
  EXPECT_EQ(f.nowhpbox.Height, f.totalhpbox.Height);
  f.enemyhp = 1;
  tick();
  EXPECT_FLOAT_EQ(f.nowhpbox.Width, 5295.0f / 300);
  EXPECT_FALSE(f.enemystunned);
  EXPECT_EQ(f.enemyhp, 1);
  f.enemyhp = 0;
  tick();
  EXPECT_FLOAT_EQ(f.nowhpbox.Width, 5295.0f / 300);
  EXPECT_TRUE(f.enemystunned);
  EXPECT_EQ(f.enemyhp, 1);
  tick();
  EXPECT_FLOAT_EQ(f.nowhpbox.Width, 5295.0f * 1 / 320);
  EXPECT_EQ(f.enemyhp, 2);
}

// The contact is tested after the countdown and the player's move of the same tick, before the
// knock-out, the stun and the boss's own move.
TEST_F(Boss, TouchingTheBossCostsALifeUnlessStunned) {
  struct Case {
    const char* what;
    float left, top;  // the 130 x 130 hit box; the boss spans 2520..3285 x 720..1710
    std::int64_t up, invincible, hp;
    bool stunned;
    double bossdown;
    std::int64_t livesAfter;
  } cases[] = {
      {"centre on the left edge", 2455, 1135, 0, 0, 100, false, 0, 3},
      {"centre half a twip inside", 2455.5f, 1135, 0, 0, 100, false, 0, 2},
      {"centre just below", 2835, 1655, 0, 0, 100, false, 0, 3},
      {"moved inside in this tick", 2835, 1655, 20, 0, 100, false, 0, 2},
      {"the boss moves onto it after the test", 2835, 1655, 0, 0, 100, false, 20, 3},
      {"invincible for one tick more", 2835, 1135, 0, 1, 100, false, 0, 2},
      {"stunned", 2835, 1135, 0, 0, 100, true, 0, 3},
      {"in the knock-out tick: a life lost, then one won", 2835, 1135, 0, 0, 0, false, 0, 3},
      {"in the tick the stun ends", 2835, 1135, 0, 0, 300, true, 0, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Form1& f = *form;
    newgame(0, f.character1);
    f.bulletcount = 0;
    f.dulbo.Move(2520, 720);
    still();
    f.enemyyspeed = c.bossdown;
    f.enemystunned = c.stunned;
    f.enemyhp = c.hp;
    f.invincible = c.invincible;
    f.player.Move(c.left, c.top, 130, 130);
    f.upspeed = c.up;
    tick();
    EXPECT_EQ(f.lives, c.livesAfter);
    if (c.bossdown != 0) {
      EXPECT_EQ(f.dulbo.Top, 740);
    }
  }
}

// A shot that takes the last hit points knocks the boss out in the same tick.
TEST_F(Boss, AShotsHitKnocksOutInItsTick) {
  Form1& f = *form;
  still();
  f.enemyhp = 2;
  tk::Shape& shot = *f.playershapes[1];
  shot.Visible = true;
  shot.FillColor = 255;  // a focused shot, still over the boss
  shot.Move(2900, 1200, 120, 160);
  f.playerdanmaku[1] = std::make_unique<danmaku>();
  tick();
  EXPECT_FALSE(shot.Visible);
  EXPECT_TRUE(f.enemystunned);
  EXPECT_EQ(f.knockouts, 1);
  EXPECT_EQ(f.enemyhp, 1);
}

// The stun ends on the M-th tick after the knock-out tick, M the raised maximum; a stun stops
// the wander's drawing from the knock-out tick on. The tick that ends it clears the sheep before
// one may enter, and draws a leg.
TEST_F(Boss, StunLengthByRank) {
  for (int rank : {0, 1, 2, 3}) {
    SCOPED_TRACE(rank);
    Form1& f = *form;
    newgame(rank, f.character1);
    f.bulletcount = 0;
    f.enemymovetick = 0;  // a leg is due, but the knock-out comes first
    for (auto& s : f.sheeps) {  // standing clear of the sprite
      s.Visible = true;
      s.Move(0, 120);
      s.Tag = "0";
    }
    f.enemyhp = 0;
    tick();
    ASSERT_TRUE(f.enemystunned);
    EXPECT_EQ(f.enemymovetick, 0);
    int ticks = 0;
    bool sheepBeforeTheEnd = false;
    while (f.enemystunned && ticks < 1000) {
      EXPECT_EQ(f.enemymovetick, 0) << ticks;
      sheepBeforeTheEnd = f.sheeps[31].Visible;
      if (f.enemyhp == f.enemymaxhp) rnd.push({0.0});  // on the last tick a sheep enters after the end
      ++ticks;
      tick();
    }
    EXPECT_EQ(ticks, 320 + 32 * rank);
    EXPECT_TRUE(sheepBeforeTheEnd);
    EXPECT_TRUE(f.sheeps[0].Visible);
    f.sheeps[0].Visible = false;
    EXPECT_EQ(f.enemymovetick, 111);  // 0.9: a leg of 112 ticks, drawn and moved on the last tick
    EXPECT_EQ(f.enemyhp, f.enemymaxhp);
    EXPECT_EQ(f.dulbo.picture(), f.enemypics[1]);
    EXPECT_NEAR(f.sheepchance, 0.007 + 0.001 * rank, 1e-12);
    for (auto& s : f.sheeps) EXPECT_FALSE(s.Visible);
  }
}

// A wave stops the drawing from the tick it starts (step 6 before step 24) and frees it on the
// tick of its first release.
TEST_F(Boss, AFreezeWaveHoldsTheWanderFromItsStartToItsRelease) {
  Form1& f = *form;
  f.enemymovetick = 0;
  f.dulbogauge = 200;
  tick();
  EXPECT_TRUE(f.dulboattack);
  EXPECT_EQ(f.enemymovetick, 0);
  EXPECT_EQ(f.dulbo.Left, 2520);
  f.dulbogauge = -2;
  tick();
  EXPECT_FALSE(f.dulboattack);
  EXPECT_EQ(f.enemymovetick, 111);
  EXPECT_EQ(f.dulbo.Left, 2536);
}

}  // namespace
