// The boss: wander legs and bounces, the marker, the health bar, the knock-out and the stun.
#include "tests/game/fixture.h"

namespace {

struct Boss : GameFixture {
  void SetUp() override {
    start();
    newgame(0, form->character1);
    form->dulbo.Move(2520, 720, 765, 990);
    form->enemyhp = form->enemymaxhp = 300;
    form->sheepchance = 0.007;
    form->lives = 3;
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

TEST_F(Boss, ALegMovesTheBossOnTheTickItIsDrawn) {
  Form1& f = *form;
  f.enemymovetick = 0;
  rnd.push({0, 0.75, 0.25, 0.5});  // 40 ticks, y +10, x -10
  f.wander();
  EXPECT_EQ(f.enemymovetick, 39);
  EXPECT_EQ(f.dulbo.Left, 2510);
  EXPECT_EQ(f.dulbo.Top, 730);
  EXPECT_EQ(f.dulbo.Width, 765);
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

TEST_F(Boss, BouncesOnePerAxisInACorner) {
  struct Case {
    const char* where;
    float left, top;
    double ys, xs;
  } cases[] = {
      {"top left", 100, 400, 30, 25},         // draws 0.5 then 0.25
      {"bottom right", 5620, 2450, -30, -25},  // right edge 6385 > 6375
      {"inside", 120, 435, 0, 0},              // on the bounds: no bounce, no draw
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.where);
    Form1& f = *form;
    f.dulbo.Move(c.left, c.top);
    f.enemymovetick = 10;
    f.enemyxspeed = f.enemyyspeed = 0;
    rnd.draws.clear();
    rnd.drawn = 0;
    rnd.push({0.5, 0.25});
    f.wander();
    EXPECT_EQ(f.enemyyspeed, c.ys);
    EXPECT_EQ(f.enemyxspeed, c.xs);
    EXPECT_EQ(f.enemymovetick, 9);  // a bounce keeps the leg's length
    EXPECT_EQ(rnd.drawn, c.ys != 0 ? 2 : 0);
  }
}

TEST_F(Boss, MarkerFollowsTheLeftEdge) {
  Form1& f = *form;
  float top = f.Enemypoint.Top, width = f.Enemypoint.Width;
  f.dulbo.Move(1234.5f, 900);
  f.enemymarker();
  EXPECT_EQ(f.Enemypoint.Left, 1234.5f);
  EXPECT_EQ(f.Enemypoint.Top, top);
  EXPECT_EQ(f.Enemypoint.Width, width);
}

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
    f.enemystunned = false;
    f.knockouts = 2;
    f.sheepchance = 0.0075;
    f.lives = c.lives;
    f.enemyhp = c.hp;
    f.enemymaxhp = 300 + 30 * c.rank;
    f.dulboattack = true;  // also during a freeze wave
    for (std::int64_t k = 1; k <= f.bulletcount; ++k) f.enemyshapes[k]->Visible = true;
    f.knockout();
    f.stun();
    f.knockout();  // the same tick ends at 1: no second knock-out
    EXPECT_EQ(f.lives, c.livesAfter);
    EXPECT_EQ(f.knockouts, 3);
    EXPECT_EQ(f.enemyhp, 1);
    EXPECT_TRUE(f.enemystunned);
    EXPECT_EQ(f.dulbo.picture(), f.enemypics[2]);
    EXPECT_DOUBLE_EQ(f.sheepchance, 0.0115);
    EXPECT_EQ(f.enemymaxhp, c.maxAfter);
    for (std::int64_t k = 1; k <= f.bulletcount; ++k) EXPECT_FALSE(f.enemyshapes[k]->Visible) << k;
    EXPECT_TRUE(f.enemyshapes[f.bulletcount + 1]->Visible == false);
  }
}

TEST_F(Boss, HealthBarKeepsItsLastWidthAtZero) {
  Form1& f = *form;
  f.enemyhp = 123;
  f.hpbar();
  EXPECT_FLOAT_EQ(f.nowhpbox.Width, 5295.0f * 123 / 300);
  EXPECT_EQ(f.nowhpbox.Left, f.totalhpbox.Left);
  EXPECT_EQ(f.nowhpbox.Height, f.totalhpbox.Height);
  // The knock-out tick: shots take it below 0, the bar is not redrawn.
  f.enemyhp = -3;
  f.hpbar();
  f.knockout();
  f.stun();
  EXPECT_FLOAT_EQ(f.nowhpbox.Width, 5295.0f * 123 / 300);
  f.stun();  // the next tick: 2 of the raised 320
  f.hpbar();
  EXPECT_FLOAT_EQ(f.nowhpbox.Width, 5295.0f * 2 / 320);
}

TEST_F(Boss, TouchingTheBossCostsALifeUnlessStunned) {
  Form1& f = *form;
  f.player.Move(2850, 1200, 130, 130);  // centre inside the boss
  for (bool stunned : {true, false}) {
    f.enemystunned = stunned;
    f.invincible = 0;
    f.lives = 3;
    f.bosscontact();
    EXPECT_EQ(f.lives, stunned ? 3 : 2) << stunned;
  }
  f.player.Move(2450, 1200, 130, 130);  // centre 2515: just left of the boss
  f.lives = 3;
  f.invincible = 0;
  f.bosscontact();
  EXPECT_EQ(f.lives, 3);
}

TEST_F(Boss, StunLengthByRank) {
  for (int rank : {0, 1, 2, 3}) {
    SCOPED_TRACE(rank);
    Form1& f = *form;
    newgame(rank, f.character1);
    f.enemymaxhp = 300 + 30 * rank;
    f.enemyhp = 0;
    f.knockout();
    f.stun();
    for (auto& s : f.sheeps) s.Visible = true;
    int ticks = 0;
    while (f.enemystunned && ticks < 1000) {
      ++ticks;
      f.stun();
    }
    EXPECT_EQ(ticks, 320 + 32 * rank);
    EXPECT_EQ(f.enemyhp, f.enemymaxhp);
    EXPECT_EQ(f.dulbo.picture(), f.enemypics[1]);
    for (auto& s : f.sheeps) EXPECT_FALSE(s.Visible);
  }
  EXPECT_NEAR(form->sheepchance, 0.010, 1e-12);  // Lunatic's, back from the stun
}

}  // namespace
