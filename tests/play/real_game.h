// A game in the real window for the key test and the frame-rate measurement: the game window
// with the real clock, random source, digest and music over a program folder, and a timer of
// its own that starts a game once the splash is over, as Z on the character screen would.
// Form may be a window derived from Form1 that watches it.
#pragma once
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "digest/md5.h"
#include "game/form1.h"
#include "platform/mci.h"
#include "platform/settings.h"
#include "platform/xmlhttp.h"
#include "toolkit/app.h"
#include "toolkit/signals.h"
#include "toolkit/sdl/sdl_loop.h"

template <class Form = Form1>
struct RealGame {
  qv::ClockRandom random;
  qv::SystemClock clock;
  qv::SdlMci music;
  qv::RecordingXmlHttp http;  // no score server here: every upload completes at once
  std::unique_ptr<qv::md5> digest;
  std::unique_ptr<Form> form;
  tk::Timer starter{"starter"};
  std::function<void()> started;  // runs right after gamestart

  RealGame(const std::string& folder, int rank, int who) : music(folder) {
    tk::signals::install();  // as the game's main does
    FormServices s;
    s.programFolder = folder;
    s.settings = qv::loadSettings(folder);
    digest = std::make_unique<qv::md5>(s.settings.codePage);
    s.random = &random;
    s.mci = &music;
    s.clock = &clock;
    s.digest = digest.get();
    s.http = &http;
    form = std::make_unique<Form>(std::move(s));
    starter.Interval = 100;
    starter.onTimer = [this, rank, who] {
      Form1& f = *form;
      if (f.nowactivity != "Mainbox") return;
      starter.Enabled = false;
      f.difficult = rank;
      f.characterindex = who;
      f.playcharacter = who;
      f.nowcharacter = who == 2 ? &f.character2 : &f.character1;
      f.showactivity(f.Panelbox);
      f.gamestart();
      // Bullets fly at random: no death may put the player back or end the game meanwhile.
      f.invincible = 1'000'000'000;
      if (started) started();
    };
    form->addTimer(starter);
  }

  // The real loop until the window is closed or the program ends itself; the exit status.
  int run() {
    try {
      tk::sdl::SdlLoop loop(*form);
      loop_ = &loop;
      loop.run();
    } catch (const tk::EndProgram& end) {
      return end.status;
    } catch (const std::exception& e) {
      std::fprintf(stderr, "%s\n", e.what());
      return 1;
    }
    return 0;
  }
  std::int64_t nowMs() const { return loop_ ? loop_->nowMs() : 0; }

 private:
  tk::sdl::SdlLoop* loop_ = nullptr;
};
