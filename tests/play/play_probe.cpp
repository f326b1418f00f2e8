// The real game window with a game started and the play state printed, for the key test under
// Xvfb: a "state" line whenever the state changes (sampled every 20 ms), and around every key
// event a "keyin" line just before the game's handler and a "keyout" line just after it. No
// play tick runs between those two, so what a key did is read there, whatever the boss's
// bullets do meanwhile (a hit shows the hit box, a graze may earn a card).
// Usage: qv_play_probe PROGRAM_FOLDER
#include <cstdio>
#include <string>

#include "tests/play/real_game.h"

namespace {

std::string stateof(const Form1& f) {
  char line[512];
  std::snprintf(line, sizeof line,
                "screen=%s ticking=%d paused=%d left=%.1f top=%.1f mode=%s rate=%.2f hitbox=%d "
                "interval=%lld bombs=%lld request=%d speeds=%lld,%lld,%lld,%lld tick=%lld",
                f.nowactivity.c_str(), int(f.Timer1.Enabled), int(f.pause.Visible), double(f.playercover.Left),
                double(f.playercover.Top), f.movemode.empty() ? "-" : f.movemode.c_str(), f.speedrate,
                int(f.player.Visible), (long long)f.shootinterval, (long long)f.bombs, int(f.bombrequest),
                (long long)f.leftspeed, (long long)f.upspeed, (long long)f.rightspeed, (long long)f.downspeed,
                (long long)f.playtick);
  return line;
}

void print(const std::string& line) {
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

struct WatchedForm : Form1 {
  using Form1::Form1;
  void KeyDown(int KeyCode, int Shift) override {
    around("down", KeyCode, Shift);
    Form1::KeyDown(KeyCode, Shift);
    around("down", KeyCode, Shift, "keyout");
  }
  void KeyUp(int KeyCode, int Shift) override {
    around("up", KeyCode, Shift);
    Form1::KeyUp(KeyCode, Shift);
    around("up", KeyCode, Shift, "keyout");
  }
  void around(const char* how, int code, int shift, const char* tag = "keyin") {
    print(std::string(tag) + " key=" + how + ":" + std::to_string(code) + " shift=" + std::to_string(shift) + " " +
          stateof(*this));
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: qv_play_probe PROGRAM_FOLDER\n");
    return 2;
  }
  try {
    RealGame<WatchedForm> game(argv[1], 0, 1);
    Form1& f = *game.form;
    tk::Timer probe{"probe"};
    probe.Interval = 20;
    probe.Enabled = false;
    std::string last;
    probe.onTimer = [&] {
      std::string line = "state " + stateof(f);
      if (line != last) print(line);
      last = line;
    };
    f.addTimer(probe);
    game.started = [&] { probe.Enabled = true; };
    return game.run();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "qv_play_probe: %s\n", e.what());
    return 1;
  }
}
