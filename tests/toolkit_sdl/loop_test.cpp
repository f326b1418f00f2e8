// The real-time loop on SDL's dummy video driver: start-up order, keys, timers, closing, ending
// at once, message boxes and a missing display. Nothing here asserts on time.
#include <SDL2/SDL.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <unistd.h>

#include "toolkit/app.h"
#include "toolkit/sdl/sdl_loop.h"
#include "toolkit/signals.h"

namespace {

// A window that records its events and runs a script from its Load and its timer.
struct Probe : tk::Window {
  std::vector<std::string> log;
  std::function<void()> onLoad;
  tk::Timer tick{"tick"};
  Probe() {
    Caption = "probe 预览";
    addTimer(tick);
    tick.Interval = 5;
    tick.Enabled = false;
  }
  void Load() override {
    log.push_back(shown() ? "Load, shown" : "Load, hidden");
    if (onLoad) onLoad();
  }
  void Unload() override { log.push_back("Unload"); }
  void KeyDown(int k, int s) override { log.push_back("KeyDown " + std::to_string(k) + " " + std::to_string(s)); }
  void KeyUp(int k, int s) override { log.push_back("KeyUp " + std::to_string(k) + " " + std::to_string(s)); }
  // SDL numbers windows from 1 as they are made.
  static SDL_Window* sdlWindow() {
    for (Uint32 id = 1; id < 16; ++id)
      if (SDL_Window* w = SDL_GetWindowFromID(id)) return w;
    return nullptr;
  }
  static bool shown() {
    SDL_Window* w = sdlWindow();
    return w && (SDL_GetWindowFlags(w) & SDL_WINDOW_SHOWN);
  }
};

void push(Uint32 type, SDL_Keycode key, Uint16 mod, bool repeat = false) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.sym = key;
  e.key.keysym.scancode = SDL_GetScancodeFromKey(key);
  e.key.keysym.mod = mod;
  e.key.repeat = repeat;
  e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
  SDL_PushEvent(&e);
}

void pushQuit() {
  SDL_Event e{};
  e.type = SDL_QUIT;
  SDL_PushEvent(&e);
}

struct Loop : ::testing::Test {
  void SetUp() override {
    // No box may pop up on a desktop the test happens to run on.
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    setenv("SDL_VIDEODRIVER", "dummy", 1);
  }
};

TEST_F(Loop, LoadRunsHiddenThenTheWindowShowsAtItsSizeAndClosingRaisesUnload) {
  Probe w;
  w.Width = 9100, w.Height = 7800;  // client 8980 x 7335 twips
  tk::sdl::SdlLoop loop(w);
  w.onLoad = [&] { w.tick.Enabled = true; };
  int ticks = 0;
  w.tick.onTimer = [&] {
    if (++ticks == 1) {
      SDL_Window* s = Probe::sdlWindow();
      ASSERT_NE(s, nullptr);
      int cw = 0, ch = 0;
      SDL_GetWindowSize(s, &cw, &ch);
      w.log.push_back(std::string(SDL_GetWindowTitle(s)) + " " + std::to_string(cw) + "x" + std::to_string(ch));
      EXPECT_TRUE(SDL_GetWindowFlags(s) & SDL_WINDOW_SHOWN);
      EXPECT_FALSE(SDL_GetWindowFlags(s) & SDL_WINDOW_RESIZABLE);
    }
    if (ticks == 3) pushQuit();
  };
  loop.run();
  EXPECT_EQ(w.log, (std::vector<std::string>{"Load, hidden", "probe 预览 599x489", "Unload"}));
  EXPECT_EQ(ticks, 3);
}

TEST_F(Loop, KeysArriveWithTheShiftMaskAndRepeatsAsKeyDowns) {
  Probe w;
  tk::sdl::SdlLoop loop(w);
  w.onLoad = [&] { w.tick.Enabled = true; };
  w.tick.onTimer = [&] {
    w.tick.Enabled = false;
    push(SDL_KEYDOWN, SDLK_LSHIFT, KMOD_LSHIFT);
    push(SDL_KEYDOWN, SDLK_z, KMOD_LSHIFT);
    push(SDL_KEYDOWN, SDLK_z, KMOD_LSHIFT, true);
    push(SDL_KEYUP, SDLK_z, KMOD_LSHIFT);
    push(SDL_KEYUP, SDLK_LSHIFT, KMOD_NONE);
    push(SDL_KEYDOWN, SDLK_VOLUMEUP, KMOD_NONE);  // no code for it: not delivered
    push(SDL_KEYDOWN, SDLK_ESCAPE, KMOD_LCTRL | KMOD_LALT);
    pushQuit();
  };
  loop.run();
  EXPECT_EQ(w.log, (std::vector<std::string>{"Load, hidden", "KeyDown 16 1", "KeyDown 90 1", "KeyDown 90 1",
                                             "KeyUp 90 1", "KeyUp 16 0", "KeyDown 27 6", "Unload"}));
}

TEST_F(Loop, EndingAtOnceLeavesRunUntouchedWithoutUnload) {
  {
    Probe w;
    tk::sdl::SdlLoop loop(w);
    w.onLoad = [] { tk::endNow(0); };
    EXPECT_THROW(loop.run(), tk::EndProgram);
    EXPECT_EQ(w.log, (std::vector<std::string>{"Load, hidden"}));
  }
  {
    Probe w;
    tk::sdl::SdlLoop loop(w);
    w.onLoad = [&] { w.tick.Enabled = true; };
    int after = 0;
    w.tick.onTimer = [&] {
      tk::endNow(0);
      ++after;
    };
    EXPECT_THROW(loop.run(), tk::EndProgram);
    EXPECT_EQ(after, 0);
    EXPECT_EQ(w.log, (std::vector<std::string>{"Load, hidden"}));
  }
}

