// The key events: the dispatch on the screen shown, and the keys of the play screen.
#include "game/form1.h"
#include "toolkit/keys.h"

// Key preview: every key reaches the window first and goes on unchanged. The X that quits from
// the pause may leave a held game to start once it has been handled.
void Form1::KeyDown(int KeyCode, int Shift) {
  downhandle(KeyCode, Shift);
  startheld();
}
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

// The mode of every key event on the play screen: Shift alone is slow, with the hit box shown.
void Form1::applymode(int shift) {
  if (shift == tk::shiftmask::Shift) {
    speedrate = 0.5;
    player.Visible = true;
    movemode = "slow";
  } else {
    speedrate = 1;
    player.Visible = false;
    movemode = "quick";
  }
}

void Form1::bycharacter(std::int64_t& field, std::int64_t tessaly, std::int64_t vorlane) {
  if (playing("Tessaly")) field = tessaly;
  if (playing("Vorlane")) field = vorlane;
}

// The keys only set the key state; the next tick acts on it.
void Form1::playkeydown(int Keycode, int shift) {
  if (Keycode == tk::vk::Left) bycharacter(leftspeed, 40, 55);
  if (Keycode == tk::vk::Up) bycharacter(upspeed, 40, 55);
  if (Keycode == tk::vk::Right) bycharacter(rightspeed, 40, 55);
  if (Keycode == tk::vk::Down) bycharacter(downspeed, 40, 55);
  // The interval follows the mode of the previous event, read before this one sets it.
  if (Keycode == tk::vk::Z) {
    if (movemode == "quick")
      bycharacter(shootinterval, 9, 14);
    else
      bycharacter(shootinterval, 11, 12);
  }
  applymode(shift);
  if (Keycode == tk::vk::Escape) {
    if (Timer1.Enabled) {
      pauserequest = true;  // the tick under way finishes first
      pause.Visible = true;
      quittip.Visible = true;
    } else {
      Timer1.Enabled = true;
      pause.Visible = false;
      quittip.Visible = false;
    }
  }
  if (Keycode == tk::vk::X) {
    if (!Timer1.Enabled) {
      gameoversequence();  // the quit from the pause, whatever the cards
    } else if (bombs > 0 && bombtime == 0 && !bombrequest) {
      // A request not yet taken by a tick already has its card: a second X waits for it.
      bombrequest = true;
      bombs = bombs - 1;
      hitpending = false;
      player.FillColor = 0xFFFFFF;
    }
  }
}

void Form1::playkeyup(int Keycode, int shift) {
  if (Keycode == tk::vk::Left) leftspeed = 0;
  if (Keycode == tk::vk::Up) upspeed = 0;
  if (Keycode == tk::vk::Right) rightspeed = 0;
  if (Keycode == tk::vk::Down) downspeed = 0;
  applymode(shift);
  if (Keycode == tk::vk::Z) shootinterval = nofire;
}

// Step 27: an Esc of this tick stops play once the tick is complete.
void Form1::pausestep() {
  if (pauserequest) {
    pauserequest = false;
    Timer1.Enabled = false;
  }
}
