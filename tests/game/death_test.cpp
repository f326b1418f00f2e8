// What a hit costs: die, the counter-bomb window, invincibility and the blink.
#include "tests/game/fixture.h"
#include "toolkit/keys.h"

namespace {

struct Death : GameFixture {
  void SetUp() override {
    start();
    rnd.fallback = 0.0;  // bullets released from the boss fly off up and left
  }
  // A still bullet over the hit box: the next tick's bullet loop hits.
  void bulletOnTheHitBox() {
    Form1& f = *form;
    tk::Shape& b = *f.enemyshapes[1];
    b.Visible = true;
    b.Tag = "0";
    b.Move(f.player.Left + f.player.Width / 2 - 110, f.player.Top + f.player.Height / 2 - 110, 220, 220);
    f.enemydanmaku[1] = std::make_unique<danmaku>();
  }
  // The hit box on the boss's centre: the next tick's contact test finds it.
  void hitBoxOnTheBoss() {
    Form1& f = *form;
    f.player.Move(f.dulbo.Left + f.dulbo.Width / 2 - f.player.Width / 2,
                  f.dulbo.Top + f.dulbo.Height / 2 - f.player.Height / 2);
  }
  // Ticks until the window closes, the first tick counted 1; no life is lost before it.
  int ticksUntilClosed() {
    const std::int64_t lives = form->lives;
    for (int t = 1; t <= 100; ++t) {
      loop->advance(10);
      if (!form->hitpending) return t;
      EXPECT_EQ(form->lives, lives) << "tick " << t;
    }
    return -1;
  }
  // The icons after a tick: one per life and one per card.
  void iconsShow(std::int64_t lives, std::int64_t cards) {
    for (std::size_t k = 0; k < 5; ++k) {
      EXPECT_EQ(form->i_life[k].Visible, std::int64_t(k) < lives) << "life icon " << k;
      EXPECT_EQ(form->i_bomb[k].Visible, std::int64_t(k) < cards) << "card icon " << k;
    }
  }
};

TEST_F(Death, Die) {
  struct Case {
    bool second;
    std::int64_t invincible;
    bool stunned;
    std::int64_t bombs;
    // expected
    bool dies;
    std::int64_t bombsAfter;
  } cases[] = {
      {false, 0, false, 3, true, 4},  {true, 0, false, 3, true, 4},
      {false, 0, false, 4, true, 4},  // 4 cards stay 4
      {true, 1, false, 2, false, 2},  {false, 0, true, 2, false, 2},
  };
  for (const auto& c : cases) {
    Form1& f = *form;
    newgame(1, c.second ? f.character2 : f.character1);
    SCOPED_TRACE(f.nowcharacter->name() + " " + std::to_string(c.invincible) + (c.stunned ? " stunned" : ""));
    f.invincible = c.invincible;
    f.enemystunned = c.stunned;
    f.bombs = c.bombs;
    f.player.Move(100.5f, 200, 130, 130);
    f.player.FillColor = 255;
    f.playercover.Move(50.5f, 100);
    f.hitpending = true;
    f.leftspeed = 40;
    f.Timer2.Enabled = false;  // the last case's blink
    for (int k = 1; k <= 41; ++k) f.enemyshapes[k]->Visible = true;
    f.die();
    EXPECT_EQ(f.lives, c.dies ? 2 : 3);
    EXPECT_EQ(f.bombs, c.bombsAfter);
    EXPECT_EQ(f.Timer2.Enabled, c.dies);
    EXPECT_TRUE(f.hitpending);  // the window step closes it
    EXPECT_EQ(f.leftspeed, 40);
    if (c.dies) {
      EXPECT_EQ(f.invincible, c.second ? 50 : 60);
      EXPECT_EQ(std::vector<float>({f.player.Left, f.player.Top, f.player.Width}),
                c.second ? std::vector<float>({2790, 5640, 140}) : std::vector<float>({2800, 5640, 130}));
      EXPECT_EQ(std::make_pair(f.playercover.Left, f.playercover.Top), std::make_pair(2640.0f, 5280.0f));
      EXPECT_EQ(f.playercover.Width, 405);
      EXPECT_EQ(f.player.FillColor, 0xFFFFFFu);
      for (int k = 1; k <= 40; ++k) EXPECT_FALSE(f.enemyshapes[k]->Visible) << k;
      EXPECT_TRUE(f.enemyshapes[41]->Visible);  // above the rank's 40 slots
    } else {
      EXPECT_EQ(f.invincible, c.invincible);
      EXPECT_EQ(f.player.Left, 100.5f);
      EXPECT_EQ(f.player.FillColor, 255u);
      EXPECT_TRUE(f.enemyshapes[1]->Visible);
    }
  }
}

// A hit on tick H: the window's die comes at step 23 of tick H + 11 (H + 7).
TEST_F(Death, TheWindowRunsOutAndCostsALife) {
  for (bool second : {false, true}) {
    Form1& f = *form;
    newgame(0, second ? f.character2 : f.character1);
    bulletOnTheHitBox();
    loop->advance(10);  // tick H
    EXPECT_TRUE(f.hitpending);
    EXPECT_TRUE(f.player.Visible);
    EXPECT_EQ(f.player.FillColor, 255u);
    EXPECT_EQ(f.lives, 3);
    EXPECT_EQ(ticksUntilClosed(), second ? 7 : 11);
    EXPECT_EQ(f.lives, 2);
    EXPECT_EQ(f.bombs, 4);
    iconsShow(2, 4);  // in the tick of the death
    EXPECT_TRUE(f.player.Visible);  // now white, until the next key event
    EXPECT_EQ(f.player.FillColor, 0xFFFFFFu);
    // Invincible for 60 (50) ticks, counting from the tick of the death.
    std::int64_t left = second ? 50 : 60;
    loop->advance(10 * (left - 1));
    EXPECT_EQ(f.invincible, 1);
    loop->advance(10);
    EXPECT_EQ(f.invincible, 0);
  }
}

// The sheep walk before the window closes: a sheep on the sprite in the tick of the death is
// caught where the player stood, and only then does the player go back to the start.
TEST_F(Death, ASheepOnTheSpriteInTheTickOfTheDeathIsCaughtBeforeThePlayerMoves) {
  Form1& f = *form;
  newgame(0, f.character1);
  f.sheepchance = 0;  // no sheep enters
  f.playercover.Move(1000, 2000);  // far from the start, where the sprite spans 2640..3045 x 5280..6060
  f.player.Move(1160, 2360);
  bulletOnTheHitBox();
  loop->advance(10);  // tick H
  ASSERT_TRUE(f.hitpending);
  while (f.hitcountdown > 1) loop->advance(10);
  ASSERT_EQ(f.lives, 3);
  // A still 480 x 330 sheep centred inside the sprite where it stands, far from the start.
  tk::Image& s = f.sheeps[0];
  s.Visible = true;
  s.Move(860, 2035);
  s.Tag = "0";
  loop->advance(10);  // the tick of the death
  EXPECT_FALSE(f.hitpending);
  EXPECT_EQ(f.lives, 2);
  EXPECT_FALSE(s.Visible);
  EXPECT_EQ(f.sheep, 1);
  EXPECT_EQ(f.showsheep.Caption, "1");
  EXPECT_EQ(std::make_pair(f.playercover.Left, f.playercover.Top), std::make_pair(2640.0f, 5280.0f));
}

TEST_F(Death, AHitDuringInvincibilityOnlyOpensAndClosesTheWindow) {
  Form1& f = *form;
  newgame(0, f.character1);
  f.invincible = 40;
  bulletOnTheHitBox();
  loop->advance(10);
  EXPECT_FALSE(f.enemyshapes[1]->Visible);
  EXPECT_TRUE(f.hitpending);
  EXPECT_EQ(ticksUntilClosed(), 11);
  EXPECT_EQ(f.lives, 3);
  EXPECT_EQ(f.bombs, 3);
  EXPECT_EQ(f.player.FillColor, 255u);  // red until the next death or X
}

TEST_F(Death, ASecondHitRestartsTheWindow) {
  Form1& f = *form;
  newgame(0, f.character2);
  bulletOnTheHitBox();
  loop->advance(10 * 7);  // the window would run out on the next tick
  bulletOnTheHitBox();
  EXPECT_EQ(ticksUntilClosed(), 8);
  EXPECT_EQ(f.lives, 2);
}

// A death costs a life in its tick, shown on the icons at once; then no touch of the boss
// costs another until the tick on which the count reaches 0, 60 (50) ticks on, whether the
// death came from a touch (step 14) or from the window running out (step 23).
TEST_F(Death, InvincibleFromTheDeathUntilTheCountRunsOut) {
  for (bool window : {false, true})
    for (bool second : {false, true}) {
      Form1& f = *form;
      newgame(0, second ? f.character2 : f.character1);
      SCOPED_TRACE(f.nowcharacter->name() + (window ? " window" : " touch"));
      if (window) bulletOnTheHitBox();
      std::vector<int> deaths;
      for (int t = 1; t <= 80; ++t) {
        if (!window || !deaths.empty()) hitBoxOnTheBoss();
        const std::int64_t lives = f.lives;
        loop->advance(10);
        if (f.lives == lives) continue;
        deaths.push_back(t);
        iconsShow(f.lives, f.bombs);
      }
      const int first = window ? (second ? 8 : 12) : 1;
      EXPECT_EQ(deaths, (std::vector<int>{first, first + (second ? 50 : 60)}));
    }
}

// The touch is tested where the tick's movement has taken the hit box: stepping in costs a
// life in that tick, stepping out of the boss costs none.
TEST_F(Death, TheTouchIsTestedAfterTheTicksMove) {
  for (bool in : {true, false}) {
    SCOPED_TRACE(in ? "stepping in" : "stepping out");
    Form1& f = *form;
    newgame(0, f.character1);
    // The hit box's centre 20 twips below the boss (bottom edge 1710), or 20 inside it.
    f.player.Move(2837.5f, in ? 1730 - 65 : 1690 - 65);
    loop->pressKey(in ? tk::vk::Up : tk::vk::Down);  // 40 a tick
    loop->advance(10);
    EXPECT_EQ(f.lives, in ? 2 : 3);
    loop->releaseKey(in ? tk::vk::Up : tk::vk::Down);
  }
}

// The boss contact calls die at once; the window's own end then finds the player invincible.
TEST_F(Death, TouchingTheBossWhileTheWindowIsOpenCostsOneLife) {
  Form1& f = *form;
  newgame(0, f.character1);
  bulletOnTheHitBox();
  loop->advance(10 * 3);
  hitBoxOnTheBoss();
  loop->advance(10);
  EXPECT_EQ(f.lives, 2);
  EXPECT_TRUE(f.hitpending);
  EXPECT_EQ(ticksUntilClosed(), 8);
  EXPECT_EQ(f.lives, 2);
}

TEST_F(Death, XInTheWindowCancelsTheDeath) {
  Form1& f = *form;
  newgame(0, f.character1);
  bulletOnTheHitBox();
  loop->advance(10 * 5);
  loop->pressKey(tk::vk::X);
  EXPECT_FALSE(f.hitpending);
  loop->advance(10 * 20);
  EXPECT_EQ(f.lives, 3);
}

// A window still open when a game ends would cost a life in the next game: gamestart closes it.
TEST_F(Death, ANewGameClosesAWindowLeftOpen) {
  Form1& f = *form;
  newgame(0, f.character1);
  bulletOnTheHitBox();
  loop->advance(10);
  f.Timer1.Enabled = false;  // the game ends with the window open
  newgame(0, f.character1);
  loop->advance(10 * 20);
  EXPECT_EQ(f.lives, 3);
}

TEST_F(Death, BlinkSixTogglesEndingVisibleAlsoWhilePaused) {
  Form1& f = *form;
  newgame(0, f.character1);
  f.die();
  loop->pressKey(tk::vk::Escape);
  loop->advance(10);
  ASSERT_FALSE(f.Timer1.Enabled);
  std::vector<bool> seen;
  for (int k = 0; k < 8; ++k) {
    loop->advance(70);
    seen.push_back(f.playercover.Visible);
  }
  EXPECT_EQ(seen, (std::vector<bool>{false, true, false, true, false, true, true, true}));
  EXPECT_FALSE(f.Timer2.Enabled);
  EXPECT_EQ(f.blinktick, 0);
}

}  // namespace
