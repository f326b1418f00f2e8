// One play tick on the hardest rank with every bullet slot live and an arrow held.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "digest/md5.h"
#include "game/form1.h"
#include "toolkit/headless/virtual_loop.h"
#include "toolkit/keys.h"

namespace {

// A program folder of the benchmark's own: the shipped data with a player name set.
std::string programFolder() {
  namespace fs = std::filesystem;
  static const fs::path dir = [] {
    fs::path d = fs::temp_directory_path() / ("qv_bench_" + std::to_string(::getpid()));
    fs::remove_all(d);
    fs::copy(QV_DATA_DIR, d, fs::copy_options::recursive);
    std::ofstream(d / "NAME.DAT", std::ios::binary) << "bench\r\n";
    std::atexit([] { std::error_code ec; fs::remove_all(fs::temp_directory_path() / ("qv_bench_" + std::to_string(::getpid())), ec); });
    return d;
  }();
  return dir.string();
}

// A game on "Lunatic" started as the character screen starts one, every bullet slot live and
// Right held; the median of repeated runs is the figure.
void BM_PlayTickLunatic(benchmark::State& state) {
  qv::ClockRandom rnd;
  qv::SystemClock clock;
  qv::md5 digest;
  Form1 form(FormServices{programFolder(), &rnd, nullptr, &clock, &digest, nullptr, {}});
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
