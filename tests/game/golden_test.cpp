// A whole game on each rank with each character, from a fixed seed and a scripted key
// sequence, compared with a stored copy of its final state so any change of behaviour shows.
// After a deliberate change, regenerate the copy with
//   QV_GOLDEN_UPDATE=1 build/game_tests --gtest_filter='Golden*'
// and review the difference before committing it.
#include <cstdio>
#include <sstream>

#include "tests/game/fixture.h"
#include "toolkit/keys.h"

namespace {

const std::string goldenFile = std::string(QV_DATA_DIR) + "/../tests/game/golden_game.txt";

// The same draws on every run and machine.
class SeededRandom : public qv::Random {
 public:
  explicit SeededRandom(std::uint64_t seed) : gen_(seed) {}
  void seedFromClock() override {}
  double next() override { return double(gen_() >> 11) * 0x1.0p-53; }

 private:
  std::mt19937_64 gen_;
};

struct Key {
  int tick;
  bool down;
  int code, shift;
};

// Z held from the start; sideways sweeps with a climb toward the boss and back; slow mode in
// the middle of the game; X every 60 ticks, so a card goes whenever one is held.
std::vector<Key> script() {
  using namespace tk;
  const int S = shiftmask::Shift;
  std::vector<Key> keys = {{0, true, vk::Z, 0}, {1, true, vk::Z, 0}, {5, true, vk::Up, 0},
                           {60, false, vk::Up, 0}};
  for (int t = 80; t < 3000; t += 90) {
    int shift = t >= 900 && t < 2100 ? S : 0;
    int side = (t / 90) % 2 ? vk::Left : vk::Right;
    keys.push_back({t, true, side, shift});
    keys.push_back({t + 1, true, vk::Z, shift});  // the interval of the mode just set
    keys.push_back({t + 35, false, side, shift});
    if ((t / 90) % 7 == 3) {
      keys.push_back({t + 20, true, vk::Up, shift});
      keys.push_back({t + 45, false, vk::Up, shift});
    }
    if ((t / 90) % 7 == 6) {
      keys.push_back({t + 20, true, vk::Down, shift});
      keys.push_back({t + 45, false, vk::Down, shift});
    }
  }
  for (int t = 30; t < 3000; t += 60) keys.push_back({t, true, vk::X, 0});  // a card whenever one is held
  std::stable_sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) { return a.tick < b.tick; });
  return keys;
}

std::string num(double v) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.9g", v);
  return buf;
}

std::string finalstate(int rank, int who) {
  Game g;
  SeededRandom seeded(0x51A7u + std::uint64_t(rank * 2 + who));
  g.random = &seeded;
  g.start();
  Form1& f = *g.form;
  g.newgame(rank, who == 1 ? f.character1 : f.character2);
  std::vector<Key> keys = script();
  std::size_t next = 0;
  std::int64_t first = f.playtick;
  for (int t = 0; t < 3000 && f.Timer1.Enabled; ++t) {
    for (; next < keys.size() && keys[next].tick == t; ++next) {
      const Key& k = keys[next];
      if (k.down)
        g.loop->pressKey(k.code, k.shift);
      else
        g.loop->releaseKey(k.code, k.shift);
    }
    g.loop->advance(10);
  }
  int shots = 0, stars = 0, sheepShown = 0;
  for (int k = 1; k <= 64; ++k) shots += f.playershapes[k]->Visible;
  for (int k = 1; k <= 20; ++k) shots += f.star[k].Visible;
  for (int k = 1; k <= 30; ++k) shots += f.grass[k].Visible;
  for (int k = 1; k <= 20; ++k) stars += f.bigstar[k].Visible;
  for (auto& s : f.sheeps) sheepShown += s.Visible;
  std::ostringstream o;
  o << "rank " << rank << " " << (who == 1 ? "Tessaly" : "Vorlane") << ": ticks " << f.playtick - first
    << " ended " << !f.Timer1.Enabled << " score " << f.showscore.Caption
    << " graze " << f.graze << " sheep " << f.sheep << " knockouts " << f.knockouts << " enemymaxhp "
    << f.enemymaxhp << " enemyhp " << f.enemyhp << " stunned " << f.enemystunned << " lives " << f.lives
    << " bombs " << f.bombs << " bombprogress " << f.bombprogress << " nextbomb " << f.nextbomb
    << " boss " << num(f.dulbo.Left) << "," << num(f.dulbo.Top) << " player " << num(f.player.Left) << ","
    << num(f.player.Top) << " gauge " << f.dulbogauge << " shots " << shots << " bigstars " << stars
    << " sheepshown " << sheepShown << "\n";
  return o.str();
}

TEST(Golden, EveryRankWithEveryCharacter) {
  std::string now;
  for (int rank = 0; rank <= 3; ++rank)
    for (int who : {1, 2}) now += finalstate(rank, who);
  if (std::getenv("QV_GOLDEN_UPDATE")) {
    std::ofstream(goldenFile, std::ios::binary) << now;
    GTEST_SKIP() << "stored copy written to " << goldenFile;
  }
  std::ifstream in(goldenFile, std::ios::binary);
  ASSERT_TRUE(in) << goldenFile << " is missing; regenerate it with QV_GOLDEN_UPDATE=1";
  std::stringstream stored;
  stored << in.rdbuf();
  EXPECT_EQ(now, stored.str());
}

}  // namespace
