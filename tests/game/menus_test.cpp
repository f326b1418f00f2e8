// The keys of the menus: the title menu, the rank and character screens, the manual, the option
// and record screens and the game-over screen.
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "tests/game/fixture.h"
#include "toolkit/app.h"
#include "toolkit/keys.h"

namespace {

using namespace tk::vk;
constexpr tk::Colour Black = 0, Red = 255, Blue = 0xFF0000, Yellow = 65535;

struct Menus : GameFixture {
  void SetUp() override {
    start();
    rnd.fallback = 0.5;  // a game started from the menus draws as it likes
    loop->advance(4 * 800);  // the splash
    ASSERT_EQ(form->nowactivity, "Mainbox");
  }
  void keys(const std::vector<int>& ks) {
    for (int k : ks) {
      loop->pressKey(k);
      loop->releaseKey(k);
    }
  }
  // The title item that is red; -1 when none or more than one is.
  int redItem() {
    int red = -1;
    for (int k = 0; k < 6; ++k)
      if (form->main_menu[k].ForeColor == Red) red = red == -1 ? k : -2;
    return red < 0 ? -1 : red;
  }
  int redFrame() {
    int red = -1;
    for (int k = 0; k < 4; ++k) {
      if (form->rank_shapes[k].BorderColor == Red) red = red == -1 ? k : -2;
      else EXPECT_EQ(form->rank_shapes[k].BorderColor, Black) << k;
    }
    return red < 0 ? -1 : red;
  }
  int bluePage() {
    int blue = -1;
    for (int k = 0; k < 5; ++k) {
      if (form->manual_menu[k].ForeColor == Blue) blue = blue == -1 ? k : -2;
      else EXPECT_EQ(form->manual_menu[k].ForeColor, Black) << k;
    }
    return blue < 0 ? -1 : blue;
  }
};

TEST_F(Menus, TitleCursorSkipsExtraStartAndStopsAtTheEnds) {
  struct Case {
    std::vector<int> keys;
    int cursor;
  } cases[] = {
      {{}, 0},          {{Up}, 0},          {{Down}, 2},           {{Down, Up}, 0},
      {{Down, Down}, 3}, {{Down, Down, Down, Down}, 5}, {{Down, Down, Down, Down, Down}, 5},
      {{Down, Down, Down, Down, Down, Up, Up, Up}, 2}, {{Down, Down, Up, Up, Up}, 0},
      {{Left, Right, Escape, X}, 0},  // other keys do nothing
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.keys));
    Form1& f = *form;
    f.menuindex = 0;
    for (int k = 0; k < 6; ++k)
      if (k != 1) f.main_menu[k].ForeColor = k == 0 ? Red : Black;
    keys(c.keys);
    EXPECT_EQ(f.menuindex, c.cursor);
    EXPECT_EQ(redItem(), c.cursor);
    EXPECT_EQ(f.main_menu[1].ForeColor, tk::sys::GrayText);
    EXPECT_EQ(f.nowactivity, "Mainbox");
  }
}

// Z on each item, then X back: the screen, and where the cursor and the highlight stand.
TEST_F(Menus, ItemsOpenTheirScreensAndXComesBack) {
  struct Case {
    int downs;
    std::string screen;
    int cursorAfterX;
  } cases[] = {{1, "Manualbox", 2}, {2, "optionbox", 0}, {3, "recordbox", 0}, {0, "rankbox", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.screen);
    Form1& f = *form;
    keys({Up, Up, Up, Up});  // back on Start
    keys(std::vector<int>(std::size_t(c.downs), Down));
    keys({Z});
    EXPECT_EQ(f.nowactivity, c.screen);
    EXPECT_TRUE(f.menuindex == 0) << "the cursor is on Start, or on Easy, or on page 0";
    EXPECT_EQ(redItem(), 0);
    keys({Up, Left, Right, Escape});  // nothing, on these screens and at this cursor
    EXPECT_EQ(f.nowactivity, c.screen);
    EXPECT_EQ(f.menuindex, 0);
    keys({X});
    EXPECT_EQ(f.nowactivity, "Mainbox");
    EXPECT_EQ(f.menuindex, c.cursorAfterX);
    EXPECT_EQ(redItem(), c.cursorAfterX);
  }
}

