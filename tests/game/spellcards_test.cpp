// The spell cards: the growing circle and the big stars with their once-drawn velocities.
#include "tests/game/fixture.h"

namespace {

struct Spells : GameFixture {
  void SetUp() override {
    start();
    newgame(0, form->character1);
    form->dulbo.Move(2520, 720, 765, 990);
    form->enemyhp = form->enemymaxhp = 300;
  }
  void cardtick() {
    form->startspell();
    form->runspell();
  }
  tk::Shape& bullet(int k, float left, float top) {
    tk::Shape& s = *form->enemyshapes[k];
    s.Visible = true;
    s.Move(left, top, 220, 220);
    return s;
  }
};

TEST_F(Spells, TessalysCircleGrowsOverTheHitBoxAndCostsFifty) {
  Form1& f = *form;
  f.player.Move(2837.5f, 1150, 130, 130);  // hit-box centre on the boss's centre
  f.bombrequest = true;
  cardtick();
  EXPECT_FALSE(f.bombrequest);
  EXPECT_EQ(f.bombtime, 49);
  EXPECT_EQ(f.bomb.Width, 495);
  EXPECT_EQ(f.bomb.Height, 495);
  EXPECT_FLOAT_EQ(f.bomb.Left + f.bomb.Width / 2, 2902.5f + 7.5f);
  EXPECT_TRUE(f.bomb.Visible);
  for (int t = 2; t <= 50; ++t) cardtick();
  EXPECT_EQ(f.bombtime, 0);
  EXPECT_EQ(f.bomb.Width, 12255);
  EXPECT_FALSE(f.bomb.Visible);
  EXPECT_EQ(f.enemyhp, 250);
  cardtick();  // over: nothing more
  EXPECT_EQ(f.enemyhp, 250);
  EXPECT_EQ(f.bomb.Width, 12255);
}

TEST_F(Spells, CircleFollowsTheHitBoxAndClearsBulletsEvenOnAStunnedBoss) {
  Form1& f = *form;
  f.enemystunned = true;
  f.bulletcount = 3;
  f.player.Move(1000.5f, 6000, 130, 130);
  bullet(1, 950, 5950);  // centre 1060, 6060 within the first circle
  bullet(2, 3000, 3000).Visible = false;  // hidden or not, a covered bullet is hidden
  bullet(3, 5000, 500);                  // far away
  f.bombrequest = true;
  cardtick();
  EXPECT_EQ(f.bomb.Left, float(1065.5 - 240));
  EXPECT_FALSE(f.enemyshapes[1]->Visible);
  EXPECT_TRUE(f.enemyshapes[3]->Visible);
  f.player.Move(2000, 6000, 130, 130);
  cardtick();
  EXPECT_EQ(f.bomb.Left, float(2065 - 360));
  EXPECT_EQ(f.bomb.Width, 735);
  for (int t = 3; t <= 50; ++t) cardtick();
  EXPECT_EQ(f.enemyhp, 300);
}

TEST_F(Spells, VorlanesCardLaunchesNineteenStarsEveryTenTicks) {
  Form1& f = *form;
  f.nowcharacter = &f.character2;
  rnd.fallback = 0.37;  // red; y step -89, x step 26 at the first launch
  f.bombrequest = true;
  std::vector<std::pair<int, int>> launches;  // tick, star
  for (int t = 1; t <= 200; ++t) {
    cardtick();
    for (int k = 0; k <= 20; ++k)
      if (f.bigstar[k].Visible && std::find_if(launches.begin(), launches.end(), [&](auto& l) { return l.second == k; }) == launches.end())
        launches.emplace_back(t, k);
  }
  ASSERT_EQ(launches.size(), 19u);
  for (int n = 0; n < 19; ++n) EXPECT_EQ(launches[n], std::make_pair(1 + 10 * n, 19 - n));
  EXPECT_EQ(f.bombtime, 0);
  EXPECT_EQ(f.bigstaryspeed[7], -89);
  EXPECT_EQ(f.bigstarxspeed[7], 26);
  EXPECT_EQ(f.bigstar[7].picture(), f.bigstarpics[2]);
  EXPECT_EQ(f.bigstar[7].Left, float(f.player.Left + f.player.Width / 2));
  EXPECT_EQ(f.bigstar[7].Top, f.player.Top - 750);
  EXPECT_EQ(f.bigstar[7].Width, 720);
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
    f.bulletcount = 2;
    for (int k : {3, 4}) {  // two stars reaching the boss's centre this tick
      f.bigstar[k].Visible = true;
      f.bigstar[k].Move(2500, 900, 720, 720);
      f.bigstaryspeed[k] = -40;
      f.bigstarxspeed[k] = 10.5;
    }
    bullet(1, 2700, 1100);  // centre 2810, 1210 under the stars
    bullet(2, 200, 200);
    f.bigstars();
    EXPECT_EQ(f.enemyhp, c.hp);
    EXPECT_EQ(f.bigstar[3].Visible, c.starsVisible);
    EXPECT_EQ(f.bigstar[3].Left, 2510.5f);
    EXPECT_FALSE(f.enemyshapes[1]->Visible);
    EXPECT_TRUE(f.enemyshapes[2]->Visible);
    for (int k : {3, 4}) f.bigstar[k].Visible = false;
  }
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
