// The player's volleys and shots: placement, homing, leaving the field and hits on the boss.
#include <cmath>

#include "tests/game/fixture.h"
#include "toolkit/keys.h"

namespace {

struct Shots : GameFixture {
  void SetUp() override {
    start();
    newgame(0, form->character1);
    form->playcharacter = 1;
    form->dulbo.Move(2520, 720, 765, 990);
    form->enemyhp = 300;
    rnd.fallback = 0.0;  // the ticks' own draws: bullets fly off up and left, the boss stands
  }
  tk::Shape& slot(int k) { return *form->playershapes[k]; }
  danmaku& motion(int k) {
    if (!form->playerdanmaku[k]) form->playerdanmaku[k] = std::make_unique<danmaku>();
    return *form->playerdanmaku[k];
  }
  void homing(int k, float left, float top) {
    slot(k).Visible = true;
    slot(k).Move(left, top, 120, 160);
    slot(k).Style = tk::Shape::Circle;
    slot(k).FillColor = 0xFFFFFF;
    slot(k).BorderColor = 0;
    motion(k);
  }
  void focused(int k, float left, float top, double xs = 0, double ys = -180) {
    slot(k).Visible = true;
    slot(k).Move(left, top, 120, 160);
    slot(k).Style = tk::Shape::Rectangle;
    slot(k).FillColor = 255;
    slot(k).BorderColor = 255;
    motion(k).xspeed(xs);
    motion(k).yspeed(ys);
  }
  int shown() {
    int n = 0;
    for (int k = 1; k <= 64; ++k) n += slot(k).Visible;
    for (int k = 0; k <= 20; ++k) n += form->star[k].Visible;
    for (int k = 0; k <= 30; ++k) n += form->grass[k].Visible;
    return n;
  }
};

TEST_F(Shots, HomingReAimSteersAtTheCentreOverTheDistanceToTheCorner) {
  struct Case {
    float left, top;
    double distance, xs, ys;
  } cases[] = {
      {2800, 5000, 4289, 102.5 * 100 / 4289, -3785.0 * 100 / 4289},  // ~2.39, ~-88.25
      {2220, 720, 300, 227.5, 165},                                   // far longer than 100
  };
  for (const auto& c : cases) {
    homing(1, c.left, c.top);
    form->playershots();
    EXPECT_EQ(form->shotdistance, c.distance);
    EXPECT_DOUBLE_EQ(motion(1).xspeed(), c.xs);
    EXPECT_DOUBLE_EQ(motion(1).yspeed(), c.ys);
    EXPECT_FLOAT_EQ(slot(1).Left, float(c.left + c.xs));
    EXPECT_FLOAT_EQ(slot(1).Top, float(c.top + c.ys));
  }
  EXPECT_NEAR(102.5 * 100 / 4289, 2.39, 0.005);
  EXPECT_NEAR(-3785.0 * 100 / 4289, -88.25, 0.005);
}

// Many shots re-aimed in one tick, an odd number of them, each exactly as the formula gives
// for it alone: whole, half and just-below-whole distances, fractional places, one at no
// distance, and the last one aimed leaves shotdistance.
TEST_F(Shots, ManyHomingShotsEachAimExactlyAsAlone) {
  form->enemystunned = true;  // hits keep their speeds
  const float L = form->dulbo.Left, T = form->dulbo.Top;
  const float places[][2] = {{L + 300, T + 400},        {L + 0.5f, T + 1.25f},    {L + 2.5f, T},
                             {L + 1234.56f, T + 3210.98f}, {L - 700.3f, T + 4000.7f}, {L + 0.2f, T + 0.1f},
                             {L + 3.0f, T + 3.0f},         {L + 999.99f, T},          {L + 12.75f, T + 5000.5f}};
  const int n = int(std::size(places));
  for (int k = 0; k < n; ++k) {
    homing(2 * k + 1, places[k][0], places[k][1]);  // every other slot, so the aims are packed
    motion(2 * k + 1).xspeed(3.25);
    motion(2 * k + 1).yspeed(-7.5);
  }
  const double bx = double(form->dulbo.Left) + double(form->dulbo.Width) / 2;
  const double by = double(form->dulbo.Top) + double(form->dulbo.Height) / 2;
  form->playershots();
  double last = -1;
  for (int k = 0; k < n; ++k) {
    const float l = places[k][0], t = places[k][1];
    double dx = double(l) - L, dy = double(t) - T;
    double d = std::floor(std::sqrt(dx * dx + dy * dy));
    double xs = d != 0 ? (bx - l) * 100 / d : 3.25, ys = d != 0 ? (by - t) * 100 / d : -7.5;
    const tk::Shape& s = slot(2 * k + 1);
    const bool out = s.Left < 0 || s.Left > form->gamebox.Width || s.Top < 0 || s.Top > form->gamebox.Height;
    EXPECT_EQ(motion(2 * k + 1).xspeed(), out ? 0 : xs) << k;  // a shot sent off the field stops
    EXPECT_EQ(motion(2 * k + 1).yspeed(), ys) << k;
    EXPECT_EQ(s.Left, float(l + xs)) << k;
    EXPECT_EQ(s.Top, float(t + ys)) << k;
    last = d;
  }
  EXPECT_EQ(form->shotdistance, last);
  EXPECT_EQ(form->i, 65);
}

TEST_F(Shots, HomingAtNoDistanceKeepsItsLastStep) {
  homing(1, 2520.4f, 720.3f);  // less than a twip from the boss's corner
  form->enemystunned = true;   // so the hit keeps the speeds for us to see
  motion(1).xspeed(3.25);
  motion(1).yspeed(-7.5);
  form->playershots();
  EXPECT_EQ(form->shotdistance, 0);
  EXPECT_EQ(motion(1).xspeed(), 3.25);
  EXPECT_FLOAT_EQ(slot(1).Left, 2523.65f);
  EXPECT_FLOAT_EQ(slot(1).Top, 712.8f);
}

struct HitCase {
  const char* kind;
  bool stunned;
  std::int64_t hp;  // enemyhp after the tick, from 300
  bool visible;
  tk::Colour fill;  // of a pool slot afterwards
  bool xkept;       // the slot kept a horizontal step
};

TEST_F(Shots, HitsOnTheBossByKindStunnedAndNot) {
  const HitCase cases[] = {
      {"focused", false, 298, false, 255, false},   {"focused", true, 300, true, 255, true},
      {"homing", false, 299, false, 255, false},    {"homing", true, 301, false, 0xFFFFFF, true},
      {"star", false, 293, false, 0, false},        {"star", true, 300, true, 0, false},
      {"grass", false, 298, false, 0, false},       {"grass", true, 300, true, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.kind) + (c.stunned ? " stunned" : ""));
    Form1& f = *form;
    f.enemyhp = 300;
    f.enemystunned = c.stunned;
    std::string kind = c.kind;
    tk::Control* shot = &slot(1);
    if (kind == "focused") focused(1, 2800, 1380, 1.5, -180);
    if (kind == "homing") homing(1, 2800, 1200);
    f.playcharacter = kind == "star" || kind == "grass" ? 2 : 1;
    if (kind == "star") {
      shot = &f.star[1];
      f.star[1].Visible = true;
      f.star[1].Move(2700, 1000);
      f.star[1].Tag = "-80";
    }
    if (kind == "grass") {
      shot = &f.grass[1];
      f.grass[1].Visible = true;
      f.grass[1].Move(2800, 1200, 120, 160);
      f.grass[1].Tag = "-100";
    }
    f.playershots();
    EXPECT_EQ(f.enemyhp, c.hp);
    EXPECT_EQ(shot->Visible, c.visible);
    if (shot == &slot(1)) {
      EXPECT_EQ(slot(1).FillColor, c.fill);
      EXPECT_EQ(motion(1).xspeed() != 0, c.xkept);
    }
    shot->Visible = false;
  }
}

