// The freeze wave: its start, its gauge and its two releases.
#include "tests/game/fixture.h"

namespace {

struct Freeze : GameFixture {
  void SetUp() override {
    start();
    newgame(0, form->character1);
    form->fireinterval = 30000;  // no release of the boss's own in these tests
    form->dulbogauge = 0;
    form->dulboattack = false;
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

TEST_F(Freeze, WavesAndReleasesOnTheirTicks) {
  Form1& f = *form;
  f.bulletcount = 1;
  bullet(1, true);
  rnd.fallback = 0.5;
  std::vector<int> starts, releases;
  bool attack = false;
  for (int t = 1; t <= 810; ++t) {
    std::int64_t drawn = rnd.drawn;
    f.firecounter();
    f.freezewave();
    if (f.dulboattack && !attack) starts.push_back(t);
    if (rnd.drawn != drawn) releases.push_back(t);
    attack = f.dulboattack;
  }
  EXPECT_EQ(starts, std::vector<int>({201, 504, 807}));
  EXPECT_EQ(releases, std::vector<int>({302, 303, 605, 606}));
  EXPECT_EQ(f.dulbogauge, 198 - 3 * 2);
}

TEST_F(Freeze, StartStopsAndWhitensTheLiveBullets) {
  Form1& f = *form;
  f.bulletcount = 3;
  f.dulbo.Move(2520, 720, 765, 990);
  bullet(1, true).FillColor = 255;
  bullet(2, false).FillColor = 0xFF00;
  f.enemydanmaku[3].reset();
  f.enemyshapes[3]->Visible = true;  // live without a motion record yet
  f.dulbogauge = 201;
  f.freezewave();
  EXPECT_TRUE(f.dulboattack);
  EXPECT_EQ(f.dulbogauge, 198);
  EXPECT_EQ(f.enemyshapes[1]->FillColor, 0xFFFFFFu);
  EXPECT_EQ(motion(1).xspeed(), 0);
  EXPECT_EQ(motion(1).yspeed(), 0);
  EXPECT_EQ(f.enemyshapes[2]->FillColor, 0xFF00u);
  EXPECT_EQ(motion(2).xspeed(), 12.25);
  ASSERT_TRUE(f.enemydanmaku[3]);
  EXPECT_EQ(motion(3).xspeed(), 0);
  EXPECT_EQ(std::vector<float>({f.dulbobomb.Left, f.dulbobomb.Top, f.dulbobomb.Width}),
            std::vector<float>({2902.5f, 1215, 255}));
  EXPECT_EQ(rnd.drawn, 0);
}

TEST_F(Freeze, SecondReleaseReplacesTheFirstsVelocities) {
  Form1& f = *form;
  f.bulletcount = 3;
  bullet(1, true).FillColor = 0xFFFFFF;
  bullet(2, false).FillColor = 0xFFFFFF;
  bullet(3, true);
  f.dulboattack = true;
  f.dulbogauge = 1;
  f.firecounter();  // gauge 2 ... the wave runs down
  f.dulbogauge = -1;
  // First release: x = 90 r - 45 and y = 90 r - 55, held in single precision.
  rnd.push({0.123, 0.3377, 0.999, 0.0101, 0.77});
  f.freezewave();
  EXPECT_FALSE(f.dulboattack);
  EXPECT_FALSE(f.dulbobomb.Visible);
  EXPECT_EQ(motion(1).xspeed(), double(float(90 * 0.123 - 45)));
  EXPECT_NE(motion(1).xspeed(), 90 * 0.123 - 45);
  EXPECT_EQ(motion(1).yspeed(), double(float(90 * 0.3377 - 55)));
  EXPECT_EQ(f.enemyshapes[2]->FillColor, 0x88FFu);  // Int(5 x 0.999) = 4
  EXPECT_EQ(motion(3).xspeed(), double(float(90 * 0.0101 - 45)));
  EXPECT_EQ(f.enemyshapes[1]->FillColor, 0xFFFFFFu);  // a live bullet stays white
  EXPECT_EQ(f.dulbogauge, -1);
  // Next tick: the gauge is 0 at step 6, and the release runs again.
  f.firecounter();
  rnd.push({0.9, 0.6, 0.0, 0.25, 0.5});
  f.freezewave();
  EXPECT_EQ(motion(1).xspeed(), double(float(90 * 0.9 - 45)));
  EXPECT_EQ(motion(1).yspeed(), double(float(90 * 0.6 - 55)));
  EXPECT_EQ(f.enemyshapes[2]->FillColor, 255u);
  EXPECT_EQ(motion(3).yspeed(), double(float(90 * 0.5 - 55)));
  EXPECT_EQ(rnd.drawn, 10);
  EXPECT_EQ(f.dulbogauge, 0);
}

TEST_F(Freeze, ABulletFiredOnTheSecondReleaseTickGetsAReleaseVelocity) {
  Form1& f = *form;
  f.bulletcount = 2;
  f.dulbogauge = -1;  // after the first release
  f.fireready = true;
  f.enemyshapes[1]->Visible = false;
  f.enemyshapes[2]->Visible = false;
  rnd.fallback = 0.9;  // boss bullets: x 27, y 51; release: x 36, y 26
  f.firecounter();
  f.enemybullets();
  ASSERT_TRUE(f.enemyshapes[1]->Visible);
  EXPECT_FLOAT_EQ(float(motion(1).xspeed()), 27);
  f.freezewave();
  EXPECT_FLOAT_EQ(float(motion(1).xspeed()), 36);
  EXPECT_FLOAT_EQ(float(motion(1).yspeed()), 26);
}

}  // namespace
