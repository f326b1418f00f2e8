// Measures a running game in the real window (run it under a display, e.g. xvfb-run -a): what
// the frame-rate label shows at each of its updates over 10 s, the ticks actually run, the
// longest wait between two ticks and the share of a core the process used.
// Usage: bench_play_rate PROGRAM_FOLDER [SECONDS] [fight]
// The folder is a program folder with a player name set (the build folder has none). With
// "fight" the player also holds Z and casts a spell card whenever none runs, so shots, cards,
// the boss's knock-outs and sheep are all on screen.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "cpu_time.h"
#include "tests/play/real_game.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: bench_play_rate PROGRAM_FOLDER [SECONDS] [fight]\n");
    return 2;
  }
  int seconds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 10;
  const bool fight = argc > 3 && std::string(argv[3]) == "fight";
  try {
    RealGame game(argv[1], 3, 1);  // Lunatic: the most bullets
    Form1& f = *game.form;
    std::vector<std::string> shown;
    std::int64_t ticks0 = 0, ms0 = 0, last = 0, longest = 0;
    double cpu0 = 0;
    game.started = [&] {
      f.leftspeed = 40;  // an arrow held: the player moves until the left edge stops it
      if (fight) f.downhandle(90, 0);  // Z held
      auto tick = f.Timer1.onTimer;
      f.Timer1.onTimer = [&, tick] {
        std::int64_t now = game.nowMs();
        if (last) longest = std::max(longest, now - last);
        last = now;
        if (fight && f.bombtime == 0) {
          f.bombs = 4;
          f.downhandle(88, 0);  // X: a spell card
        }
        tick();
        if (f.fpsframes != 1) return;  // the label was set in this tick
        if (shown.empty() && ms0 == 0) {  // the first update only starts the count
          ticks0 = f.playtick, ms0 = now, cpu0 = cpuSeconds(), longest = 0;
          return;
        }
        shown.push_back(f.showfps.Caption);
        if (int(shown.size()) < seconds) return;
        double wall = double(now - ms0) / 1000.0;
        double cpu = cpuSeconds() - cpu0;
        std::printf("showfps each second:");
        for (auto& s : shown) std::printf(" %s", s.c_str());
        std::printf("\nplay ticks: %lld in %.3f s = %.2f a second; longest wait between ticks %lld ms; "
                    "CPU %.2f %% of a core\n",
                    (long long)(f.playtick - ticks0), wall, double(f.playtick - ticks0) / wall, (long long)longest,
                    100.0 * cpu / wall);
        std::fflush(stdout);
        tk::endNow(0);
      };
    };
    return game.run();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "bench_play_rate: %s\n", e.what());
    return 1;
  }
}