TEST_F(Shots, HitsInOneTickAddUpBelowZero) {
  form->enemyhp = 3;
  focused(1, 2800, 1380);
  focused(2, 2900, 1380);
  homing(3, 2800, 1200);
  form->playershots();
  EXPECT_EQ(form->enemyhp, 3 - 2 - 2 - 1);
}

// A shot leaves when its moved corner lies past an edge; on the edge it stays.
TEST_F(Shots, FieldEdgesOnTheBoundAndHalfATwipPast) {
  Form1& f = *form;
  const auto cases = edgesteps();
  const int first = 64 - int(cases.size()) + 1;  // the pool's last slots, the 64th included
  for (std::size_t k = 0; k < cases.size(); ++k) {
    const EdgeStep& c = cases[k];
    focused(first + int(k), c.left, c.top, c.xs, c.ys);
  }
  loop->advance(10);
  for (std::size_t k = 0; k < cases.size(); ++k) {
    const EdgeStep& c = cases[k];
    SCOPED_TRACE(c.what());
    const int n = first + int(k);
    EXPECT_EQ(slot(n).Visible, c.stays);
    EXPECT_EQ(slot(n).Left, float(c.left + c.xs));
    EXPECT_EQ(motion(n).xspeed(), c.stays ? c.xs : 0);  // a slot that left flies straight next time
  }
  EXPECT_EQ(f.enemyhp, 300);

  // The second character's shots leave by the same bounds; the last star and the last grass
  // fly too.
  newgame(0, f.character2);
  auto fly = [](tk::Image& shot, float top, const char* step) {
    shot.Visible = true;
    shot.Move(1000, top);
    shot.Tag = step;
  };
  fly(f.star[20], 80, "-80");
  fly(f.grass[30], 100, "-100");
  fly(f.grass[1], 99.5f, "-100");
  loop->advance(10);
  EXPECT_TRUE(f.star[20].Visible);
  EXPECT_EQ(f.star[20].Top, 0);
  EXPECT_TRUE(f.grass[30].Visible);
  EXPECT_EQ(f.grass[30].Top, 0);
  EXPECT_FALSE(f.grass[1].Visible);
}

