// The keys of the play screen: speeds, the mode from the shift mask, the Z interval, Esc's
// pause and X's spell card, and the pause at the end of the tick.
#include "tests/game/fixture.h"
#include "toolkit/keys.h"

namespace {

using namespace tk::vk;
constexpr int S = tk::shiftmask::Shift, C = tk::shiftmask::Ctrl, A = tk::shiftmask::Alt;

struct Key {
  bool down;
  int code, mask;
};

struct Keys : GameFixture {
  void SetUp() override {
    start();
    rnd.fallback = 0.0;
  }
  void send(const std::vector<Key>& keys) {
    for (const Key& k : keys) k.down ? loop->pressKey(k.code, k.mask) : loop->releaseKey(k.code, k.mask);
  }
};

TEST_F(Keys, ModeAndZInterval) {
  struct Case {
    const char* what;
    std::vector<Key> keys;
    const char* mode;
    std::int64_t tessaly, vorlane;  // shootinterval after the keys
  } cases[] = {
      // The program's first Z finds no mode yet: the other interval, even without Shift.
      {"first Z of the run", {{true, Z, 0}}, "quick", 11, 12},
      {"Z after a quick key", {{true, Up, 0}, {true, Z, 0}}, "quick", 9, 14},
      {"Z after a slow key", {{true, Shift, S}, {true, Z, S}}, "slow", 11, 12},
      // Only a Z key-down sets the interval: Shift while Z is held keeps the quick one.
      {"Shift while Z is held", {{true, Up, 0}, {true, Z, 0}, {true, Shift, S}}, "slow", 9, 14},
      {"... until Z goes down again", {{true, Up, 0}, {true, Z, 0}, {true, Shift, S}, {true, Z, S}}, "slow", 11, 12},
      {"Shift with Ctrl is quick", {{true, Shift, S}, {true, Control, S | C}, {true, Z, S | C}}, "quick", 9, 14},
      {"... releasing Ctrl is slow again", {{true, Shift, S}, {true, Control, S | C}, {false, Control, S}}, "slow",
       Form1::nofire, Form1::nofire},
      {"Shift with Alt is quick", {{true, Menu, S | A}, {true, Z, S | A}}, "quick", 9, 14},
      {"releasing Shift is quick", {{true, Shift, S}, {false, Shift, 0}, {true, Z, 0}}, "quick", 9, 14},
      {"releasing Z stops the fire", {{true, Z, 0}, {false, Z, 0}}, "quick", Form1::nofire, Form1::nofire},
  };
  for (const auto& c : cases) {
    for (Character* who : {&form->character1, &form->character2}) {
      SCOPED_TRACE(std::string(c.what) + " / " + who->name());
      newgame(0, *who);
      Form1& f = *form;
      f.movemode = "";  // as the program starts
      send(c.keys);
      bool slow = std::string(c.mode) == "slow";
      EXPECT_EQ(f.movemode, c.mode);
      EXPECT_EQ(f.speedrate, slow ? 0.5 : 1);
      EXPECT_EQ(f.player.Visible, slow);
      EXPECT_EQ(f.shootinterval, who == &f.character1 ? c.tessaly : c.vorlane);
    }
  }
}

TEST_F(Keys, ArrowsSetTheCharactersSpeed) {
  for (Character* who : {&form->character1, &form->character2}) {
    newgame(0, *who);
    Form1& f = *form;
    std::int64_t s = who == &f.character1 ? 40 : 55;
    send({{true, Left, 0}, {true, Up, 0}, {true, Right, 0}, {true, Down, 0}});
    EXPECT_EQ(std::vector<std::int64_t>({f.leftspeed, f.upspeed, f.rightspeed, f.downspeed}),
              std::vector<std::int64_t>(4, s));
    send({{false, Up, 0}, {false, Right, 0}});
    EXPECT_EQ(std::vector<std::int64_t>({f.leftspeed, f.upspeed, f.rightspeed, f.downspeed}),
              std::vector<std::int64_t>({s, 0, 0, s}));
  }
  // A character of neither name has no speed.
  Form1& f = *form;
  f.leftspeed = 0;
  Character stranger;
  stranger.name("Nobody");
  f.nowcharacter = &stranger;
  send({{true, Left, 0}});
  EXPECT_EQ(f.leftspeed, 0);
}

TEST_F(Keys, AnyKeyOnThePlayScreenSetsTheHitBoxVisibility) {
  newgame(0, form->character1);
  Form1& f = *form;
  for (auto [code, mask, shown] : {std::tuple{int('Q'), 0, false}, {Escape, S, true}, {F1, C, false}}) {
    f.player.Visible = !shown;
    f.player.FillColor = 255;  // just shown red by a hit
    send({{true, code, mask}});
    EXPECT_EQ(f.player.Visible, shown) << code;
    f.pauserequest = false, f.Timer1.Enabled = true;
  }
  // Off the play screen the keys of play do nothing.
  f.showactivity(f.gameoverbox);
  send({{true, Left, S}});
  EXPECT_EQ(f.leftspeed, 0);
  EXPECT_EQ(f.movemode, "quick");
}

TEST_F(Keys, EscTwiceBeforeATickPausesOnceAtItsEnd) {
  newgame(0, form->character1);
  Form1& f = *form;
  loop->advance(10);
  std::int64_t ticks = f.playtick;
  send({{true, Escape, 0}, {true, Escape, 0}});
  EXPECT_TRUE(f.pauserequest);
  EXPECT_TRUE(f.pause.Visible);
  EXPECT_TRUE(f.quittip.Visible);
  loop->advance(10);  // the tick under way runs in full
  EXPECT_EQ(f.playtick, ticks + 1);
  EXPECT_FALSE(f.Timer1.Enabled);
  EXPECT_FALSE(f.pauserequest);
  loop->advance(500);
  EXPECT_EQ(f.playtick, ticks + 1);
  EXPECT_TRUE(f.pause.Visible);
  send({{true, Escape, 0}});
  EXPECT_TRUE(f.Timer1.Enabled);
  EXPECT_FALSE(f.pause.Visible);
  EXPECT_FALSE(f.quittip.Visible);
  loop->advance(10);
  EXPECT_EQ(f.playtick, ticks + 2);
}

TEST_F(Keys, ArrowsWhilePausedCountFromTheFirstTickAfter) {
  newgame(0, form->character1);
  Form1& f = *form;
  send({{true, Left, 0}, {true, Escape, 0}});
  loop->advance(10);
  float left = f.playercover.Left, top = f.playercover.Top;
  send({{false, Left, 0}, {true, Down, 0}});
  loop->advance(300);
  EXPECT_EQ(f.playercover.Left, left);
  EXPECT_EQ(f.playercover.Top, top);
  send({{true, Escape, 0}});
  loop->advance(10);
  EXPECT_EQ(f.playercover.Left, left);
  EXPECT_EQ(f.playercover.Top, top + 40);
}

TEST_F(Keys, XSpendsACardOrQuitsFromThePause) {
  struct Case {
    const char* what;
    bool paused;
    std::int64_t bombs, bombtime;
    bool requested;  // a request not yet taken by a tick
    // expected
    std::int64_t bombsAfter;
    bool request, windowClosed;
  } cases[] = {
      {"a card", false, 3, 0, false, 2, true, true},
      {"no card", false, 0, 0, false, 0, false, false},
      {"a spell card runs", false, 2, 30, false, 2, false, false},
      // A second X before the tick takes the first request would spend a second card for one
      // spell card: it does nothing.
      {"a request waits", false, 2, 0, true, 2, true, false},
      // While paused X quits (the game-over sequence), whatever the cards.
      {"paused with a card", true, 3, 0, false, 3, false, false},
      {"paused with none", true, 0, 0, false, 0, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    newgame(0, form->character1);
    Form1& f = *form;
    f.Timer1.Enabled = !c.paused;
    f.bombs = c.bombs;
    f.bombtime = c.bombtime;
    f.bombrequest = c.requested;
    f.hitpending = true;
    f.player.FillColor = 255;
    send({{true, X, 0}});
    EXPECT_EQ(f.bombs, c.bombsAfter);
    EXPECT_EQ(f.bombrequest, c.request);
    EXPECT_EQ(f.hitpending, !c.windowClosed);
    EXPECT_EQ(f.player.FillColor, c.windowClosed ? 0xFFFFFFu : 255u);
    EXPECT_EQ(f.Timer1.Enabled, !c.paused);
    EXPECT_EQ(f.nowactivity, c.paused ? "gameoverbox" : "Panelbox");  // the quit ended the game
  }
}

TEST_F(Keys, TwoXBeforeATickSpendOneCard) {
  newgame(0, form->character1);
  Form1& f = *form;
  send({{true, X, 0}, {true, X, 0}});
  EXPECT_EQ(f.bombs, 2);
  EXPECT_TRUE(f.bombrequest);
}

}  // namespace