TEST_F(Menus, ExitStopsTheTitleMusicAndEndsWithoutTheClosingSteps) {
  keys({Down, Down, Down, Down});
  music.clear();
  try {
    loop->pressKey(Z);
    FAIL() << "the program went on";
  } catch (const tk::EndProgram& end) {
    EXPECT_EQ(end.status, 0);
  }
  EXPECT_EQ(music.commands(), std::vector<std::string>{"stop cover"});
}

TEST_F(Menus, ManualOpensOnPageZeroAndStopsAtItsEnds) {
  Form1& f = *form;
  struct Case {
    std::vector<int> keys;
    int page;
  } cases[] = {
      {{}, 0}, {{Up}, 0}, {{Down}, 1}, {{Down, Down, Down, Down}, 4}, {{Down, Down, Down, Down, Down}, 4},
      {{Down, Down, Down, Down, Down, Up}, 3}, {{Down, Up, Up}, 0}, {{Z, Left, Right, Escape}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.keys));
    // Entered from the title menu each time, after the last visit ended on another page.
    keys({Down, Z});
    ASSERT_EQ(f.nowactivity, "Manualbox");
    EXPECT_EQ(bluePage(), 0);
    EXPECT_EQ(f.manual_body.Caption, f.manualtext[0]);
    keys(c.keys);
    EXPECT_EQ(f.menuindex, c.page);
    EXPECT_EQ(bluePage(), c.page);
    EXPECT_EQ(f.manual_body.Caption, f.manualtext[std::size_t(c.page)]);
    keys({Down, Down, X, Up});  // leave, and back on Start
    EXPECT_EQ(f.nowactivity, "Mainbox");
  }
}

TEST_F(Menus, RankCursorAndFrames) {
  Form1& f = *form;
  struct Case {
    std::vector<int> keys;
    int rank;
  } cases[] = {{{}, 0}, {{Up}, 0}, {{Down}, 1}, {{Down, Down, Down}, 3}, {{Down, Down, Down, Down}, 3},
               {{Down, Down, Up}, 1}, {{Left, Right, Escape}, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.keys));
    keys({Z});
    ASSERT_EQ(f.nowactivity, "rankbox");
    EXPECT_EQ(redFrame(), 0);  // Z on Start always opens on "Easy"
    keys(c.keys);
    EXPECT_EQ(f.menuindex, c.rank);
    EXPECT_EQ(redFrame(), c.rank);
    keys({X});
    EXPECT_EQ(f.nowactivity, "Mainbox");
    EXPECT_EQ(f.menuindex, 0);
    EXPECT_EQ(redFrame(), 0);
  }
}

