// A new game: what gamestart sets and what it leaves; the frame-rate label, the icons and the
// sheep label of the play tick.
#include "tests/game/fixture.h"

namespace {

struct NewGame : GameFixture {
  void SetUp() override {
    start();
    rnd.fallback = 0.0;  // the ticks' own draws
  }
};

TEST_F(NewGame, FirstGameOnHardWithTheSecondCharacter) {
  Form1& f = *form;
  clock.seconds = 43210.37;
  music.clear();
  newgame(2, f.character2);
  EXPECT_EQ(f.bulletcount, 50);
  EXPECT_EQ(f.fireinterval, 3);
  EXPECT_EQ(f.enemyhp, 360);
  EXPECT_EQ(f.enemymaxhp, 360);
  EXPECT_EQ(f.nextbomb, 22);
  EXPECT_DOUBLE_EQ(f.sheepchance, 0.009);
  EXPECT_EQ(std::vector<float>({f.player.Left, f.player.Top, f.player.Width, f.player.Height}),
            std::vector<float>({2790, 5640, 140, 140}));
  EXPECT_EQ(std::vector<float>({f.playercover.Left, f.playercover.Top, f.playercover.Width, f.playercover.Height}),
            std::vector<float>({2640, 5280, 405, 780}));
  EXPECT_EQ(f.showdifficult.Caption, "Hard");
  EXPECT_EQ(f.showdifficult.ForeColor, f.Rank_showdiff[2].ForeColor);
  EXPECT_NE(f.showdifficult.ForeColor, f.Rank_showdiff[3].ForeColor);
  EXPECT_EQ(f.fpstime, double(float(43210.37)));  // stored in single precision
  EXPECT_EQ(f.shootinterval, Form1::nofire);
  EXPECT_EQ(f.nowactivity, "Panelbox");
  EXPECT_TRUE(f.Timer1.Enabled);
  EXPECT_EQ(f.dulbo.picture(), f.enemypics[1]);
  EXPECT_EQ(music.commands(), (std::vector<std::string>{"stop cover", "play dulbo"}));

  // A release every third tick; three icons of each after the first tick.
  std::vector<std::int64_t> ready;
  for (int tick = 1; tick <= 9; ++tick) {
    f.fireready = false;
    loop->advance(10);
    if (f.fireready || f.enemyshapes[1]->Visible) ready.push_back(tick);
    for (int k = 1; k <= 50; ++k) f.enemyshapes[k]->Visible = false;
    if (tick == 1)
      for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(f.i_life[k].Visible, k < 3) << k;
        EXPECT_EQ(f.i_bomb[k].Visible, k < 3) << k;
      }
  }
  EXPECT_EQ(ready, (std::vector<std::int64_t>{3, 6, 9}));
}

TEST_F(NewGame, TheRanksValuesAndWord) {
  struct Case {
    int rank;
    std::int64_t bullets, interval, hp, nextbomb;
    double sheep;
    const char* word;
  } cases[] = {
      {0, 30, 5, 300, 20, 0.007, "Easy"},
      {1, 40, 4, 330, 21, 0.008, "Normal"},
      {2, 50, 3, 360, 22, 0.009, "Hard"},
      {3, 60, 2, 390, 23, 0.010, "Lunatic"},
  };
  Form1& f = *form;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.word);
    newgame(c.rank, f.character1);
    EXPECT_EQ(f.bulletcount, c.bullets);
    EXPECT_EQ(f.fireinterval, c.interval);
    EXPECT_EQ(f.enemyhp, c.hp);
    EXPECT_EQ(f.enemymaxhp, c.hp);
    EXPECT_EQ(f.nextbomb, c.nextbomb);
    EXPECT_DOUBLE_EQ(f.sheepchance, c.sheep);
    EXPECT_EQ(f.showdifficult.Caption, c.word);
    EXPECT_EQ(f.showdifficult.ForeColor, f.Rank_showdiff[std::size_t(c.rank)].ForeColor);
  }
}

TEST_F(NewGame, RearmsEveryBulletInFrontOfTheShots) {
  Form1& f = *form;
  newgame(0, f.character1);
  for (int k : {1, 700, 1024}) {
    f.enemyshapes[k]->Visible = true;
    f.enemyshapes[k]->Tag = "0";
    f.enemyshapes[k]->Move(11.5f, 22.5f, 220, 220);
  }
  newgame(1, f.character1, 0.9);  // every colour draw gives orange
  auto order = f.drawingOrder();
  auto at = [&](const tk::Control* c) { return std::find(order.begin(), order.end(), c) - order.begin(); };
  EXPECT_LT(at(f.playershapes[64]), at(f.enemyshapes[1]));
  for (int k = 1; k <= 1024; ++k) {
    const tk::Shape& s = *f.enemyshapes[k];
    ASSERT_FALSE(s.Visible) << k;
    ASSERT_EQ(s.Tag, "1") << k;
    ASSERT_EQ(s.FillColor, 0x88FFu) << k;
    ASSERT_EQ(s.Style, tk::Shape::Circle);
  }
  EXPECT_EQ(f.enemyshapes[700]->Left, 11.5f);  // places are left as they were
}

