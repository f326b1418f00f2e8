// Measures the end of a game in the real window (run it under a display, e.g. xvfb-run -a):
// the share of a core the process uses while the score upload waits on a server that never
// answers (until the request's total time-out), and the time from the end of a game to its
// record line being on disk, over games whose upload ends at once.
// Usage: bench_gameover [SECONDS] [GAMES] [FOLDER]
//   SECONDS  the total time-out of the waiting upload (default 10, the shipped setting)
//   GAMES    games ended for the record timing (default 50)
//   FOLDER   where the program folder is made (default: the working folder), so the record
//            file lies on the disk being measured
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "cpu_time.h"
#include "digest/md5.h"
#include "game/form1.h"
#include "platform/mci.h"
#include "platform/xmlhttp.h"
#include "tests/platform/loopback.h"
#include "toolkit/app.h"
#include "toolkit/sdl/sdl_loop.h"

namespace {

namespace fs = std::filesystem;

double nowSeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The real request object, with the moments of its calls noted.
struct Timed final : qv::XmlHttp {
  qv::XmlHttp* real = nullptr;
  double openedAt = 0, sentAt = 0, sentCpu = 0, doneAt = 0, doneCpu = 0;
  long reads = 0;
  void Open(const std::string& m, const std::string& url, bool async) override {
    openedAt = nowSeconds();
    real->Open(m, url, async);
  }
  void send() override {
    real->send();
    sentAt = nowSeconds(), sentCpu = cpuSeconds(), reads = 0;
  }
  int ReadyState() override {
    int state = real->ReadyState();
    ++reads;
    if (state == qv::kCompleted) doneAt = nowSeconds(), doneCpu = cpuSeconds();
    return state;
  }
};

std::uint16_t portOf(const std::string& base) { return std::uint16_t(std::stoi(base.substr(base.rfind(':') + 1))); }

}  // namespace

int main(int argc, char** argv) {
  int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
  int games = argc > 2 ? std::max(1, std::atoi(argv[2])) : 50;
  fs::path base = argc > 3 ? fs::path(argv[3]) : fs::current_path();
  fs::path folder = base / ("gameover_bench_" + std::to_string(::getpid()));
  try {
    fs::copy(QV_DATA_DIR, folder, fs::copy_options::recursive);
    std::ofstream(folder / "NAME.DAT", std::ios::binary) << "bench\r\n";

    qvtest::SilentServer silent;
    qv::CurlXmlHttp waiting(std::chrono::milliseconds(3000), std::chrono::milliseconds(seconds * 1000));
    qv::RecordingXmlHttp quick;  // completes at once: only the record line is timed
    Timed http;
    qv::ClockRandom random;
    qv::SystemClock clock;
    qv::RecordingMci music;
    qv::md5 digest;
    FormServices s;
    s.programFolder = folder.string();
    s.settings.scoreHost = "127.0.0.1";
    s.settings.scorePort = portOf(silent.base());
    s.random = &random, s.mci = &music, s.clock = &clock, s.digest = &digest, s.http = &http;
    Form1 form(std::move(s));

    // Once the title is shown: one game lost to the waiting server, then the timed games.
    tk::Timer driver("driver");
    driver.Interval = 100;
    driver.Enabled = true;
    int played = 0;
    std::vector<double> toDisk;
    double share = 0, waited = 0;
    long reads = 0;
    driver.onTimer = [&] {
      if (form.nowactivity != "Mainbox" && form.nowactivity != "gameoverbox") return;
      bool first = played == 0;
      http.real = first ? static_cast<qv::XmlHttp*>(&waiting) : &quick;
      form.difficult = 1;
      form.characterindex = 1;
      form.choosecharacter();
      form.graze = 120, form.sheep = 7, form.knockouts = 2;
      form.Timer1.Enabled = false;  // the quit from the pause
      double end = nowSeconds();
      form.gameoversequence();
      if (first) {
        waited = http.doneAt - http.sentAt;
        share = (http.doneCpu - http.sentCpu) / waited;
        reads = http.reads;
      } else {
        toDisk.push_back(http.openedAt - end);
      }
      if (++played > games) tk::endNow(0);
    };
    form.addTimer(driver);
    tk::sdl::SdlLoop loop(form);
    try {
      loop.run();
    } catch (const tk::EndProgram&) {
    }

    std::sort(toDisk.begin(), toDisk.end());
    auto at = [&](double q) { return 1000 * toDisk[std::min(toDisk.size() - 1, std::size_t(q * double(toDisk.size())))]; };
    std::printf("upload wait on a server that never answers: %.2f s, %ld passes, CPU %.2f %% of a core (goal under 5 %%)\n",
                waited, reads, 100 * share);
    std::printf("end of a game to its record line on disk (written and fsync'd) in %s, %zu games: "
                "median %.3f ms, 90th percentile %.3f ms, longest %.3f ms\n",
                folder.parent_path().c_str(), toDisk.size(), at(0.5), at(0.9), 1000 * toDisk.back());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "bench_gameover: %s\n", e.what());
    fs::remove_all(folder);
    return 1;
  }
  fs::remove_all(folder);
  return 0;
}