// Choosing a rank opens the first character whichever was shown before; Left and Right
// alternate, the name in the character's colour.
TEST_F(Menus, CharacterScreen) {
  Form1& f = *form;
  keys({Z, Down, Down, Z});
  EXPECT_EQ(f.nowactivity, "characterbox");
  EXPECT_EQ(f.difficult, 2);
  struct Case {
    int key;
    std::int64_t index;
  } cases[] = {{0, 1}, {Right, 2}, {Right, 1}, {Left, 2}, {Left, 1}, {Left, 2}, {Up, 2}, {Escape, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    if (c.key) keys({c.key});
    Character& who = c.index == 1 ? f.character1 : f.character2;
    EXPECT_EQ(f.characterindex, c.index);
    EXPECT_EQ(f.nowcharacter, &who);
    EXPECT_EQ(f.characterpic.picture(), c.index == 1 ? f.character1pic[1] : f.character2pic[1]);
    EXPECT_EQ(f.charactername.Caption, who.name());
    EXPECT_EQ(f.charactername.ForeColor, c.index == 1 ? Red : Yellow);
    EXPECT_EQ(f.characterdetail.Caption, who.detail());
    EXPECT_EQ(f.charactertitle.Caption, who.title());
  }
  // Back to the rank screen and a rank again: the first character, on the second.
  keys({X});
  EXPECT_EQ(f.nowactivity, "rankbox");
  keys({Down, Z});
  EXPECT_EQ(f.characterindex, 1);
  EXPECT_EQ(f.nowcharacter, &f.character1);
  EXPECT_EQ(f.charactername.Caption, "Tessaly");
  EXPECT_EQ(f.charactername.ForeColor, Red);
  EXPECT_EQ(f.characterpic.picture(), f.character1pic[1]);
}

TEST_F(Menus, XOnTheCharacterScreenThenZChoosesEasy) {
  Form1& f = *form;
  keys({Z, Down, Down, Down, Z});
  EXPECT_EQ(f.difficult, 3);
  keys({X});
  EXPECT_EQ(f.menuindex, 0);
  EXPECT_EQ(redFrame(), 0);
  keys({Z});
  EXPECT_EQ(f.difficult, 0);
}

TEST_F(Menus, ZOnTheCharacterScreenPlaysTheCharacterShown) {
  Form1& f = *form;
  keys({Z, Down, Z, Right, Z});
  EXPECT_EQ(f.nowactivity, "Panelbox");
  EXPECT_EQ(f.playcharacter, 2);
  EXPECT_EQ(f.nowcharacter, &f.character2);
  EXPECT_EQ(f.difficult, 1);
  EXPECT_TRUE(f.Timer1.Enabled);
}

// While a game-over sequence waits, Z holds the start; the sequence starts it when it ends.
TEST_F(Menus, HeldGameStart) {
  Form1& f = *form;
  f.gameoverrunning = true;
  keys({Z, Z, Right, Z});
  EXPECT_EQ(f.heldstart, 2);
  EXPECT_EQ(f.nowactivity, "characterbox");
  EXPECT_EQ(f.playcharacter, 0);
  keys({Left, Z});  // a second Z holds the character shown now
  EXPECT_EQ(f.heldstart, 1);
  keys({Right, Z});
  // Nothing starts while the sequence runs; it ends, having put the selection back on the first
  // character, and the game held starts.
  f.startheld();
  EXPECT_EQ(f.nowactivity, "characterbox");
  f.gameoverrunning = false;
  f.characterindex = 1;
  f.nowcharacter = &f.character1;
  f.startheld();
  EXPECT_EQ(f.nowactivity, "Panelbox");
  EXPECT_EQ(f.playcharacter, 2);
  EXPECT_EQ(f.nowcharacter, &f.character2);
  EXPECT_EQ(f.heldstart, 0);
}

// The whole road during a real upload wait: Esc released, Start, a rank, a character and Z,
// and perhaps another character shown after the Z; the game held starts once the sequence has
// ended, with the character the screen showed last.
TEST(HeldStartDuringTheWait, StartsWhenTheSequenceEndsWithTheCharacterShown) {
  struct Case {
    std::vector<int> keys;  // from the title menu, after the Esc is released
    int character;
  } cases[] = {
      {{Z, Z, Right, Z}, 2},
      {{Z, Z, Right, Z, Right}, 1},
      {{Z, Z, Z, Left}, 2},
      {{Z, Z, Z, Right, Left}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.keys));
    // Draws spread over [0, 1), the same on every run: play goes on for a few ticks.
    struct Spread final : qv::Random {
      double k = 0;
      void seedFromClock() override {}
      double next() override { return std::fmod(k++ * 0.6180339887, 1.0); }
    } spread;
    Game g;
    g.random = &spread;
    g.http = qv::RecordingXmlHttp(400);  // the wait takes 400 passes
    g.start();
    Form1& f = *g.form;
    tk::VirtualLoop& loop = *g.loop;
    auto tap = [&](int k) {
      loop.pressKey(k);
      loop.releaseKey(k);
    };
    loop.advance(4 * 800);
    for (int k : {Z, Z, Z}) tap(k);
    loop.advance(500);
    tap(Escape);  // pause
    loop.advance(20);
    ASSERT_FALSE(f.Timer1.Enabled);
    std::int64_t t = loop.nowMs();
    std::vector<std::string> screens;
    std::string shown;
    bool waiting = true;
    loop.at(t + 50, [&] { loop.releaseKey(Escape); });
    for (std::size_t k = 0; k <= c.keys.size(); ++k)
      loop.at(t + 100 + 50 * std::int64_t(k), [&, k] {
        waiting = waiting && f.gameoverrunning;
        if (k == c.keys.size()) return void(shown = f.charactername.Caption);  // what the last key left
        screens.push_back(f.nowactivity);
        tap(c.keys[k]);
      });
    loop.pressKey(X);  // the quit from the pause: the sequence runs to its end in here
    EXPECT_TRUE(waiting);
    std::vector<std::string> road{"Mainbox", "rankbox", "characterbox", "characterbox", "characterbox"};
    road.resize(c.keys.size());
    EXPECT_EQ(screens, road);
    EXPECT_FALSE(f.gameoverrunning);
    EXPECT_EQ(f.heldstart, 0);
    EXPECT_EQ(f.nowactivity, "Panelbox");
    EXPECT_TRUE(f.Timer1.Enabled);
    Character& played = c.character == 2 ? f.character2 : f.character1;
    EXPECT_EQ(f.playcharacter, c.character);
    EXPECT_EQ(f.nowcharacter, &played);
    EXPECT_EQ(shown, played.name());
    EXPECT_EQ(g.http.sent().size(), 1u);
  }
}