// What a game resets, and what runs on from the last game.
TEST_F(NewGame, ResetsThePlayAndLeavesWhatRunsOn) {
  Form1& f = *form;
  newgame(3, f.character1);
  std::int64_t* reset[] = {&f.invincible, &f.dulbogauge, &f.sheep, &f.bombtime, &f.blinktick, &f.leftspeed,
                           &f.rightspeed, &f.upspeed, &f.downspeed, &f.enemymovetick, &f.graze,
                           &f.knockouts, &f.firetick, &f.hitcountdown};
  for (auto* v : reset) *v = 7;
  std::int64_t* kept[] = {&f.playtick, &f.shootcount, &f.fpsframes, &f.bombprogress};
  for (auto* v : kept) *v = 57;
  f.lives = 1, f.bombs = 0, f.speedrate = 0.5;
  f.enemystunned = f.dulboattack = f.fireready = true;
  // A hit just before the game ended: its window must not cost a life in the next game.
  f.hitpending = true;
  f.movemode = "slow";
  f.quittip.Visible = true;
  f.Enemypoint.Visible = false;
  f.Timer1.Enabled = false;
  f.dulbo.Move(1000.5f, 900);
  f.showgraze.Caption = "57";

  newgame(0, f.character1);
  for (auto* v : reset) EXPECT_EQ(*v, 0);
  for (auto* v : kept) EXPECT_EQ(*v, 57);
  EXPECT_EQ(f.lives, 3);
  EXPECT_EQ(f.bombs, 3);
  EXPECT_EQ(f.speedrate, 1);
  EXPECT_FALSE(f.enemystunned);
  EXPECT_FALSE(f.dulboattack);
  EXPECT_FALSE(f.hitpending);
  EXPECT_TRUE(f.fireready);
  EXPECT_EQ(f.movemode, "slow");
  EXPECT_FALSE(f.quittip.Visible);
  EXPECT_TRUE(f.Enemypoint.Visible);
  EXPECT_EQ(f.dulbo.Left, 1000.5f);
  EXPECT_EQ(f.showdifficult.Caption, "Easy");
  EXPECT_EQ(f.showdifficult.ForeColor, f.Rank_showdiff[0].ForeColor);

  // The graze label shows the last game's count until this game's first graze.
  loop->advance(10);
  EXPECT_EQ(f.showgraze.Caption, "57");
  EXPECT_EQ(f.lives, 3);
  tk::Shape& b = *f.enemyshapes[1];
  b.Visible = true;
  b.Move(2650, 5300, 220, 220);
  f.enemydanmaku[1]->xspeed(0);
  f.enemydanmaku[1]->yspeed(0);
  loop->advance(10);
  EXPECT_EQ(f.showgraze.Caption, "1");
}

TEST_F(NewGame, IconsShowLivesAndCards) {
  Form1& f = *form;
  struct Case {
    std::int64_t lives, bombs;
  } cases[] = {{3, 3}, {4, 0}, {0, 4}, {1, 2}};
  for (auto& c : cases) {
    f.lives = c.lives, f.bombs = c.bombs;
    f.showicons();
    for (int k = 0; k < 5; ++k) {
      EXPECT_EQ(f.i_life[k].Visible, k < c.lives) << c.lives << " lives, icon " << k;
      EXPECT_EQ(f.i_bomb[k].Visible, k < c.bombs) << c.bombs << " cards, icon " << k;
    }
  }
}

TEST_F(NewGame, FrameRateLabel) {
  Form1& f = *form;
  struct Case {
    const char* what;
    double last, now;
    bool update;
  } cases[] = {
      {"under a second", 100.25, 101.2, false},
      {"a second", 100.25, 101.25, true},
      {"after a pause", 100.25, 160.5, true},
      // The clock restarts at midnight: the seconds since the last reading still count.
      {"across midnight, under a second", 86399.6, 0.3, false},
      {"across midnight, a second", 86399.6, 0.65, true},
      // Only a clock gone back by more than half a day crossed midnight; fpstime, kept in
      // single precision, may lie a little above the clock.
      {"fpstime rounded above the clock", double(float(80000.1)), 80000.1, false},
      {"back by half a day", 43200.5, 0.5, false},
      {"back by more than half a day", 43200.5, 0.25, true},
  };
  for (auto& c : cases) {
    f.fpstime = c.last;
    f.fpsframes = 42;
    f.showfps.Caption = "Label1";
    clock.seconds = c.now;
    f.framerate();
    EXPECT_EQ(f.showfps.Caption, c.update ? "42" : "Label1") << c.what;
    EXPECT_EQ(f.fpsframes, c.update ? 1 : 43) << c.what;
    EXPECT_EQ(f.fpstime, c.update ? c.now : c.last) << c.what;
  }
}

TEST_F(NewGame, FrameRateCountsFromTheUpdatingTickOn) {
  Form1& f = *form;
  clock.seconds = 500.5;
  newgame(0, f.character1);
  f.fpsframes = 7;  // left by the last game
  std::vector<std::string> shown;
  for (int k = 1; k <= 200; ++k) {
    clock.seconds = 500.5 + k / 100.0;
    loop->advance(10);
    if (shown.empty() || shown.back() != f.showfps.Caption) shown.push_back(f.showfps.Caption);
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"Label1", "106", "100"}));
}

// The game start keeps the clock in single precision, here 80000.1015625 for 80000.1: the ticks
// before the clock has reached it count, and the label waits for a whole second.
TEST_F(NewGame, FrameRateWaitsASecondWhenTheStartRoundedAboveTheClock) {
  Form1& f = *form;
  clock.seconds = 80000.1;
  newgame(0, f.character1);
  ASSERT_GT(f.fpstime, clock.seconds);
  f.fpsframes = 7;
  for (double now : {80000.1, 80000.1015, 80001.1}) {
    clock.seconds = now;
    loop->advance(10);
    EXPECT_EQ(f.showfps.Caption, "Label1") << now;
  }
  clock.seconds = 80001.11;
  loop->advance(10);
  EXPECT_EQ(f.showfps.Caption, "10");
}

TEST_F(NewGame, SheepLabelEveryTick) {
  Form1& f = *form;
  newgame(0, f.character1);
  f.sheep = 12;
  loop->advance(10);
  EXPECT_EQ(f.showsheep.Caption, "12");
  EXPECT_EQ(f.playtick, 1);
}

}  // namespace
