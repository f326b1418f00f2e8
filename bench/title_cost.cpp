// Measures what the title screen costs: the real game window on the SDL loop, left on the
// title screen, as a share of one core (user + system time of the whole process, audio thread
// included), once silent and once with its music playing into SDL's disk audio driver.
// Needs a display: xvfb-run -a bench_title_cost [SECONDS [silent|music]]   (default 20 s, both)
#include <sys/wait.h>
#include <unistd.h>

#include <SDL2/SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include "cpu_time.h"
#include "digest/md5.h"
#include "game/form1.h"
#include "platform/mci.h"
#include "platform/xmlhttp.h"
#include "tests/game/program_folder.h"
#include "toolkit/app.h"
#include "toolkit/sdl/sdl_loop.h"

namespace {

double wallSeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Runs the game for the splash and `seconds` on the title screen; the share of a core spent
// on the title screen alone.
double measure(bool music, double seconds) {
  FormServices services;
  services.programFolder = freshProgramFolder("bench");
  qv::md5 digest;
  qv::RecordingXmlHttp http;
  qv::ClockRandom random;
  qv::SystemClock clock;
  qv::RecordingMci silence;
  std::unique_ptr<qv::SdlMci> sound;
  if (music) sound = std::make_unique<qv::SdlMci>(services.programFolder);
  services.random = &random;
  services.mci = music ? static_cast<qv::Mci*>(sound.get()) : &silence;
  services.clock = &clock;
  services.digest = &digest;
  services.http = &http;

  double cpu0 = 0, wall0 = 0, cpu1 = 0, wall1 = 0;
  std::thread stopper([&] {
    std::this_thread::sleep_for(std::chrono::seconds(5));  // past the splash
    cpu0 = cpuSeconds(), wall0 = wallSeconds();
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    cpu1 = cpuSeconds(), wall1 = wallSeconds();
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
  });
  try {
    Form1 form(std::move(services));
    tk::sdl::SdlLoop loop(form);
    loop.run();
  } catch (const tk::EndProgram&) {
  }
  stopper.join();
  return (cpu1 - cpu0) / (wall1 - wall0);
}

}  // namespace

int main(int argc, char** argv) {
  double seconds = argc > 1 ? std::atof(argv[1]) : 20;
  if (!std::getenv("DISPLAY")) {
    std::fprintf(stderr, "needs a display: xvfb-run -a %s [SECONDS]\n", argv[0]);
    return 2;
  }
  std::printf("title screen, %.0f s each, share of one core:\n", seconds);
  std::string only = argc > 2 ? argv[2] : "";
  for (bool music : {false, true}) {
    if (!only.empty() && only != (music ? "music" : "silent")) continue;
    // Each run in a process of its own, so that neither inherits the other's threads or caches.
    std::fflush(stdout);  // or the child prints what is buffered again
    int fd[2];
    if (pipe(fd) != 0) return 1;
    pid_t child = fork();
    if (child == 0) {
      close(fd[0]);
      if (music) {
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
      } else {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
      }
      double share = measure(music, seconds);
      if (write(fd[1], &share, sizeof share) != sizeof share) _exit(1);
      _exit(0);
    }
    close(fd[1]);
    double share = -1;
    bool got = read(fd[0], &share, sizeof share) == sizeof share;
    close(fd[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (!got) {
      std::printf("  %-28s failed\n", music ? "with music (disk driver)" : "silent");
      continue;
    }
    std::printf("  %-28s %5.2f %%\n", music ? "with music (disk driver)" : "silent", 100 * share);
  }
  return 0;
}
