// Sheep: entering from either side, walking, leaving and being caught.
#include "tests/game/fixture.h"

namespace {

struct Sheep : GameFixture {
  void SetUp() override {
    start();
    newgame(0, form->character1);
    form->sheepchance = 0.007;
    for (auto& s : form->sheeps) s.Visible = false;
  }
  tk::Image& walking(int k, float left, float top, const char* tag) {
    tk::Image& s = form->sheeps[k];
    s.Visible = true;
    s.Move(left, top);
    s.Tag = tag;
    return s;
  }
};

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
      {"left", 0.0069, 0.50000001, 0.3, 0.400000024, true, -480, float(0.95 * 0.3 * 7200 + 120), "8.000001", 2},
      {"right", 0.001, 0.7, 0.123, 0.0617, true, 6375, float(0.95 * 0.123 * 7200 + 120), "-1.234", 1},
      {"no chance", 0.007, 0, 0, 0, false, 0, 0, "", 0},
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
    f.sheepenter();
    tk::Image& s = f.sheeps[1];  // the first free one
    EXPECT_EQ(s.Visible, c.enters);
    EXPECT_EQ(rnd.drawn, c.enters ? 4 : 1);
    if (!c.enters) continue;
    EXPECT_EQ(f.sheepside, double(float(c.side)));
    EXPECT_EQ(s.Left, c.left);
    EXPECT_EQ(s.Top, c.top);
    EXPECT_EQ(s.Width, 480);
    EXPECT_EQ(s.Tag, c.tag);
    EXPECT_EQ(s.picture(), f.sheeppics[c.picture]);
    f.sheepmove();
    EXPECT_FLOAT_EQ(s.Left, c.left + float(s.TagValue()));
  }
}

TEST_F(Sheep, NoneEntersWithThirtyTwoInTheField) {
  for (auto& s : form->sheeps) s.Visible = true;
  form->sheepchance = 1;
  rnd.push({0.0});
  form->sheepenter();
  EXPECT_EQ(rnd.drawn, 1);
}

TEST_F(Sheep, WalkingAndLeaving) {
  Form1& f = *form;
  walking(0, 1000, 500, "0");           // stands
  walking(1, -470, 500, "-10.25");      // left past its own width: gone
  walking(2, 6371.25f, 500, "4.75");   // past the field's right edge: gone
  walking(3, -470, 900, "-10");         // exactly -480: stays
  f.sheepmove();
  EXPECT_TRUE(f.sheeps[0].Visible);
  EXPECT_EQ(f.sheeps[0].Left, 1000);
  EXPECT_FALSE(f.sheeps[1].Visible);
  EXPECT_FALSE(f.sheeps[2].Visible);
  EXPECT_TRUE(f.sheeps[3].Visible);
  EXPECT_EQ(f.sheep, 0);
}

TEST_F(Sheep, CaughtByTheSpritesWholeRectangleEvenBlinkedOff) {
  Form1& f = *form;
  f.playercover.Move(2640, 5280, 405, 780);
  f.playercover.Visible = false;  // blinked off after a death
  f.player.Move(2800, 5640, 130, 130);
  f.bombprogress = f.nextbomb - 1;
  float bar = f.nowbombbar.Width;
  std::int64_t bombs = f.bombs;
  walking(4, 2420, 5300, "0.5");  // centre 2660.5, 5465: in the sprite, far from the hit box
  walking(5, 2100, 5300, "0.5");  // centre 2340.5: outside
  f.sheepmove();
  EXPECT_FALSE(f.sheeps[4].Visible);
  EXPECT_TRUE(f.sheeps[5].Visible);
  EXPECT_EQ(f.sheep, 1);
  EXPECT_EQ(f.bombprogress, f.nextbomb);
  EXPECT_EQ(f.bombs, bombs);  // the bar and the cards wait for the next graze
  EXPECT_EQ(f.nowbombbar.Width, bar);
}

}  // namespace
