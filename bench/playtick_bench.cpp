// One play tick on the hardest rank with every bullet slot live and an arrow held.
#include <benchmark/benchmark.h>

#include <string>

#include "digest/md5.h"
#include "game/form1.h"
#include "tests/game/program_folder.h"
#include "toolkit/headless/virtual_loop.h"
#include "toolkit/keys.h"

namespace {

// A game on "Lunatic" started as the character screen starts one, every bullet slot live and
// Right held; the median of repeated runs is the figure.
void BM_PlayTickLunatic(benchmark::State& state) {
  qv::ClockRandom rnd;
  qv::SystemClock clock;
  qv::md5 digest;
  Form1 form(FormServices{freshProgramFolder("bench"), &rnd, nullptr, &clock, &digest, nullptr, {}});
  tk::VirtualLoop loop(form);
  loop.start();
  form.difficult = 3;
  form.characterindex = form.playcharacter = 1;
  form.nowcharacter = &form.character1;
  form.showactivity(form.Panelbox);
  form.gamestart();
  form.invincible = std::int64_t(1) << 60;  // hits still open windows, but nobody dies
  for (int k = 1; k <= form.bulletcount; ++k) {
    tk::Shape& s = *form.enemyshapes[k];
    s.Visible = true;
    s.Move(100.0f * float(k), 50.0f * float(k), 220, 220);
    form.enemydanmaku[k] = std::make_unique<danmaku>();
    form.enemydanmaku[k]->xspeed(k % 2 ? 0.5 : -0.5);
    form.enemydanmaku[k]->yspeed(0.25);
  }
  form.KeyDown(tk::vk::Right, 0);
  for (auto _ : state) {
    form.Timer1_Timer();
    if (form.rightspeed == 0) {  // stopped at the edge: back to the start, Right again
      form.startplace();
      form.KeyDown(tk::vk::Right, 0);
    }
    benchmark::DoNotOptimize(form.graze);
  }
}
BENCHMARK(BM_PlayTickLunatic)->Repetitions(9)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
