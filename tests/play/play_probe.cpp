// The real game window with a game started and the play state printed as it changes, for the
// key test under Xvfb. Usage: qv_play_probe PROGRAM_FOLDER
#include <cstdio>
#include <string>

#include "tests/play/real_game.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: qv_play_probe PROGRAM_FOLDER\n");
    return 2;
  }
  try {
    RealGame game(argv[1], 0, 1);
    Form1& f = *game.form;
    tk::Timer probe{"probe"};
    probe.Interval = 20;
    probe.Enabled = false;
    std::string last;
    probe.onTimer = [&] {
      char line[512];
      std::snprintf(line, sizeof line,
                    "state screen=%s ticking=%d paused=%d left=%.1f top=%.1f mode=%s rate=%.2f hitbox=%d "
                    "interval=%lld bombs=%lld request=%d speeds=%lld,%lld,%lld,%lld tick=%lld",
                    f.nowactivity.c_str(), int(f.Timer1.Enabled), int(f.pause.Visible),
                    double(f.playercover.Left), double(f.playercover.Top),
                    f.movemode.empty() ? "-" : f.movemode.c_str(), f.speedrate, int(f.player.Visible),
                    (long long)f.shootinterval, (long long)f.bombs, int(f.bombrequest), (long long)f.leftspeed,
                    (long long)f.upspeed, (long long)f.rightspeed, (long long)f.downspeed,
                    (long long)f.playtick);
      if (line != last) {
        std::printf("%s\n", line);
        std::fflush(stdout);
        last = line;
      }
    };
    f.addTimer(probe);
    game.started = [&] { probe.Enabled = true; };
    return game.run();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "qv_play_probe: %s\n", e.what());
    return 1;
  }
}