TEST_F(Loop, ClosingWhileLettingEventsRunRaisesUnloadAndEnds) {
  Probe w;
  tk::sdl::SdlLoop loop(w);
  w.onLoad = [&] { w.tick.Enabled = true; };
  tk::Timer other("other");
  other.Interval = 1;
  int others = 0;
  other.onTimer = [&] { ++others; };
  w.addTimer(other);
  bool after = false;
  w.tick.onTimer = [&] {
    // Waiting on something, letting events run meanwhile: the other timer keeps firing. A
    // loaded machine may take long to fire it; the deadline only ends a loop that never does.
    const int before = others;
    const std::int64_t deadline = loop.nowMs() + 20000;
    while (others == before && loop.nowMs() < deadline) w.doEvents();
    w.log.push_back("others fired: " + std::to_string(others > before));
    pushQuit();
    w.doEvents();
    after = true;
  };
  EXPECT_THROW(loop.run(), tk::EndProgram);
  EXPECT_FALSE(after);
  EXPECT_EQ(w.log, (std::vector<std::string>{"Load, hidden", "others fired: 1", "Unload"}));
}

TEST_F(Loop, MessageBoxWithNowhereToShowItGoesToStderr) {
  Probe w;
  w.AppTitle = "Quorvale";
  tk::sdl::SdlLoop loop(w);
  w.onLoad = [&] {
    w.msgBox("无法读取图片文件");  // before the window exists
    tk::endNow(0);
  };
  ::testing::internal::CaptureStderr();
  EXPECT_THROW(loop.run(), tk::EndProgram);
  EXPECT_NE(::testing::internal::GetCapturedStderr().find("Quorvale: 无法读取图片文件"), std::string::npos);
}

// In a child process of the test (the handlers stay once installed): the signal raised in
// Load, in a timer handler, or in a handler that then lets events run; the window's events on
// stderr, and the program's exit status.
[[noreturn]] void endBySignal(const std::string& where, int sig) {
  tk::signals::install();
  Probe w;
  tk::sdl::SdlLoop loop(w);
  w.onLoad = [&] {
    if (where == "Load") raise(sig);
    w.log.push_back("Load went on");
    w.tick.Enabled = true;
  };
  w.tick.onTimer = [&] {
    w.tick.Enabled = false;
    raise(sig);
    w.log.push_back("the handler went on");
    if (where == "doEvents") {
      w.doEvents();
      w.log.push_back("doEvents returned");
    }
  };
  // A loop that never reads the signal ends here instead, with 0.
  tk::Timer guard("guard");
  guard.Interval = 10000;
  guard.onTimer = [] { pushQuit(); };
  w.addTimer(guard);
  int status = 0;
  try {
    loop.run();
  } catch (const tk::EndProgram& end) {
    status = end.status;
  }
  std::string events;
  for (const auto& e : w.log) events += e + "|";
  std::fprintf(stderr, "events: %s\n", events.c_str());
  std::exit(status);
}

TEST_F(Loop, SignalEndsAtOnceBeforeTheWindowRunsAndThenClosesItAsTheCloseBoxDoes) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  using ::testing::HasSubstr;
  using ::testing::Not;
  // Before the window runs nothing is open that needs closing: nothing more of Load runs.
  EXPECT_EXIT(endBySignal("Load", SIGTERM), ::testing::ExitedWithCode(143), Not(HasSubstr("went on")));
  struct Case {
    const char* where;
    int sig;
    const char* events;
  };
  for (auto [where, sig, events] :
       {Case{"tick", SIGINT, "events: Load, hidden|Load went on|the handler went on|Unload|"},
        Case{"tick", SIGHUP, "events: Load, hidden|Load went on|the handler went on|Unload|"},
        // Waiting on something outside: the wait ends there, after Unload.
        Case{"doEvents", SIGTERM, "events: Load, hidden|Load went on|the handler went on|Unload|"}})
    EXPECT_EXIT(endBySignal(where, sig), ::testing::ExitedWithCode(128 + sig), HasSubstr(events)) << where;
}

TEST_F(Loop, FrameOfTheRunningWindowCanBeCaptured) {
  Probe w;
  w.BackColor = tk::rgb(1, 2, 3);
  tk::sdl::SdlLoop loop(w);
  auto path = std::filesystem::temp_directory_path() / ("qv_loop_" + std::to_string(::getpid()) + ".png");
  w.onLoad = [&] { w.tick.Enabled = true; };
  w.tick.onTimer = [&] {
    loop.capture(path.string());
    pushQuit();
  };
  loop.run();
  EXPECT_GT(std::filesystem::file_size(path), 1000u);
  std::filesystem::remove(path);
}

TEST_F(Loop, NoDisplayIsAClearErrorBeforeLoad) {
  // Asked for X with no server; and asked for nothing, where SDL would fall back to drawing
  // nowhere (a console with a graphics device could really show one, so not there).
  std::vector<const char*> drivers{"x11"};
  if (!std::filesystem::exists("/dev/dri")) drivers.push_back(nullptr);
  for (const char* driver : drivers) {
    if (driver)
      setenv("SDL_VIDEODRIVER", driver, 1);
    else
      unsetenv("SDL_VIDEODRIVER");
    Probe w;
    tk::sdl::SdlLoop loop(w);
    try {
      loop.run();
      ADD_FAILURE() << "a window opened with no display, driver " << (driver ? driver : "by default");
    } catch (const tk::sdl::DisplayError& e) {
      EXPECT_NE(std::string(e.what()).find("no display"), std::string::npos) << e.what();
    }
    EXPECT_TRUE(w.log.empty());
  }
}

}  // namespace