TEST_F(Menus, LeavingTheCharacterScreenDropsAHeldStart) {
  Form1& f = *form;
  f.gameoverrunning = true;
  keys({Z, Z, Z});
  EXPECT_EQ(f.heldstart, 1);
  keys({X});
  EXPECT_EQ(f.heldstart, 0);
  EXPECT_EQ(f.nowactivity, "rankbox");
}

// Read anew on every visit, cleared on leaving after the title menu is shown.
TEST_F(Menus, RecordList) {
  Form1& f = *form;
  keys({Down, Down, Down, Z});
  ASSERT_EQ(f.nowactivity, "recordbox");
  const std::string header = f.scorelabel.Caption;
  EXPECT_EQ(header.find("\r\n"), std::string::npos) << "no game recorded yet";
  keys({Z, Up, Down});
  EXPECT_EQ(f.scorelabel.Caption, header);
  keys({X});
  EXPECT_EQ(f.nowactivity, "Mainbox");
  EXPECT_EQ(f.scorelabel.Caption, "");
  // A game is recorded while the title menu is shown: the next visit lists it.
  f.showscore.Caption = "12345";
  f.nowcharacter = &f.character2;
  f.difficult = 2;
  f.appendrecord();
  keys({Down, Down, Down, Z});
  EXPECT_EQ(f.scorelabel.Caption.rfind(header + "\r\n12345", 0), 0u) << f.scorelabel.Caption;
  EXPECT_NE(f.scorelabel.Caption.find("Vorlane"), std::string::npos);
  keys({X});
  EXPECT_EQ(f.scorelabel.Caption, "");
}

