// A game window on the virtual-time loop, with scripted draws and a recording music device,
// over a program folder holding the game's data.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "digest/md5.h"
#include "game/form1.h"
#include "platform/mci.h"
#include "platform/xmlhttp.h"
#include "tests/game/program_folder.h"
#include "toolkit/headless/virtual_loop.h"

struct Game {
  qv::ScriptedRandom rnd;
  qv::Random* random = nullptr;  // another source of draws in place of rnd, when set
  qv::RecordingMci music;
  qv::SettableClock clock;
  qv::md5 digest;
  qv::RecordingXmlHttp http;
  qv::Settings settings;
  // Set before start() to hand in another request object or clock (a real one, say).
  qv::XmlHttp* httpIn = nullptr;
  qv::Clock* clockIn = nullptr;
  std::unique_ptr<Form1> form;
  std::unique_ptr<tk::VirtualLoop> loop;

  explicit Game(std::string folder = freshProgramFolder()) : folder_(std::move(folder)) {}
  const std::string& folder() const { return folder_; }

  // Builds the window and runs its Load event; every start-up draw gives `startupDraw`.
  void start(double startupDraw = 0.0) {
    form = std::make_unique<Form1>(services());
    loop = std::make_unique<tk::VirtualLoop>(*form);
    rnd.fallback = startupDraw;
    loop->start();
    rnd.fallback.reset();
    rnd.draws.clear();
    rnd.drawn = 0;
  }

  // A game started as Z on the character screen starts one, once the splash is over: the rank
  // and the character set, the play screen shown, then gamestart. Its colour draws give `draw`
  // and are not counted; draws a test queued before stay queued.
  void newgame(int rank, const Character& who, double draw = 0.0) {
    Form1& f = *form;
    for (int k = 0; k < 100 && f.Timer4.Enabled; ++k) loop->advance(100);  // the splash ends first
    f.difficult = rank;
    f.characterindex = &who == &f.character2 ? 2 : 1;
    f.playcharacter = f.characterindex;
    f.nowcharacter = &who == &f.character2 ? &f.character2 : &f.character1;
    f.showactivity(f.Panelbox);
    auto queued = std::move(rnd.draws);
    auto fallback = rnd.fallback;
    auto drawn = rnd.drawn;
    rnd.draws.clear();
    rnd.fallback = draw;
    f.gamestart();
    rnd.draws = std::move(queued);
    rnd.fallback = fallback;
    rnd.drawn = drawn;
  }


  FormServices services() {
    return FormServices{folder_, random ? random : &rnd, &music, clockIn ? clockIn : &clock, &digest,
                        httpIn ? httpIn : &http, settings};
  }

 private:
  std::string folder_;
};

struct GameFixture : ::testing::Test, Game {};

// One tick's step onto each field edge, and from half a twip further out half a twip past it:
// the corner tests of the player's shots and of the big stars.
struct EdgeStep {
  const char* edge;
  float left, top;  // the corner before the step
  double xs, ys;
  bool stays;
  std::string what() const { return std::string(edge) + (stays ? " on the bound" : " past it"); }
};
inline std::vector<EdgeStep> edgesteps() {
  return {
      {"left", 180, 3000, -180, 0, true},   {"left", 179.5f, 3000, -180, 0, false},
      {"right", 6075, 3000, 180, 0, true},  {"right", 6075.5f, 3000, 180, 0, false},
      {"top", 1000, 180, 0, -180, true},    {"top", 1000, 179.5f, 0, -180, false},
      {"bottom", 4000, 7020, 0, 180, true}, {"bottom", 4000, 7020.5f, 0, 180, false},
  };
}
