// The whole play tick with the fight at its fullest: "Lunatic", 60 bullets, 64 homing shots,
// 32 sheep and 20 big stars live, and the circle card running.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>

#include "digest/md5.h"
#include "game/form1.h"
#include "tests/game/program_folder.h"
#include "toolkit/headless/virtual_loop.h"

namespace {

// Ticks run on one set-up: the scene stays full for that long (nothing reaches the boss, the
// field's edge or the growing circle), so every tick measured has the whole load.
constexpr int TicksPerScene = 20;

// Everything live, placed so that it stays live for TicksPerScene ticks.
void fullscene(Form1& f) {
  f.dulbo.Move(2520, 720, 765, 990);
  f.enemyhp = f.enemymaxhp = 390;
  f.enemystunned = false;
  f.enemymovetick = 0;
  f.dulbogauge = 0;
  f.dulboattack = false;
  f.lives = 3;
  f.invincible = 0;
  f.hitpending = false;
  for (int k = 1; k <= 60; ++k) {  // the upper field, clear of the sprite and the circle
    tk::Shape& s = *f.enemyshapes[k];
    s.Visible = true;
    s.Move(95.0f * float(k), 300.0f + 40.0f * float(k), 220, 220);
    if (!f.enemydanmaku[k]) f.enemydanmaku[k] = std::make_unique<danmaku>();
    f.enemydanmaku[k]->xspeed(k % 2 ? 0.5 : -0.5);
    f.enemydanmaku[k]->yspeed(0.25);
  }
  for (int k = 1; k <= 64; ++k) {  // homing shots far below the boss
    tk::Shape& s = *f.playershapes[k];
    s.Visible = true;
    s.Move(90.0f * float(k), 4600.0f + 10.0f * float(k % 8), 120, 160);
    s.Style = tk::Shape::Circle;
    s.FillColor = 0xFFFFFF;
    s.BorderColor = 0;
    if (!f.playerdanmaku[k]) f.playerdanmaku[k] = std::make_unique<danmaku>();
  }
  for (std::size_t k = 0; k < f.sheeps.size(); ++k) {
    f.sheeps[k].Visible = true;
    f.sheeps[k].Move(300.0f + 180.0f * float(k), 3300.0f + 10.0f * float(k % 5));
    f.sheeps[k].Tag = k % 2 ? "0.75" : "-0.75";
  }
  for (int k = 1; k <= 20; ++k) {  // stars of an earlier card, crawling up the bottom
    f.bigstar[k].Visible = true;
    f.bigstar[k].Move(270.0f * float(k), 6400, 720, 720);
    f.bigstarxspeed[k] = 0;
    f.bigstaryspeed[k] = -1;
  }
  f.bombrequest = true;  // the circle starts in the first tick and runs through the scene
  f.bombtime = 0;
}

void BM_FightTickLunatic(benchmark::State& state) {
  qv::ClockRandom rnd;
  qv::md5 digest;
  qv::SystemClock clock;
  Form1 form(FormServices{freshProgramFolder("bench"), &rnd, nullptr, &clock, &digest, nullptr, {}});
  tk::VirtualLoop loop(form);
  loop.start();
  form.difficult = 3;
  form.characterindex = form.playcharacter = 1;
  form.nowcharacter = &form.character1;
  form.gamestart();
  for (auto _ : state) {
    state.PauseTiming();
    fullscene(form);
    state.ResumeTiming();
    for (int t = 0; t < TicksPerScene; ++t) form.Timer1_Timer();
    benchmark::DoNotOptimize(form.enemyhp);
  }
  // Each shot, sheep, star and bullet must still be live at the scene's end.
  int live = 0;
  for (int k = 1; k <= 60; ++k) live += form.enemyshapes[k]->Visible;
  for (int k = 1; k <= 64; ++k) live += form.playershapes[k]->Visible;
  for (auto& s : form.sheeps) live += s.Visible;
  for (int k = 1; k <= 20; ++k) live += form.bigstar[k].Visible;
  state.counters["live_at_end"] = live;
  state.counters["per_tick"] = benchmark::Counter(double(state.iterations()) * TicksPerScene,
                                                  benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
// The least of the runs too: on a busy machine it is the steadiest figure.
BENCHMARK(BM_FightTickLunatic)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true)
    ->ComputeStatistics("min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); });

}  // namespace

BENCHMARK_MAIN();
