// The cost of one ReadyState read while a request waits, of a whole loopback GET, of the settings.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>

#include "../tests/platform/loopback.h"
#include "platform/settings.h"
#include "platform/xmlhttp.h"

namespace {

using namespace std::chrono_literals;

// What the game's wait loop pays per pass while the server has not answered yet.
void BM_ReadyStateWhileWaiting(benchmark::State& state) {
  qvtest::SilentServer silent;
  qv::CurlXmlHttp request{3000ms, 3600000ms};
  request.Open("GET", silent.base() + "/index.php?game=kwelp", true);
  request.send();
  for (auto _ : state) {
    if (request.ReadyState() == qv::kCompleted) state.SkipWithError("completed early");
  }
}
BENCHMARK(BM_ReadyStateWhileWaiting);

// Open, send and poll to completion against a loopback server, a new connection each time.
void BM_LoopbackGet(benchmark::State& state) {
  qvtest::AnsweringServer server;
  qv::CurlXmlHttp request{3000ms, 10000ms};
  const std::string url = server.base() + "/index.php?game=kwelp&mode=get&name=%E4%B8%AD&score=298740";
  for (auto _ : state) {
    request.Open("GET", url, true);
    request.send();
    while (request.ReadyState() != qv::kCompleted) {
    }
  }
}
BENCHMARK(BM_LoopbackGet)->Unit(benchmark::kMicrosecond);

void BM_LoadShippedSettings(benchmark::State& state) {
  const auto file = std::filesystem::path(QV_DATA_DIR) / qv::kSettingsFileName;
  for (auto _ : state) benchmark::DoNotOptimize(qv::loadSettingsFile(file));
}
BENCHMARK(BM_LoadShippedSettings)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
