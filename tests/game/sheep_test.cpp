// Sheep: entering from either side, walking, leaving and being caught.
#include <cmath>

#include "tests/game/fixture.h"

namespace {

struct Sheep : GameFixture {
  void SetUp() override {
    start();
    newgame(0, form->character1);
    Form1& f = *form;
    f.sheepchance = 0.007;
    f.bulletcount = 0;  // in a whole tick only the sheep draw
    f.enemymovetick = 1000;
    f.enemyxspeed = f.enemyyspeed = 0;
    for (auto& s : f.sheeps) s.Visible = false;
  }
  tk::Image& walking(int k, float left, float top, const char* tag) {
    tk::Image& s = form->sheeps[k];
    s.Visible = true;
    s.Move(left, top);
    s.Tag = tag;
    return s;
  }
};

// A sheep that enters at step 21 walks its first step at step 22 of the same tick.
TEST_F(Sheep, EntryFromEitherSide) {
  struct Case {
    const char* what;
    double r, side, r1, r2;
    bool enters;
    float left, top;
    const char* tag;
    int picture;
  } cases[] = {
      // A side draw a hair above one half is one half in single precision: from the left.
      {"left, side on one half", std::nextafter(0.007, 0.0), 0.50000001, 0.3, 0.400000024, true, -480,
       float(0.95 * 0.3 * 7200 + 120), "8.000001", 2},
      {"right, side one step above one half", 0.0069, 0.5000001, 0.999, 0.5, true, 6375,
       float(0.95 * 0.999 * 7200 + 120), "-10", 1},
      {"right", 0.001, 0.7, 0.123, 0.0617, true, 6375, float(0.95 * 0.123 * 7200 + 120), "-1.234", 1},
      {"chance on the bound", 0.007, 0, 0, 0, false, 0, 0, "", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Form1& f = *form;
    walking(0, 3000, 3000, "1.5");
    f.sheeps[1].Visible = false;
    f.sheeps[1].Move(0, 0);
    rnd.draws.clear();
    rnd.drawn = 0;
    rnd.push({c.r, c.side, c.r1, c.r2});
    f.Timer1_Timer();
    tk::Image& s = f.sheeps[1];  // the first free one
    EXPECT_EQ(s.Visible, c.enters);
    EXPECT_EQ(rnd.drawn, c.enters ? 4 : 1);
    EXPECT_EQ(f.sheeps[0].Left, 3001.5f);
    if (!c.enters) continue;
    EXPECT_EQ(f.sheepside, double(float(c.side)));
    EXPECT_EQ(s.Tag, c.tag);
    EXPECT_EQ(s.Left, float(c.left + s.TagValue()));
    EXPECT_EQ(s.Top, c.top);
    EXPECT_EQ(s.Width, 480);
    EXPECT_EQ(s.picture(), f.sheeppics[c.picture]);
    s.Visible = false;
  }
}

TEST_F(Sheep, NoneEntersWithThirtyTwoInTheField) {
  for (auto& s : form->sheeps) s.Visible = true;
  form->sheepchance = 1;
  rnd.push({0.0});
  form->sheepenter();
  EXPECT_EQ(rnd.drawn, 1);
}

// Off to the left once the left edge is below minus the width, off to the right once it is
// past the field's right edge (6375 with the field's own Left); on either bound a sheep stays.
TEST_F(Sheep, WalkingAndLeaving) {
  struct Case {
    const char* what;
    float left;
    const char* tag;
    bool stays;
  } cases[] = {
      {"standing", 1000, "0", true},
      {"on the left bound", -470, "-10", true},
      {"beyond the left bound", -470, "-10.25", false},
      {"on the right bound", 6370.25f, "4.75", true},
      {"beyond the right bound", 6370.25f, "5", false},
  };
  Form1& f = *form;
  int k = 0;
  for (const auto& c : cases) {
    walking(k, c.left, 500 + 400.0f * float(k), c.tag);
    ++k;
  }
  f.sheepmove();
  k = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(f.sheeps[std::size_t(k)].Visible, c.stays);
    EXPECT_EQ(f.sheeps[std::size_t(k)].Left, float(c.left + std::stof(c.tag)));
    ++k;
  }
  EXPECT_EQ(f.sheep, 0);
}

// The sprite's whole rectangle catches, strictly inside, also while it is blinked off; the label
// shows the catch in the same tick; the bar and the cards wait for the next graze.
TEST_F(Sheep, CaughtByTheSpritesWholeRectangleEvenBlinkedOff) {
  struct Case {
    const char* what;
    float left, top;  // a 480 x 330 sheep; the sprite spans 2640..3045 x 5280..6060
    bool caught;
  } cases[] = {
      {"far from the hit box", 2420, 5300, true},
      {"centre on the left edge", 2400, 5300, false},
      {"centre half a twip inside", 2400.5f, 5300, true},
      {"centre on the top edge", 2600, 5115, false},
      {"centre half a twip below it", 2600, 5115.5f, true},
      {"outside", 2100, 5300, false},
  };
  Form1& f = *form;
  f.playercover.Move(2640, 5280, 405, 780);
  f.playercover.Visible = false;  // blinked off after a death
  f.player.Move(2800, 5640, 130, 130);
  f.bombprogress = f.nextbomb - 3;
  const float bar = f.nowbombbar.Width;
  const std::int64_t bombs = f.bombs;
  int k = 0;
  for (const auto& c : cases) walking(k++, c.left, c.top, "0");
  rnd.fallback = 0.5;  // no sheep enters
  f.Timer1_Timer();
  k = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(f.sheeps[std::size_t(k++)].Visible, !c.caught);
  }
  EXPECT_EQ(f.sheep, 3);
  EXPECT_EQ(f.showsheep.Caption, "3");
  EXPECT_EQ(f.bombprogress, f.nextbomb);
  EXPECT_EQ(f.bombs, bombs);
  EXPECT_EQ(f.nowbombbar.Width, bar);
}

}  // namespace