TEST_F(Shots, LeavingTheFieldResetsTheSlotAndTheBossTestStillRuns) {
  Form1& f = *form;
  homing(3, 3000, 7300);  // still below the field after its step up
  f.playershots();
  EXPECT_FALSE(slot(3).Visible);
  EXPECT_EQ(slot(3).FillColor, 255u);
  EXPECT_EQ(slot(3).Style, tk::Shape::Rectangle);
  EXPECT_EQ(motion(3).xspeed(), 0);
  EXPECT_NE(motion(3).yspeed(), 0);

  // A homing shot that crosses the top edge inside the boss counts as a focused shot.
  f.dulbo.Move(2520, -900, 765, 990);
  f.enemyhp = 300;
  homing(4, 2800, 20);
  f.playershots();
  EXPECT_LT(slot(4).Top, 0);
  EXPECT_FALSE(slot(4).Visible);
  EXPECT_EQ(f.enemyhp, 298);
}

// The boss test is made where the tick's step has taken the shot: one that steps in is hit,
// one that steps out is not (the boss's bottom edge is at 1710).
TEST_F(Shots, AShotStrikesTheBossWhereItsStepTakesIt) {
  Form1& f = *form;
  focused(1, 2800, 1640);  // centre 1720 below the boss, 1540 after the step
  focused(2, 3000, 700);   // centre 780 inside the boss, 600 after the step
  loop->advance(10);
  EXPECT_FALSE(slot(1).Visible);
  EXPECT_TRUE(slot(2).Visible);
  EXPECT_EQ(f.enemyhp, 298);
  EXPECT_EQ(f.nowhpbox.Width, float(double(f.totalhpbox.Width) * 298 / 300));  // shown this tick
}

TEST_F(Shots, VolleyPlacementByCharacterAndMode) {
  Form1& f = *form;
  f.playercover.Move(2640.5f, 5280.25f, 405, 780);
  const float cx = 2640.5f + 202.5f, T = 5280.25f;

  f.playershoot("slow");
  ASSERT_TRUE(slot(1).Visible && slot(2).Visible);
  EXPECT_EQ(std::vector<float>({slot(1).Left, slot(1).Top, slot(1).Width, slot(1).Height}),
            std::vector<float>({cx - 150, T + 50, 120, 160}));
  EXPECT_EQ(slot(2).Left, cx + 150);
  EXPECT_EQ(motion(1).yspeed(), -180);
  EXPECT_EQ(slot(2).FillColor, 255u);

  f.playershoot("quick");
  ASSERT_TRUE(slot(3).Visible);
  EXPECT_EQ(slot(3).Left, cx);
  EXPECT_EQ(slot(3).Top, T + 50);
  EXPECT_EQ(slot(3).Style, tk::Shape::Circle);
  EXPECT_EQ(slot(3).FillColor, 0xFFFFFFu);
  EXPECT_EQ(slot(3).BorderColor, 0u);

  f.playcharacter = 2;
  f.playershoot("slow");
  ASSERT_TRUE(f.star[1].Visible);
  EXPECT_EQ(f.star[1].Left, 2610.5f);
  EXPECT_EQ(f.star[1].Top, T - 100);
  EXPECT_EQ(f.star[1].Width, 525);
  EXPECT_EQ(f.star[1].Tag, "-80");
  f.playershoot("quick");
  ASSERT_TRUE(f.grass[1].Visible && f.grass[2].Visible);
  EXPECT_EQ(std::vector<float>({f.grass[1].Left, f.grass[1].Top, f.grass[1].Width, f.grass[1].Height}),
            std::vector<float>({cx, T - 150, 120, 160}));
  EXPECT_EQ(f.grass[2].Top, T + 150);
  EXPECT_EQ(f.grass[2].Tag, "-100");
  EXPECT_FALSE(f.star[0].Visible || f.grass[0].Visible);
}

