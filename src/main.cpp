// Starts the game: the real clock, random source, music device and window.
#include <clocale>
#include <cstdio>
#include <exception>

#include "game/form1.h"
#include "game/texts.h"
#include "platform/mci.h"
#include "toolkit/app.h"
#include "toolkit/sdl/sdl_loop.h"

int main() {
  std::setlocale(LC_ALL, "");
  try {
    qv::ClockRandom random;
    qv::SdlMci music;
    std::unique_ptr<Form1> form;
    try {
      form = std::make_unique<Form1>(FormServices{tk::programFolder(), &random, &music});
    } catch (const tk::PictureError& e) {
      // A picture of the window's own design: there is no game window to show it over.
      tk::Window bare;
      tk::sdl::SdlLoop(bare).messageBox(texts::cannotloadpicture(e.path(), e.reason()));
      return 1;
    }
    tk::sdl::SdlLoop loop(*form);
    loop.run();
  } catch (const tk::EndProgram&) {
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "quorvale: %s\n", e.what());
    return 1;
  }
  return 0;
}