// Key-downs do nothing on the game-over screen; an Esc held from play counts when released.
TEST_F(Menus, EscReleasedOnTheGameOverScreenReturnsToTheTitle) {
  Form1& f = *form;
  keys({Z, Down, Down, Down, Z, Z});  // a game on Lunatic: the shared cursor holds 3
  ASSERT_EQ(f.nowactivity, "Panelbox");
  loop->pressKey(Escape);
  f.showactivity(f.gameoverbox);  // the game ends while Esc is held
  for (int k : {Escape, Z, X, Up, Down}) loop->pressKey(k);
  for (int k : {Z, X, Up, Down}) loop->releaseKey(k);
  EXPECT_EQ(f.nowactivity, "gameoverbox");
  loop->releaseKey(Escape);
  EXPECT_EQ(f.nowactivity, "Mainbox");
  EXPECT_EQ(f.menuindex, 0);
  EXPECT_EQ(redItem(), 0);
  // Before the sequence has reset the rank frames: Start still opens on "Easy".
  keys({Z});
  EXPECT_EQ(f.nowactivity, "rankbox");
  EXPECT_EQ(f.menuindex, 0);
  EXPECT_EQ(redFrame(), 0);
}

}  // namespace

namespace {

// The game-over sequence puts the cursor and the character on their first entries when its wait
// ends, perhaps while the player is on a menu already: what that screen shows goes with them.
TEST(AfterTheWait, TheScreenShownFollowsTheSelectionBackToItsFirstEntry) {
  struct Case {
    const char* what;
    std::vector<int> keys;  // pressed on the title menu during the wait
    const char* screen;
  } cases[] = {
      {"title menu on Option", {Down, Down}, "Mainbox"},
      {"manual on its third page", {Down, Z, Down, Down}, "Manualbox"},
      {"character screen on the second character", {Z, Z, Right}, "characterbox"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Game g;
    g.http = qv::RecordingXmlHttp(400);  // the wait takes 400 passes
    g.start(0.9);
    g.rnd.fallback = 0.9;  // bullets fast enough to be drawn once
    Form1& f = *g.form;
    tk::VirtualLoop& loop = *g.loop;
    loop.advance(4 * 800);
    g.newgame(0, f.character1);
    loop.advance(30);
    loop.pressKey(Escape);
    loop.releaseKey(Escape);
    loop.advance(20);
    ASSERT_FALSE(f.Timer1.Enabled);
    std::int64_t t = loop.nowMs();
    loop.at(t + 50, [&] { loop.releaseKey(Escape); });  // back to the title during the wait
    for (std::size_t k = 0; k < c.keys.size(); ++k)
      loop.at(t + 100 + 50 * std::int64_t(k), [&, k] {
        loop.pressKey(c.keys[k]);
        loop.releaseKey(c.keys[k]);
      });
    loop.pressKey(X);  // the quit from the pause; the sequence ends in here
    ASSERT_FALSE(f.gameoverrunning);
    EXPECT_EQ(f.nowactivity, c.screen);
    EXPECT_EQ(f.menuindex, 0);
    for (int k = 0; k < 6; ++k) {
      if (k != 1) {
        EXPECT_EQ(f.main_menu[k].ForeColor, k == 0 ? Red : Black) << k;
      }
    }
    if (f.nowactivity == "Manualbox") {
      for (int k = 0; k < 5; ++k) EXPECT_EQ(f.manual_menu[k].ForeColor, k == 0 ? Blue : Black) << k;
      EXPECT_EQ(f.manual_body.Caption, f.manualtext[0]);
    }
    if (f.nowactivity == "characterbox") {
      // The whole screen shows the first character, and Z plays the one shown.
      EXPECT_EQ(f.characterpic.picture(), f.character1pic[1]);
      EXPECT_EQ(f.charactername.Caption, "Tessaly");
      EXPECT_EQ(f.charactername.ForeColor, Red);
      EXPECT_EQ(f.characterdetail.Caption, f.character1.detail());
      EXPECT_EQ(f.charactertitle.Caption, f.character1.title());
      loop.pressKey(Z);
      EXPECT_EQ(f.nowactivity, "Panelbox");
      EXPECT_EQ(f.playcharacter, 1);
      EXPECT_EQ(f.nowcharacter, &f.character1);
    }
  }
}

}  // namespace
