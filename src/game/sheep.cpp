// Sheep: entering, walking, leaving and caught.
#include <charconv>
#include <cmath>

#include "game/form1.h"

namespace {

// The text of a single-precision value: at most seven significant digits, no trailing zeros.
std::string singletext(float v) {
  if (v == 0) v = 0;  // no "-0"
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 7);
  return std::string(buf, r.ptr);
}

}  // namespace

// At most one sheep a tick; the draws come as chance, side, height, speed.
void Form1::sheepenter() {
  if (!(Rnd() < sheepchance)) return;
  tk::Image* s = nullptr;
  for (auto& k : sheeps)
    if (!k.Visible) {
      s = &k;
      break;
    }
  if (!s) return;
  s->Visible = true;
  sheepside = float(Rnd());
  if (sheepside <= 0.5) {
    s->Move(-s->Width, float(0.95 * Rnd() * gamebox.Height + 120));
    s->Tag = singletext(float(20 * Rnd()));
    s->setPicture(sheeppics[2]);
  } else {
    s->Move(gamebox.Left + gamebox.Width, float(0.95 * Rnd() * gamebox.Height + 120));
    s->Tag = singletext(float(-(20 * Rnd())));
    s->setPicture(sheeppics[1]);
  }
}

// A sheep that has just walked off can still be caught in the same tick.
void Form1::sheepmove() {
  for (auto& s : sheeps) {
    if (!s.Visible) continue;
    s.Move(float(s.Left + s.TagValue()), s.Top);
    if (s.Left < -s.Width || s.Left > gamebox.Left + gamebox.Width) s.Visible = false;
    if (collisionjudge(s, playercover)) {
      s.Visible = false;
      sheep = sheep + 1;
      bombprogress = bombprogress + 1;
    }
  }
}
