// The player's movement, the field edges and the sprite's frames.
#include "tests/game/fixture.h"
#include "toolkit/keys.h"

namespace {

using namespace tk::vk;

struct Player : GameFixture {
  void SetUp() override {
    start();
    rnd.fallback = 0.0;
  }
  void hold(std::initializer_list<int> arrows, int mask) {
    for (int a : arrows) loop->pressKey(a, mask);
  }
};

TEST_F(Player, OneTickOfMovement) {
  struct Case {
    bool second;
    bool slow;
    std::initializer_list<int> arrows;
    float dx, dy;
  } cases[] = {
      {true, true, {Right}, 27.5f, 0},  // half of 55
      {true, false, {Down}, 0, 55},
      {false, true, {Up}, 0, -20},
      {false, false, {Up, Left}, -40, -40},  // diagonals in full
      {true, false, {Left, Right}, 0, 0},    // opposites cancel
  };
  for (const auto& c : cases) {
    Form1& f = *form;
    newgame(0, c.second ? f.character2 : f.character1);
    SCOPED_TRACE(f.nowcharacter->name() + (c.slow ? " slow" : " quick"));
    hold(c.arrows, c.slow ? tk::shiftmask::Shift : 0);
    float hx = f.player.Left, hy = f.player.Top, sx = f.playercover.Left, sy = f.playercover.Top;
    loop->advance(10);
    EXPECT_EQ(f.player.Left - hx, c.dx);
    EXPECT_EQ(f.player.Top - hy, c.dy);
    EXPECT_EQ(f.playercover.Left - sx, c.dx);
    EXPECT_EQ(f.playercover.Top - sy, c.dy);
    for (int a : c.arrows) loop->releaseKey(a, 0);
  }
}

// The edge test comes before the move: a sprite short of a bound steps up to it or past it by
// one step, a sprite on or past a bound is stopped there by the tick's own release, even while
// the key repeats. Half a twip short of a bound still moves.
TEST_F(Player, TheSpriteStopsOnABoundOrOneStepPastIt) {
  const int arrows[] = {Right, Left, Down, Up};
  const float gaps[] = {55, 10, 0.5f, 0, -20};  // twips from the sprite's side to the bound
  for (int arrow : arrows)
    for (float gap : gaps) {
      SCOPED_TRACE(std::to_string(arrow) + " gap " + std::to_string(gap));
      Form1& f = *form;
      newgame(0, f.character2);  // 55 a tick
      // The sprite, 405 x 780, `gap` inside the bound its arrow heads for.
      auto place = [&](float g) {
        if (arrow == Right) f.playercover.Move(6255 - 405 - g, 3000);
        if (arrow == Left) f.playercover.Move(g, 3000);
        if (arrow == Down) f.playercover.Move(3000, 7200 - 780 - g);
        if (arrow == Up) f.playercover.Move(3000, g);
      };
      // Where it stands after the first tick and on: one step on while short of the bound.
      place(gap > 0 ? gap - 55 : gap);
      const float wantLeft = f.playercover.Left, wantTop = f.playercover.Top;
      place(gap);
      for (int tick = 0; tick < 3; ++tick) {
        loop->pressKey(arrow);  // the key repeats
        loop->advance(10);
        EXPECT_EQ(f.playercover.Left, wantLeft) << "tick " << tick;
        EXPECT_EQ(f.playercover.Top, wantTop) << "tick " << tick;
      }
      loop->releaseKey(arrow);
    }
}

TEST_F(Player, BeyondTheLeftBoundItStillMovesRight) {
  Form1& f = *form;
  newgame(0, f.character1);
  f.playercover.Move(-20.5f, 3000);
  hold({Left, Right}, 0);
  loop->advance(10);
  EXPECT_EQ(f.leftspeed, 0);
  EXPECT_EQ(f.playercover.Left, 19.5f);
}

// The tick's release keeps the mode and applies its hit box again; the hit box is never
// tested against the field.
TEST_F(Player, EdgeReleaseReappliesTheHitBox) {
  for (bool slow : {false, true}) {
    Form1& f = *form;
    newgame(0, f.character1);
    loop->pressKey(Up, slow ? tk::shiftmask::Shift : 0);
    f.playercover.Move(3000, -5);
    f.player.Move(-500, -500);
    f.player.Visible = !slow;  // as a hit shows it, red
    loop->advance(10);
    EXPECT_EQ(f.player.Visible, slow);
    EXPECT_EQ(f.movemode, slow ? "slow" : "quick");
    EXPECT_EQ(f.keyshift, slow ? 1 : 0);
    EXPECT_EQ(f.player.Top, -500);
    loop->releaseKey(Up);
  }
}

TEST_F(Player, FrameCycleOf180Ticks) {
  const int table[12] = {2, 1, 2, 3, 2, 1, 3, 1, 2, 3, 2, 1};  // at 0, 15, 30, ... 165
  for (int who : {1, 2}) {
    Form1& f = *form;
    newgame(0, who == 1 ? f.character1 : f.character2);
    auto& pics = who == 1 ? f.character1pic : f.character2pic;
    for (std::int64_t base : {std::int64_t(0), std::int64_t(180) * 20'000'000}) {  // past 2^31 too
      for (int t = 0; t < 180; ++t) {
        f.playtick = base + t;
        f.spriteframe();
        ASSERT_EQ(f.playercover.picture(), pics[std::size_t(table[t / 15])]) << who << " at " << t;
      }
    }
  }
  // No character in play: no frame.
  Form1& f = *form;
  f.playcharacter = 0;
  f.playercover.setPicture(nullptr);
  f.playtick = 0;
  f.spriteframe();
  EXPECT_EQ(f.playercover.picture(), nullptr);
}

TEST_F(Player, FirstTickAfterStartShowsFrameTwo) {
  Form1& f = *form;
  newgame(0, f.character2);
  auto design = f.playercover.picture();
  loop->advance(10);
  EXPECT_NE(f.playercover.picture(), design);
  EXPECT_EQ(f.playercover.picture(), f.character2pic[2]);
  EXPECT_EQ(f.playtick, 1);
  loop->advance(140);
  EXPECT_EQ(f.playercover.picture(), f.character2pic[2]);
  loop->advance(10);
  EXPECT_EQ(f.playercover.picture(), f.character2pic[1]);
}

}  // namespace
