// A small program of the toolkit for the real-window key test: logs every key event it gets.
#include <cstdio>
#include <exception>

#include "toolkit/app.h"
#include "toolkit/sdl/sdl_loop.h"

namespace {

// Prints one line per event to stdout as the loop calls the handlers, flushing each time because
// piped output is otherwise held back in a buffer and a waiting reader would not see it.
struct KeyLog : tk::Window {
  tk::Label hint{"hint"};
  KeyLog() {
    Caption = "qv keylog";
    // Width and Height are outer sizes in twips, so borders and caption are added to leave 320 x
    // 120 pixels inside.
    Width = 320 * tk::TwipsPerPixel + 2 * BorderTwips;
    Height = 120 * tk::TwipsPerPixel + CaptionTwips + 2 * BorderTwips;
    hint.Caption = "按键记录 key log";
    hint.Move(150, 150, 4000, 600);
    add(hint);
  }
  void Load() override { std::printf("Load\n"), std::fflush(stdout); }
  void Unload() override { std::printf("Unload\n"), std::fflush(stdout); }
  void KeyDown(int code, int shift) override { std::printf("KeyDown %d %d\n", code, shift), std::fflush(stdout); }
  void KeyUp(int code, int shift) override { std::printf("KeyUp %d %d\n", code, shift), std::fflush(stdout); }
};

}  // namespace

int main() {
  KeyLog window;
  tk::sdl::SdlLoop loop(window);
  try {
    // Returns after a normal close; an EndProgram thrown out of it also exits with 0, its status
    // unread.
    loop.run();
  } catch (const tk::EndProgram&) {
  } catch (const std::exception& e) {
    std::fprintf(stderr, "keylog: %s\n", e.what());
    return 1;
  }
  return 0;
}
