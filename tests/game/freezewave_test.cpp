// The freeze wave: its start, its gauge and its two releases, through whole ticks.
#include "tests/game/fixture.h"

namespace {

struct Freeze : GameFixture {
  void SetUp() override {
    start();
    newgame(0, form->character1);
    Form1& f = *form;
    f.fireinterval = 30000;  // no release of the boss's own in these tests
    f.fireready = false;
    f.enemymovetick = 1000;  // the boss on a long still leg: it draws nothing
    f.enemyxspeed = f.enemyyspeed = 0;
    f.sheepchance = 0;
  }
  tk::Shape& bullet(int k, bool visible) {
    tk::Shape& s = *form->enemyshapes[k];
    s.Visible = visible;
    s.Move(1000, 1000 + 300.0f * float(k), 220, 220);
    if (!form->enemydanmaku[k]) form->enemydanmaku[k] = std::make_unique<danmaku>();
    form->enemydanmaku[k]->xspeed(12.25);
    form->enemydanmaku[k]->yspeed(-3.5);
    return s;
  }
  danmaku& motion(int k) { return *form->enemydanmaku[k]; }
};

// The gauge rises at step 3 before the wave's tests at step 6: a start above 200, a release at
// 0 or less, and 3 off every tick of a wave.
TEST_F(Freeze, WavesAndReleasesOnTheirTicks) {
  Form1& f = *form;
  f.bulletcount = 1;
  bullet(1, true);
  rnd.fallback = 0.9;  // a bullet placed at the boss flies off fast: never both speeds small
  std::vector<int> starts, releases;
  bool attack = false;
  for (int t = 1; t <= 810; ++t) {
    f.dulbobomb.Visible = true;  // never shown in play; only a release hides it
    f.Timer1_Timer();
    if (f.dulboattack && !attack) starts.push_back(t);
    if (!f.dulbobomb.Visible) releases.push_back(t);
    attack = f.dulboattack;
  }
  EXPECT_EQ(starts, std::vector<int>({201, 504, 807}));
  EXPECT_EQ(releases, std::vector<int>({302, 303, 605, 606}));
  EXPECT_EQ(f.dulbogauge, 198 - 3 * 2);
}

// On the start tick the bullets still move (step 4 runs before step 6), then stop white.
TEST_F(Freeze, StartStopsAndWhitensTheLiveBullets) {
  Form1& f = *form;
  f.bulletcount = 2;
  f.dulbo.Move(2520, 720, 765, 990);
  bullet(1, true).FillColor = 255;
  bullet(2, false).FillColor = 0xFF00;
  f.dulbogauge = 200;
  rnd.fallback = 0.9;
  f.Timer1_Timer();
  EXPECT_TRUE(f.dulboattack);
  EXPECT_EQ(f.dulbogauge, 198);
  EXPECT_EQ(f.enemyshapes[1]->Left, 1012.25f);
  EXPECT_EQ(f.enemyshapes[1]->Top, 1296.5f);
  EXPECT_EQ(f.enemyshapes[1]->FillColor, 0xFFFFFFu);
  EXPECT_EQ(motion(1).xspeed(), 0);
  EXPECT_EQ(motion(1).yspeed(), 0);
  EXPECT_EQ(f.enemyshapes[2]->FillColor, 0xFF00u);  // a hidden bullet keeps its colour
  EXPECT_EQ(std::vector<float>({f.dulbobomb.Left, f.dulbobomb.Top, f.dulbobomb.Width}),
            std::vector<float>({2902.5f, 1215, 255}));
  f.Timer1_Timer();
  EXPECT_EQ(f.enemyshapes[1]->Left, 1012.25f);  // stopped
  EXPECT_EQ(f.dulbogauge, 196);
}

// The release runs on the two ticks the gauge spends at -1 and 0; the second replaces the
// velocities the first drew, after one tick of flight with them.
TEST_F(Freeze, SecondReleaseReplacesTheFirstsVelocities) {
  Form1& f = *form;
  f.bulletcount = 3;
  bullet(1, true).FillColor = 0xFFFFFF;
  bullet(2, false).FillColor = 0xFFFFFF;
  bullet(3, true);
  for (int k : {1, 3}) motion(k).xspeed(0), motion(k).yspeed(0);  // stopped by the wave
  f.dulboattack = true;
  f.dulbogauge = -2;
  // The first release: x = 90 r - 45 and y = 90 r - 55, held in single precision; then the
  // sheep's chance.
  rnd.push({0.123, 0.3377, 0.999, 0.0101, 0.77, 0.5});
  f.Timer1_Timer();
  EXPECT_FALSE(f.dulboattack);
  EXPECT_FALSE(f.dulbobomb.Visible);
  const double x1 = double(float(90 * 0.123 - 45));
  EXPECT_EQ(motion(1).xspeed(), x1);
  EXPECT_NE(motion(1).xspeed(), 90 * 0.123 - 45);
  EXPECT_EQ(motion(1).yspeed(), double(float(90 * 0.3377 - 55)));
  EXPECT_EQ(f.enemyshapes[2]->FillColor, 0x88FFu);  // Int(5 x 0.999) = 4
  EXPECT_EQ(motion(3).xspeed(), double(float(90 * 0.0101 - 45)));
  EXPECT_EQ(f.enemyshapes[1]->FillColor, 0xFFFFFFu);  // a live bullet stays white
  EXPECT_EQ(f.enemyshapes[1]->Left, 1000);            // released after it moved
  EXPECT_EQ(f.dulbogauge, -1);
  // Next tick: the free slot 2 is placed at the boss again (four draws), the live ones fly
  // one tick with the first velocities, and at step 6 the gauge is 0: the release again.
  rnd.push({0, 0, 0, 0, 0.9, 0.6, 0.0, 0.25, 0.5, 0.5});
  f.Timer1_Timer();
  EXPECT_EQ(f.enemyshapes[1]->Left, float(1000 + x1));
  EXPECT_EQ(motion(1).xspeed(), double(float(90 * 0.9 - 45)));
  EXPECT_EQ(motion(1).yspeed(), double(float(90 * 0.6 - 55)));
  EXPECT_EQ(f.enemyshapes[2]->FillColor, 255u);
  EXPECT_EQ(motion(3).yspeed(), double(float(90 * 0.5 - 55)));
  EXPECT_EQ(rnd.drawn, 16);
  EXPECT_EQ(f.dulbogauge, 0);
}

// The boss fires at step 4 of the second release tick, before step 6: that bullet is already
// live at the release and gets a release velocity at once.
TEST_F(Freeze, ABulletFiredOnTheSecondReleaseTickGetsAReleaseVelocity) {
  Form1& f = *form;
  f.bulletcount = 2;
  f.dulbogauge = -1;  // after the first release
  f.fireready = true;
  f.enemyshapes[1]->Visible = false;
  f.enemyshapes[2]->Visible = false;
  rnd.fallback = 0.9;  // boss bullets: x 27, y 51; release: x 36, y 26
  f.Timer1_Timer();
  ASSERT_TRUE(f.enemyshapes[1]->Visible);
  EXPECT_FLOAT_EQ(float(motion(1).xspeed()), 36);
  EXPECT_FLOAT_EQ(float(motion(1).yspeed()), 26);
}

}  // namespace
