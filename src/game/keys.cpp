// The key events: the dispatch on the screen shown, and the keys of the play screen.
#include "game/form1.h"

// Key preview: every key reaches the window first and goes on unchanged.
void Form1::KeyDown(int KeyCode, int Shift) { downhandle(KeyCode, Shift); }
void Form1::KeyUp(int KeyCode, int Shift) { uphandle(KeyCode, Shift); }

namespace {
bool isMenuScreen(const std::string& a) {
  return a == "Mainbox" || a == "rankbox" || a == "characterbox" || a == "Manualbox" ||
         a == "optionbox" || a == "recordbox";
}
}  // namespace

// The splash (empty) takes no key; the game-over screen only a release.
void Form1::downhandle(int Keycode, int shift) {
  if (nowactivity == "Panelbox") {
    playkeydown(Keycode, shift);
  } else if (isMenuScreen(nowactivity)) {
    menukeydown(Keycode, shift);
  }
}

void Form1::uphandle(int Keycode, int shift) {
  if (nowactivity == "Panelbox") {
    playkeyup(Keycode, shift);
  } else if (nowactivity == "gameoverbox") {
    gameoverkeyup(Keycode, shift);
  }
}

void Form1::playkeydown(int, int) {}
void Form1::playkeyup(int, int) {}
void Form1::pausestep() {}
