// The spell cards: the growing circle and the big stars with their once-drawn velocities.
#include "tests/game/fixture.h"
#include "toolkit/keys.h"

namespace {

struct Spells : GameFixture {
  void SetUp() override {
    start();
    newgame(0, form->character1);
    form->dulbo.Move(2520, 720, 765, 990);
    rnd.fallback = 0.0;  // the ticks' own draws: bullets fly off up and left, the boss stands
  }
  tk::Shape& bullet(int k, float left, float top) {
    tk::Shape& s = *form->enemyshapes[k];
    s.Visible = true;
    s.Move(left, top, 220, 220);
    if (!form->enemydanmaku[k]) form->enemydanmaku[k] = std::make_unique<danmaku>();
    form->enemydanmaku[k]->xspeed(0);
    form->enemydanmaku[k]->yspeed(0);
    return s;
  }
  // X with no card running: the next tick starts the card and runs its first tick.
  void spell() {
    loop->pressKey(tk::vk::X);
    ASSERT_TRUE(form->bombrequest);
  }
};

TEST_F(Spells, TessalysCircleGrowsOverTheHitBoxAndCostsFifty) {
  Form1& f = *form;
  f.player.Move(2837.5f, 1150, 130, 130);  // hit-box centre on the boss's centre
  f.invincible = 1000;                     // touching the boss costs nothing here
  spell();
  loop->advance(10);
  EXPECT_FALSE(f.bombrequest);
  EXPECT_EQ(f.bombtime, 49);
  EXPECT_EQ(f.bomb.Width, 495);
  EXPECT_EQ(f.bomb.Height, 495);
  EXPECT_FLOAT_EQ(f.bomb.Left + f.bomb.Width / 2, 2902.5f + 7.5f);
  EXPECT_TRUE(f.bomb.Visible);
  EXPECT_EQ(f.enemyhp, 299);
  loop->advance(10 * 48);
  // The card's last tick but one: still shown, and no X yet.
  EXPECT_EQ(f.bombtime, 1);
  EXPECT_TRUE(f.bomb.Visible);
  EXPECT_EQ(f.enemyhp, 251);
  loop->pressKey(tk::vk::X);
  EXPECT_FALSE(f.bombrequest);
  // The last tick hides the circle and still costs the boss its point.
  loop->advance(10);
  EXPECT_EQ(f.bombtime, 0);
  EXPECT_EQ(f.bomb.Width, 12255);
  EXPECT_FALSE(f.bomb.Visible);
  EXPECT_EQ(f.enemyhp, 250);
  loop->advance(10);  // over: nothing more
  EXPECT_EQ(f.enemyhp, 250);
  EXPECT_EQ(f.bomb.Width, 12255);
  spell();  // accepted again
}

// The circle is placed on the hit box of its tick, after the tick's movement; it costs a
// stunned boss nothing (the stun refills it a point a tick) and hides the bullets it covers.
TEST_F(Spells, CircleFollowsTheHitBoxAndClearsBulletsEvenOnAStunnedBoss) {
  Form1& f = *form;
  f.enemyhp = 200;
  f.enemystunned = true;
  f.bulletcount = 2;
  f.player.Move(1000.5f, 6000, 130, 130);
  bullet(1, 1150, 5750);  // centre 1260, 5860 within the first circle, clear of the hit box
  bullet(2, 5000, 500);   // far away
  bullet(3, 5000, 500);   // past the rank's slots: never cleared
  loop->pressKey(tk::vk::Right);  // 40 a tick
  spell();
  loop->advance(10);
  EXPECT_EQ(f.player.Left, 1040.5f);
  EXPECT_EQ(f.bomb.Left, float(1105.5 + 7.5 - 247.5));
  EXPECT_EQ(f.bomb.Top, float(6065 + 7.5 - 247.5));
  EXPECT_FALSE(f.enemyshapes[1]->Visible);
  EXPECT_TRUE(f.enemyshapes[2]->Visible);
  loop->advance(10);
  EXPECT_EQ(f.bomb.Left, float(1145.5 + 7.5 - 367.5));
  EXPECT_EQ(f.bomb.Width, 735);
  loop->advance(10 * 48);
  EXPECT_FALSE(f.enemyshapes[2]->Visible);  // the grown circle reached it
  EXPECT_TRUE(f.enemyshapes[3]->Visible);
  EXPECT_EQ(f.enemyhp, 250);
  EXPECT_TRUE(f.enemystunned);
}

TEST_F(Spells, VorlanesCardLaunchesNineteenStarsEveryTenTicks) {
  Form1& f = *form;
  newgame(0, f.character2);
  spell();
  std::vector<std::pair<int, int>> launches;  // tick, star
  std::array<bool, 21> seen{};
  for (int t = 1; t <= 200; ++t) {
    loop->advance(10);
    for (int k = 0; k <= 20; ++k)
      if (f.bigstar[k].Visible && !seen[std::size_t(k)]) {
        seen[std::size_t(k)] = true;
        launches.emplace_back(t, k);
        // Launched in step 20, after the stars' motion: at its launch place until the next tick.
        EXPECT_EQ(f.bigstar[k].Left, float(f.player.Left + f.player.Width / 2)) << k;
        EXPECT_EQ(f.bigstar[k].Top, f.player.Top - 750) << k;
        EXPECT_EQ(f.bigstar[k].Width, 720) << k;
      }
    if (t == 190) {  // the card's last tick is still to come
      EXPECT_EQ(f.bombtime, 1);
      loop->pressKey(tk::vk::X);
      EXPECT_FALSE(f.bombrequest);
    }
    if (t == 191) {
      EXPECT_EQ(f.bombtime, 0);
    }
  }
  ASSERT_EQ(launches.size(), 19u);
  for (int n = 0; n < 19; ++n) EXPECT_EQ(launches[n], std::make_pair(1 + 10 * n, 19 - n));
  EXPECT_EQ(f.bigstaryspeed[7], -40);
  EXPECT_EQ(f.bigstarxspeed[7], 100);
  EXPECT_EQ(f.bigstar[7].picture(), f.bigstarpics[1]);
  spell();  // accepted again
}

// A star leaves when its moved corner lies past an edge; on the edge it flies on.
TEST_F(Spells, StarsOnTheFieldEdgesAndHalfATwipPast) {
  Form1& f = *form;
  const auto cases = edgesteps();
  const std::size_t first = 20 - cases.size() + 1;  // the last stars, the 20th included
  for (std::size_t k = 0; k < cases.size(); ++k) {
    const EdgeStep& c = cases[k];
    tk::Image& s = f.bigstar[first + k];
    s.Visible = true;
    s.Move(c.left, c.top, 720, 720);
    f.bigstarxspeed[first + k] = c.xs;
    f.bigstaryspeed[first + k] = c.ys;
  }
  loop->advance(10);
  for (std::size_t k = 0; k < cases.size(); ++k) {
    const EdgeStep& c = cases[k];
    SCOPED_TRACE(c.what());
    EXPECT_EQ(f.bigstar[first + k].Visible, c.stays);
    EXPECT_EQ(f.bigstar[first + k].Left, float(c.left + c.xs));
  }
  EXPECT_EQ(f.enemyhp, 300);
}

// The stars strike before the knock-out of their tick, the circle after it: a star's last
// points knock the boss out in the same tick, the circle's on the next one.
TEST_F(Spells, KnockOutByAStarAtOnceByTheCircleATickLater) {
  Form1& f = *form;
  f.enemyhp = 20;
  f.bigstar[3].Visible = true;
  f.bigstar[3].Move(2500, 900, 720, 720);
  f.bigstarxspeed[3] = 0;
  f.bigstaryspeed[3] = -40;
  loop->advance(10);
  EXPECT_FALSE(f.bigstar[3].Visible);
  EXPECT_TRUE(f.enemystunned);
  EXPECT_EQ(f.knockouts, 1);

  newgame(0, f.character1);
  f.dulbo.Move(2520, 720, 765, 990);
  f.enemyhp = 1;
  f.player.Move(2837.5f, 1150, 130, 130);
  f.invincible = 1000;
  spell();
  loop->advance(10);
  EXPECT_EQ(f.enemyhp, 0);
  EXPECT_FALSE(f.enemystunned);
  loop->advance(10);
  EXPECT_TRUE(f.enemystunned);
  EXPECT_EQ(f.knockouts, 1);
}

TEST_F(Spells, AStarSlotFliesAgainAsAtItsFirstLaunch) {
  Form1& f = *form;
  f.player.Move(3000, 6500, 140, 140);
  std::int16_t I = 5;
  rnd.push({0.1, 0.3, 0.8});  // yellow; y -79, x -60
  f.vorlanespell(I);
  EXPECT_EQ(I, 5);
  EXPECT_EQ(f.bigstar[5].picture(), f.bigstarpics[1]);
  EXPECT_EQ(f.bigstaryspeed[5], -79);
  EXPECT_EQ(f.bigstarxspeed[5], -60);
  f.bigstars();
  EXPECT_EQ(f.bigstar[5].Left, 3070 - 60);
  EXPECT_EQ(f.bigstar[5].Top, 5750 - 79);
  // A later launch draws only its colour: same place, same velocity.
  rnd.push({0.9});
  f.vorlanespell(I);
  EXPECT_EQ(rnd.drawn, 4);
  EXPECT_EQ(f.bigstar[5].picture(), f.bigstarpics[3]);
  EXPECT_EQ(f.bigstar[5].Left, 3070);
  f.bigstars();
  EXPECT_EQ(f.bigstar[5].Left, 3070 - 60);
  EXPECT_EQ(f.bigstar[5].Top, 5750 - 79);
}

// Bullets 1..bulletcount whose centre lies strictly inside a star are hidden: not one on
// the star's edge, not one past the rank's slots.
TEST_F(Spells, StarsStrikeTheBossAndClearBullets) {
  struct Case {
    const char* what;
    bool stunned;
    std::int64_t hp;
    bool starsVisible;
  } cases[] = {{"fighting", false, 300 - 40, false}, {"stunned", true, 300, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Form1& f = *form;
    f.enemyhp = 300;
    f.enemystunned = c.stunned;
    f.bulletcount = 6;
    for (int k : {3, 4}) {  // two stars reaching the boss's centre this tick
      f.bigstar[k].Visible = true;
      f.bigstar[k].Move(2500, 900, 720, 720);
      f.bigstaryspeed[k] = -40;
      f.bigstarxspeed[k] = 10.5;
    }
    // The stars then span 2510.5..3230.5 by 860..1580; the bullets by their centres.
    const float centres[][2] = {{300, 300},    {2510.5f, 1210}, {3230.5f, 1210}, {2870, 860},
                                {2870, 1580},  {2870, 1210},    {2870, 1210}};
    for (int k = 1; k <= 7; ++k) bullet(k, centres[k - 1][0] - 110, centres[k - 1][1] - 110);
    f.bigstars();
    EXPECT_EQ(f.enemyhp, c.hp);
    EXPECT_EQ(f.bigstar[3].Visible, c.starsVisible);
    EXPECT_EQ(f.bigstar[3].Left, 2510.5f);
    for (int k = 1; k <= 7; ++k) EXPECT_EQ(f.enemyshapes[k]->Visible, k != 6) << "bullet " << k;
    for (int k : {3, 4}) f.bigstar[k].Visible = false;
  }
}

// The stars move after the bullets: a bullet that steps under a star in this tick is cleared
// in it.
TEST_F(Spells, AStarClearsABulletWhereItsStepHasTakenIt) {
  Form1& f = *form;
  f.bigstar[1].Visible = true;
  f.bigstar[1].Move(1000, 3000, 720, 720);  // 2960..3680 high after its step
  f.bigstarxspeed[1] = 0;
  f.bigstaryspeed[1] = -40;
  bullet(1, 1250, 2740);  // centre 2850, above the star until its step of 200 down
  f.enemydanmaku[1]->yspeed(200);
  loop->advance(10);
  EXPECT_EQ(f.enemyshapes[1]->Top, 2940);
  EXPECT_FALSE(f.enemyshapes[1]->Visible);
}

TEST_F(Spells, AStarLaunchedNearTheTopIsHiddenAfterItsFirstMoveButStillClears) {
  Form1& f = *form;
  f.bulletcount = 1;
  f.player.Move(1000, 600, 130, 130);
  std::int16_t I = 2;
  rnd.push({0.5, 0.5, 0.5});  // y -105, x 0
  f.vorlanespell(I);
  EXPECT_EQ(f.bigstar[2].Top, -150);
  EXPECT_TRUE(f.bigstar[2].Visible);
  bullet(1, 1000, -200);  // centre 1110, -90: inside the star after its move
  f.bigstars();
  EXPECT_FALSE(f.bigstar[2].Visible);
  EXPECT_FALSE(f.enemyshapes[1]->Visible);
}

}  // namespace