TEST_F(Shots, FullAndNearlyFullPools) {
  Form1& f = *form;
  for (int k = 1; k <= 64; ++k) focused(k, 100, 3000);
  f.playershoot("slow");
  f.playershoot("quick");
  EXPECT_EQ(shown(), 64);

  slot(37).Visible = false;
  f.playershoot("slow");  // only the left shot
  EXPECT_EQ(shown(), 64);
  EXPECT_FLOAT_EQ(slot(37).Left, 2640 + 202.5f - 150);

  f.playcharacter = 2;
  for (int k = 1; k <= 20; ++k) f.star[k].Visible = true;
  for (int k = 1; k <= 29; ++k) f.grass[k].Visible = true;
  f.playershoot("slow");
  EXPECT_EQ(shown(), 64 + 20 + 29);
  f.playershoot("quick");  // only the upper grass, in the last element
  EXPECT_EQ(shown(), 64 + 20 + 30);
  EXPECT_FLOAT_EQ(f.grass[30].Top, 5280 - 150);
}

// A volley starts a slot with its own kind's speeds: a focused shot placed where a homing
// shot vanished on the stunned boss flies straight, not drifting by that shot's last step.
TEST_F(Shots, FocusedShotInASlotFreedOnTheStunnedBossFliesStraight) {
  Form1& f = *form;
  f.enemystunned = true;
  homing(1, 2450, 1200);
  f.playershots();
  ASSERT_FALSE(slot(1).Visible);
  ASSERT_EQ(slot(1).FillColor, 0xFFFFFFu);
  ASSERT_NE(motion(1).xspeed(), 0);

  f.playercover.Move(4000, 5280, 405, 780);
  f.playershoot("slow");
  ASSERT_TRUE(slot(1).Visible);
  EXPECT_EQ(slot(1).FillColor, 255u);
  EXPECT_EQ(motion(1).xspeed(), 0);
  float left = slot(1).Left;
  f.playershots();
  EXPECT_EQ(slot(1).Left, left);
  EXPECT_FLOAT_EQ(slot(1).Top, 5280 + 50 - 180);
}

TEST_F(Shots, OtherModesPlaceNothingAndStillRestartTheCount) {
  for (int who : {1, 2})
    for (const char* mode : {"Slow", "QUICK", "quick ", ""}) {
      SCOPED_TRACE(std::to_string(who) + " '" + mode + "'");
      form->playcharacter = who;
      form->movemode = mode;
      form->shootinterval = 9;
      form->shootcount = 8;
      form->countshoot();
      form->volley();
      EXPECT_EQ(form->shootcount, 0);
      EXPECT_EQ(shown(), 0);
    }
}

// With Z up the count runs on, so the first volley after Z goes down comes in the next tick,
// then one every ninth tick. A volley leaves from where the sprite moved to in its tick and
// first moves in the next tick.
TEST_F(Shots, VolleysThroughTheTick) {
  Form1& f = *form;
  loop->pressKey(tk::vk::Right);  // quick, 40 a tick
  loop->advance(10 * 20);
  EXPECT_EQ(shown(), 0);
  loop->pressKey(tk::vk::Z);
  ASSERT_EQ(f.shootinterval, 9);
  std::vector<int> volleys;
  for (int t = 1; t <= 27; ++t) {
    loop->advance(10);
    if (f.shootcount != 0) continue;
    volleys.push_back(t);
    // The volley's shot stands where it was placed, under the sprite's centre line.
    int placed = 0;
    for (int k = 1; k <= 64; ++k)
      placed += slot(k).Visible && slot(k).Left == f.playercover.Left + 202.5f &&
                slot(k).Top == f.playercover.Top + 50;
    EXPECT_EQ(placed, 1) << t;
  }
  EXPECT_EQ(volleys, std::vector<int>({1, 10, 19}));
  loop->releaseKey(tk::vk::Z);
  loop->advance(10 * 20);
  EXPECT_EQ(f.shootcount, 28);
}

TEST_F(Shots, TheOtherCharactersShotsStandUntested) {
  Form1& f = *form;
  f.playcharacter = 2;
  focused(1, 2800, 1380);
  f.playershots();
  EXPECT_TRUE(slot(1).Visible);
  EXPECT_EQ(slot(1).Top, 1380);
  EXPECT_EQ(f.enemyhp, 300);
}

}  // namespace
