// Measures the real-time loop in a real window (run it under a display, e.g. xvfb-run -a):
// how many ticks a 10 ms timer delivers each second, and how much of a core an idle window
// with a 50 ms timer uses, and one that moves 60 circles every 10 ms.
// Usage: bench_timer_rate [SECONDS]   (default 10 for each measurement)

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "cpu_time.h"
#include "toolkit/app.h"
#include "toolkit/sdl/sdl_loop.h"

namespace {

// A window like a game screen: a few labels and shapes, and one timer.
struct Bench : tk::Window {
  tk::Timer timer{"timer"};
  std::deque<tk::Label> labels;
  std::deque<tk::Shape> shapes;
  Bench(const std::string& caption, int interval, int circles) {
    Caption = caption;
    Width = 9100, Height = 7800;
    for (int i = 0; i < 6; ++i) {
      auto& l = labels.emplace_back("label", i);
      l.Caption = i % 2 ? "Start" : "适合STG新手";
      l.BackStyle = tk::Label::Transparent;
      l.font.Size = 12, l.font.Bold = true;
      l.Move(6960, float(4440 + 240 * i), 1815, 375);
      add(l);
    }
    for (int i = 0; i < circles; ++i) {
      auto& s = shapes.emplace_back("bullet", i);
      s.Style = tk::Shape::Circle;
      s.FillStyle = tk::Shape::FillSolid;
      s.FillColor = tk::rgb(255, 0, 0);
      s.Move(float(200 + (i % 12) * 500), float(200 + (i / 12) * 1300), 220, 220);
      add(s);
    }
    timer.Interval = interval;
    addTimer(timer);
  }
};

struct Result {
  long ticks = 0;
  std::vector<int> perSecond;
  double wall = 0, cpu = 0;
};

// Runs the window for `seconds` after a half-second settling time, counting its ticks.
Result measure(Bench& w, int seconds, const std::function<void()>& work) {
  tk::sdl::SdlLoop loop(w);
  Result r;
  std::int64_t start = -1;
  double cpu0 = 0;
  w.timer.onTimer = [&] {
    std::int64_t now = loop.nowMs();
    if (now < 500) return;
    if (start < 0) {
      start = now, cpu0 = cpuSeconds();
      r.perSecond.assign(std::size_t(seconds), 0);
    }
    std::int64_t t = now - start;
    if (t >= seconds * 1000LL) {
      r.wall = double(t) / 1000.0;
      r.cpu = cpuSeconds() - cpu0;
      tk::endNow(0);
    }
    ++r.ticks;
    ++r.perSecond[std::size_t(t / 1000)];
    if (work) work();
  };
  try {
    loop.run();
  } catch (const tk::EndProgram&) {
  }
  return r;
}

}  // namespace

int main(int argc, char** argv) {
  int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
  try {
    {
      Bench w("qv timer rate", 10, 0);
      Result r = measure(w, seconds, nullptr);
      auto [lo, hi] = std::minmax_element(r.perSecond.begin(), r.perSecond.end());
      std::printf("10 ms timer: %ld ticks in %.3f s = %.2f a second (each second %d to %d); CPU %.2f %% of a core\n",
                  r.ticks, r.wall, double(r.ticks) / r.wall, *lo, *hi, 100.0 * r.cpu / r.wall);
    }
    {
      Bench w("qv idle", 50, 0);
      Result r = measure(w, seconds, nullptr);
      std::printf("idle window, 50 ms timer: %ld ticks in %.3f s; CPU %.2f %% of a core\n", r.ticks, r.wall,
                  100.0 * r.cpu / r.wall);
    }
    {
      Bench w("qv busy", 10, 60);
      int n = 0;
      Result r = measure(w, seconds, [&] {
        ++n;
        for (auto& s : w.shapes) s.Top += n % 100 < 50 ? 15.0f : -15.0f;
      });
      std::printf("60 circles moved every 10 ms: %ld ticks in %.3f s; CPU %.2f %% of a core\n", r.ticks, r.wall,
                  100.0 * r.cpu / r.wall);
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "bench_timer_rate: %s\n", e.what());
    return 1;
  }
  return 0;
}
