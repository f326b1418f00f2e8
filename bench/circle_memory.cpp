// The resident memory of a game drawn frame by frame with the real painter: five of Tessaly's
// growing circle cards in a row against the same play with no card, each in a process of its
// own, taken as the fifth card ends and again three seconds later.
#include <sys/wait.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <random>

#include "digest/md5.h"
#include "game/form1.h"
#include "platform/mci.h"
#include "platform/xmlhttp.h"
#include "tests/game/program_folder.h"
#include "toolkit/headless/virtual_loop.h"
#include "toolkit/keys.h"
#include "toolkit/sdl/capture.h"

namespace {

double residentMB() {
  long pages = 0, resident = 0;
  std::ifstream("/proc/self/statm") >> pages >> resident;
  return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// The same draws in both runs, whatever the clock says.
struct SeededRandom final : qv::Random {
  void seedFromClock() override {}
  double next() override { return double(gen() >> 11) * 0x1.0p-53; }
  std::mt19937_64 gen{20240611};
};

// Plays on "Normal" as Tessaly, the player swinging left and right, drawn at 60 frames a
// second as the window draws them (only what changed); casts `cards` circle cards back to back
// after two seconds. The resident memory as the last card ends and three seconds after.
std::array<double, 2> play(const std::string& folder, int cards) {
  SeededRandom rnd;
  qv::RecordingMci music;
  qv::SystemClock clock;
  qv::md5 digest;
  qv::RecordingXmlHttp http;
  Form1 f(FormServices{folder, &rnd, &music, &clock, &digest, &http, {}});
  tk::VirtualLoop loop(f);
  loop.start();
  while (f.Timer4.Enabled) loop.advance(100);  // the splash
  f.difficult = 1;
  f.characterindex = f.playcharacter = 1;
  f.nowcharacter = &f.character1;
  f.showactivity(f.Panelbox);
  f.gamestart();
  f.invincible = 1'000'000'000;
  tk::sdl::Offscreen off;
  off.draw(f);

  std::array<double, 2> rss{};
  int cast = 0, frame = 0, end = -1;
  std::int64_t ms = 0;
  int arrow = tk::vk::Left;
  loop.pressKey(arrow);
  for (; end < 0 || frame < end; ++frame) {
    if (frame % 90 == 0) {  // the other way every second and a half
      loop.releaseKey(arrow);
      arrow = arrow == tk::vk::Left ? tk::vk::Right : tk::vk::Left;
      loop.pressKey(arrow);
    }
    if (frame >= 120 && cast < cards && f.bombtime == 0 && !f.bombrequest) {
      f.bombs = 4;
      loop.pressKey(tk::vk::X);
      loop.releaseKey(tk::vk::X);
      ++cast;
    }
    std::int64_t next = (frame + 1) * 1000 / 60;
    loop.advance(next - ms);
    ms = next;
    off.draw(f, true);
    // The last card over (or, with none, as long as five would take): then three seconds.
    if (end < 0 && frame >= 120 && cast == cards && f.bombtime == 0 && !f.bombrequest &&
        (cards > 0 || frame >= 120 + 5 * 30)) {
      rss[0] = residentMB();
      end = frame + 180;
    }
  }
  rss[1] = residentMB();
  return rss;
}

// Runs play() in a child process, so that neither run inherits the other's heap.
std::array<double, 2> measured(const std::string& folder, int cards) {
  std::array<double, 2> rss{-1, -1};
  int fd[2];
  if (pipe(fd) != 0) return rss;
  pid_t child = fork();
  if (child == 0) {
    close(fd[0]);
    auto got = play(folder, cards);
    _exit(write(fd[1], got.data(), sizeof got) == sizeof got ? 0 : 1);
  }
  close(fd[1]);
  if (read(fd[0], rss.data(), sizeof rss) != sizeof rss) rss = {-1, -1};
  close(fd[0]);
  int status = 0;
  waitpid(child, &status, 0);
  return rss;
}

void BM_CircleCardsMemory(benchmark::State& state) {
  // Made here: a child ends with _exit and removes nothing.
  const std::string plainFolder = freshProgramFolder("bench"), cardsFolder = freshProgramFolder("bench");
  std::array<double, 2> plain{}, cards{};
  for (auto _ : state) {
    plain = measured(plainFolder, 0);
    cards = measured(cardsFolder, 5);
  }
  if (plain[0] < 0 || cards[0] < 0) state.SkipWithError("a measuring process failed");
  state.counters["plain_MB"] = plain[0];
  state.counters["cards_MB"] = cards[0];
  state.counters["over_plain_MB"] = cards[0] - plain[0];
  state.counters["later_plain_MB"] = plain[1];
  state.counters["later_cards_MB"] = cards[1];
  state.counters["later_over_MB"] = cards[1] - plain[1];
}
BENCHMARK(BM_CircleCardsMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
