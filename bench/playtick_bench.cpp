// One play tick on the hardest rank with every bullet slot live and the hit box in the field.
#include <benchmark/benchmark.h>

#include "game/form1.h"
#include "toolkit/headless/virtual_loop.h"

namespace {

void BM_PlayTickLunatic(benchmark::State& state) {
  qv::ClockRandom rnd;
  Form1 form(FormServices{QV_DATA_DIR, &rnd, nullptr, nullptr, nullptr, nullptr, {}});
  tk::VirtualLoop loop(form);
  loop.start();
  form.difficult = 3;
  form.nowcharacter = &form.character1;
  form.bulletcount = 60;
  form.fireinterval = 2;
  form.nextbomb = 23;
  form.player.Visible = true;
  for (int k = 1; k <= 60; ++k) {
    tk::Shape& s = *form.enemyshapes[k];
    s.Visible = true;
    s.Move(100.0f * float(k), 50.0f * float(k), 220, 220);
    form.enemydanmaku[k] = std::make_unique<danmaku>();
    form.enemydanmaku[k]->xspeed(k % 2 ? 0.5 : -0.5);
    form.enemydanmaku[k]->yspeed(0.25);
  }
  for (auto _ : state) {
    form.Timer1_Timer();
    benchmark::DoNotOptimize(form.graze);
  }
}
BENCHMARK(BM_PlayTickLunatic);

}  // namespace

BENCHMARK_MAIN();
