// The game-over sequence in the real window loop (SDL's dummy video driver): the upload wait
// sleeps between its passes there too, and closing the window during it ends the program
// with status 0 after Unload, the record line already on disk.
#include <SDL2/SDL.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>

#include "tests/game/fixture.h"
#include "toolkit/app.h"
#include "toolkit/sdl/sdl_loop.h"

namespace {

// A request that never completes; each read of its state lets the test act.
struct Endless final : qv::XmlHttp {
  void Open(const std::string&, const std::string&, bool) override {}
  void send() override {}
  int ReadyState() override {
    ++reads;
    if (onRead) onRead();
    return qv::kSent;
  }
  int reads = 0;
  std::function<void()> onRead;
};

struct Window : ::testing::Test, Game {
  void SetUp() override {
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    rnd.fallback = 0.5;
  }
};

TEST_F(Window, ClosingDuringTheUploadWaitEndsWithStatus0) {
  Endless request;
  httpIn = &request;
  Form1 form(services());
  tk::sdl::SdlLoop loop(form);
  // The quit from the pause, once the window runs.
  tk::Timer quit("quit");
  quit.Interval = 20;
  quit.Enabled = true;
  bool returned = false;
  std::string recordAtClose, tipAtClose;
  quit.onTimer = [&] {
    quit.Enabled = false;
    form.nowcharacter = &form.character1;
    form.enemymaxhp = 300;
    form.gameoversequence();
    returned = true;
  };
  form.addTimer(quit);
  std::int64_t sentAt = -1;
  request.onRead = [&] {
    if (sentAt < 0) sentAt = loop.nowMs();
    // Half a second into the wait the player closes the window.
    if (loop.nowMs() - sentAt >= 500 && recordAtClose.empty()) {
      std::ifstream in(folder() + "/score.dat", std::ios::binary);
      std::stringstream s;
      s << in.rdbuf();
      recordAtClose = s.str();
      tipAtClose = form.uploadtip.Caption;
      SDL_Event e{};
      e.type = SDL_QUIT;
      SDL_PushEvent(&e);
    }
  };
  int status = -1;
  try {
    loop.run();
  } catch (const tk::EndProgram& end) {
    status = end.status;
  }
  EXPECT_EQ(status, 0);
  EXPECT_FALSE(returned);
  EXPECT_EQ(recordAtClose.substr(0, 42), "3000          tester        Tessaly       ");
  EXPECT_EQ(tipAtClose, "Lorrin记账中...");
  // Unload closed the music.
  std::vector<std::string> last(music.commands().end() - 2, music.commands().end());
  EXPECT_EQ(last, (std::vector<std::string>{"close cover", "close dulbo"}));
  // Half a second of passes that sleep up to 5 ms each (a timer or an event may cut one
  // short): about a hundred reads, where a spinning wait makes tens of thousands.
  EXPECT_GE(request.reads, 2);
  EXPECT_LE(request.reads, 400);
}

}  // namespace
