// The end of a game: the final score from both callers, what gameover resets and what it
// leaves, a volley of the last tick, and a game start held back during the upload wait.
#include <fstream>
#include <limits>
#include <sstream>

#include "tests/game/fixture.h"
#include "toolkit/keys.h"

namespace {

namespace vk = tk::vk;

std::string lastRecord(const std::string& folder) {
  std::ifstream in(folder + "/score.dat", std::ios::binary);
  std::string line, last;
  while (std::getline(in, line)) last = line;
  return last;
}

std::string sentScore(const qv::RecordingXmlHttp& http) {
  const std::string& url = http.sent().back().second;
  std::size_t at = url.find("&score=") + 7;
  return url.substr(at, url.find('&', at) - at);
}

struct GameOver : GameFixture {
  void SetUp() override {
    start();
    rnd.fallback = 0.999;  // the play tick's draws: no sheep, no wander change of note
  }
  void quitFromPause() {
    loop->pressKey(vk::Escape);
    loop->releaseKey(vk::Escape);
    loop->advance(10);  // the tick stops play when it ends
    ASSERT_FALSE(form->Timer1.Enabled);
    loop->pressKey(vk::X);
  }
};

TEST_F(GameOver, LivesRunOutOnNormal) {
  Form1& f = *form;
  newgame(1, f.character1);
  EXPECT_EQ(f.enemymaxhp, 330);
  f.graze = 120, f.sheep = 7, f.knockouts = 2, f.enemymaxhp = 330 + 2 * 22;
  f.lives = 0;
  music.clear();
  std::int64_t tick = f.playtick;
  loop->advance(10);
  EXPECT_EQ(f.showscore.Caption, "298740");
  EXPECT_EQ(f.showsheep_final.Caption, "7");
  EXPECT_EQ(f.nowactivity, "gameoverbox");
  EXPECT_TRUE(f.gameoverbox.Visible);
  EXPECT_EQ(f.uploadtip.Caption, "Lorrin已记账！");
  EXPECT_EQ(lastRecord(folder()).substr(0, 14), "298740        ");
  EXPECT_EQ(sentScore(http), "298740");
  // Back to the title music on the game-over screen, before the player leaves it.
  EXPECT_EQ(music.commands(), (std::vector<std::string>{"stop dulbo", "play cover repeat"}));
  // The rest of that tick ran, and no tick after it.
  EXPECT_EQ(f.playtick, tick + 1);
  EXPECT_FALSE(f.Timer1.Enabled);
  loop->advance(1000);
  EXPECT_EQ(f.playtick, tick + 1);
  EXPECT_EQ(http.sent().size(), 1u);
}

TEST_F(GameOver, ResetsThePlayAndSelectionAndLeavesTheCounters) {
  Form1& f = *form;
  newgame(2, f.character2);
  f.menuindex = 2, f.characterindex = 2, f.bombprogress = 9, f.bombtime = 50, f.enemystunned = true;
  f.bombrequest = true, f.bomb.Visible = true, f.pause.Visible = true;
  for (auto& r : f.rank_shapes) r.BorderColor = 0;
  f.rank_shapes[2].BorderColor = 255;
  f.charactername.ForeColor = 65535;
  for (int k = 1; k <= 64; ++k) f.playershapes[k]->Visible = true;
  for (std::int64_t k = 1; k <= f.bulletcount; ++k) f.enemyshapes[k]->Visible = true;
  f.enemyshapes[f.bulletcount + 1]->Visible = true;  // outside this game's slots
  for (auto* group : {&f.star, &f.bigstar}) (*group)[3].Visible = true;
  f.grass[30].Visible = f.sheeps[31].Visible = true;
  f.lives = 2, f.graze = 5;
  quitFromPause();

  EXPECT_FALSE(f.Enemypoint.Visible);
  EXPECT_FALSE(f.pause.Visible);
  EXPECT_EQ(f.bombtime, 0);
  EXPECT_FALSE(f.enemystunned);
  EXPECT_FALSE(f.bombrequest);
  EXPECT_FALSE(f.bomb.Visible);
  EXPECT_EQ(f.menuindex, 0);
  EXPECT_EQ(f.characterindex, 1);
  EXPECT_EQ(f.bombprogress, 1);
  EXPECT_EQ((std::vector<tk::Colour>{f.rank_shapes[0].BorderColor, f.rank_shapes[1].BorderColor,
                                     f.rank_shapes[2].BorderColor, f.rank_shapes[3].BorderColor}),
            (std::vector<tk::Colour>{255, 0, 0, 0}));
  EXPECT_EQ(f.nowcharacter, &f.character1);
  EXPECT_EQ(f.characterpic.picture(), f.character1pic[1]);
  EXPECT_EQ(f.charactername.ForeColor, 255u);
  EXPECT_FALSE(f.Timer1.Enabled);
  for (int k = 1; k <= 64; ++k) EXPECT_FALSE(f.playershapes[k]->Visible) << k;
  for (std::int64_t k = 1; k <= f.bulletcount; ++k) EXPECT_FALSE(f.enemyshapes[k]->Visible) << k;
  EXPECT_FALSE(f.star[3].Visible);
  EXPECT_FALSE(f.grass[30].Visible);
  EXPECT_FALSE(f.sheeps[31].Visible);
  // Left alone: the big stars, the slots this game did not use, the rank, the character in
  // play and the counters, which the next game start resets.
  EXPECT_TRUE(f.bigstar[3].Visible);
  EXPECT_TRUE(f.enemyshapes[f.bulletcount + 1]->Visible);
  EXPECT_EQ(f.difficult, 2);
  EXPECT_EQ(f.playcharacter, 2);
  EXPECT_EQ(f.lives, 2);
  EXPECT_EQ(f.graze, 5);
  // The record is of the game played, whatever the reset did after it.
  EXPECT_NE(lastRecord(folder()).find("Vorlane       Hard          #"), std::string::npos);
}

TEST_F(GameOver, QuitRightAfterAStartScoresTheBossHealth) {
  Form1& f = *form;
  struct Case {
    int rank;
    std::string score, rankword;
  } cases[] = {{0, "3000", "Easy"}, {3, "3900", "Lunatic"}};
  for (const auto& c : cases) {
    newgame(c.rank, f.character1);
    quitFromPause();
    EXPECT_EQ(f.showscore.Caption, c.score);
    EXPECT_EQ(f.showsheep_final.Caption, "0");
    EXPECT_EQ(lastRecord(folder()).substr(0, 56), c.score + std::string(14 - c.score.size(), ' ') +
                                                      "tester        Tessaly       " + c.rankword +
                                                      std::string(14 - c.rankword.size(), ' '));
    EXPECT_EQ(sentScore(http), c.score);
    EXPECT_EQ(f.nowactivity, "gameoverbox");
  }
}

TEST_F(GameOver, ScoresBeyond32BitsInFull) {
  Form1& f = *form;
  constexpr std::int64_t Max = std::numeric_limits<std::int64_t>::max();
  struct Case {
    std::int64_t graze, sheep, maxhp, knockouts;
    std::string score, digest;  // digest of score + "lomwe", made outside the game
  } cases[] = {
      {0, 0, 0, 30000, "3000000000", "13C862F137E37B2590ACA4DC80CDF534"},
      {Max, Max, Max, Max, "973157983608547395396570", "229B67E0B137A9CD7A40A97673980A2A"},
  };
  for (const auto& c : cases) {
    newgame(0, f.character1);
    f.graze = c.graze, f.sheep = c.sheep, f.enemymaxhp = c.maxhp, f.knockouts = c.knockouts;
    quitFromPause();
    EXPECT_EQ(f.showscore.Caption, c.score);
    std::string line = lastRecord(folder());
    EXPECT_EQ(line.substr(0, c.score.size() + 1), c.score + " ");
    EXPECT_EQ(line.substr(line.rfind('#') + 1, 32), c.digest);
    EXPECT_EQ(sentScore(http), c.score);
    EXPECT_EQ(f.showsheep_final.Caption, std::to_string(c.sheep));
  }
}

TEST_F(GameOver, VolleyOfTheLastTickFliesOnInTheNextGame) {
  Form1& f = *form;
  newgame(0, f.character1);
  loop->pressKey(vk::Z);  // held from here on
  f.shootcount = 100;     // a volley falls due on the next tick
  f.lives = 0;
  loop->advance(10);
  ASSERT_EQ(f.nowactivity, "gameoverbox");
  std::vector<std::pair<int, float>> flying;
  for (int k = 1; k <= 64; ++k)
    if (f.playershapes[k]->Visible) flying.emplace_back(k, f.playershapes[k]->Top);
  ASSERT_FALSE(flying.empty());
  newgame(1, f.character1);
  loop->advance(10);
  for (auto [k, top] : flying) {
    EXPECT_TRUE(f.playershapes[k]->Visible) << k;
    EXPECT_LT(f.playershapes[k]->Top, top) << k;
  }
}

// A start chosen on the character screen during the wait: Esc released leaves the game-over
// screen, Start, a rank, the second character, Z.
struct HeldStart : GameFixture {
  qv::RecordingXmlHttp slow{400};  // ~2 s of the wait's passes
};

// The Esc that pauses goes down before the last tick of play; its release leaves the game-over
// screen. The rest of that tick, its pause request included, is of the game that ended; the
// held game starts when the tick has returned and runs its own first tick in full.
TEST_F(HeldStart, BeginsOnlyWhenTheTickThatEndedTheGameHasReturned) {
  httpIn = &slow;
  start();
  rnd.fallback = 0.999;
  Form1& f = *form;
  newgame(0, f.character1);
  f.lives = 0, f.bombs = 1, f.sheep = 7, f.enemyhp = 150;
  loop->pressKey(vk::Escape);  // in the last tick of play
  ASSERT_TRUE(f.pauserequest);
  std::int64_t end = loop->nowMs() + 10, ticks = f.playtick;
  std::vector<std::string> during;
  loop->at(end + 50, [this] { loop->releaseKey(vk::Escape); });
  loop->at(end + 100, [this] {
    for (int code : {vk::Z, vk::Down, vk::Z, vk::Right, vk::Z}) {
      loop->pressKey(code);
      loop->releaseKey(code);
    }
  });
  loop->at(end + 300, [&] {
    EXPECT_EQ(f.uploadtip.Caption, "Lorrin记账中...");
    EXPECT_EQ(f.heldstart, 2);
    EXPECT_EQ(f.nowactivity, "characterbox");
    EXPECT_EQ(f.difficult, 1);
    EXPECT_EQ(f.playtick, ticks);  // no play tick, neither of the old game nor of a new one
    during.push_back("held");
  });
  loop->advance(10);  // the last tick, the wait inside it
  ASSERT_EQ(during, std::vector<std::string>{"held"});
  EXPECT_EQ(f.uploadtip.Caption, "Lorrin已记账！");
  EXPECT_FALSE(f.gameoverrunning);
  EXPECT_EQ(slow.sent().size(), 1u);

  // The tick has returned: the game held has started, with the character chosen, and nothing of
  // the reset in it.
  EXPECT_EQ(f.heldstart, 0);
  EXPECT_EQ(f.characterindex, 2);
  EXPECT_EQ(f.nowcharacter, &f.character2);
  EXPECT_EQ(f.playcharacter, 2);
  EXPECT_EQ(f.difficult, 1);
  EXPECT_EQ(f.nowactivity, "Panelbox");
  EXPECT_EQ(f.lives, 3);
  EXPECT_EQ(f.bulletcount, 40);
  // Steps 13 to 27 of the last tick ran on the game that ended, none on the new one.
  EXPECT_EQ(f.playtick, ticks + 1);
  EXPECT_TRUE(f.Timer1.Enabled);  // the Esc's pause went to the old game
  EXPECT_FALSE(f.pauserequest);
  EXPECT_FALSE(f.pause.Visible);
  EXPECT_FALSE(f.quittip.Visible);
  EXPECT_EQ(f.enemymovetick, 0);  // no wander leg drawn yet
  EXPECT_EQ(f.showsheep.Caption, "7");
  EXPECT_EQ(f.nowhpbox.Width, f.totalhpbox.Width / 2);
  auto shown = [](auto& icons) {
    int n = 0;
    for (auto& icon : icons) n += icon.Visible;
    return n;
  };
  EXPECT_EQ(shown(f.i_life), 0);
  EXPECT_EQ(shown(f.i_bomb), 1);

  // Its first tick: all 27 steps on the fresh game.
  loop->advance(10);
  EXPECT_EQ(f.playtick, ticks + 2);
  EXPECT_EQ(f.enemymovetick, 119 - 1);  // a leg of 40 + floor(0.999 * 80) ticks, one taken
  EXPECT_EQ(f.showsheep.Caption, "0");
  EXPECT_EQ(f.nowhpbox.Width, f.totalhpbox.Width);
  EXPECT_EQ(shown(f.i_life), 3);
  EXPECT_EQ(shown(f.i_bomb), 3);

  // A second later it still runs, unpaused.
  loop->advance(1000);
  EXPECT_EQ(f.playtick, ticks + 102);
  EXPECT_TRUE(f.Timer1.Enabled);
  EXPECT_FALSE(f.pause.Visible);
  EXPECT_EQ(f.nowactivity, "Panelbox");
  EXPECT_EQ(slow.sent().size(), 1u);
}

}  // namespace
