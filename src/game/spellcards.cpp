// The two spell cards: the growing circle and the big stars.
#include <algorithm>
#include <cmath>

#include "game/form1.h"

// A star slot draws its velocity once, at its first launch, and keeps it for good.
void Form1::vorlanespell(std::int16_t& I) {
  tk::Image& s = bigstar[std::size_t(I)];
  s.Move(float(centre(player).x), player.Top - 750, 720, 720);
  int colour = int(std::floor(3 * Rnd())) + 1;
  s.setPicture(bigstarpics[std::size_t(colour < 1 ? 1 : colour > 3 ? 3 : colour)]);
  while (bigstaryspeed[I] * bigstaryspeed[I] + bigstarxspeed[I] * bigstarxspeed[I] < 1500) {
    bigstaryspeed[I] = std::floor(-130 * Rnd()) - 40;
    bigstarxspeed[I] = std::floor(-200 * Rnd()) + 100;
  }
  s.Visible = true;
}

// A star that has just left the field still strikes the boss and clears bullets this tick.
void Form1::bigstars() {
  // The stars move, leave and strike the boss first: none of that reads a bullet, and a
  // bullet cleared by one star or by several is cleared alike, so the bullets are tested
  // afterwards, against the boxes of the stars that reached the test.
  std::array<Box, 20> stars;
  std::size_t nstars = 0;
  for (std::size_t k = 1; k <= 20; ++k) {
    tk::Image& s = bigstar[k];
    if (!s.Visible) continue;
    s.Move(float(s.Left + bigstarxspeed[k]), float(s.Top + bigstaryspeed[k]), 720, 720);
    if (s.Left > gamebox.Width || s.Left < 0 || s.Top > gamebox.Height || s.Top < 0) s.Visible = false;
    if (collisionjudge(s, dulbo) && !enemystunned) {
      s.Visible = false;
      enemyhp = enemyhp - 20;
    }
    stars[nstars++] = box(s);
  }
  if (nstars == 0) return;

  // Nothing moves a bullet in this step, so each bullet's centre is worked out once, in
  // rows of x and of y, with the box around all of them: a star clear of that box holds none.
  const std::size_t count = std::size_t(std::clamp<std::int64_t>(bulletcount, 0, 1024));
  std::array<double, 1024> xs, ys;
  double minx = HUGE_VAL, maxx = -HUGE_VAL, miny = HUGE_VAL, maxy = -HUGE_VAL;
  for (std::size_t m = 0; m < count; ++m) {
    Centre c = centre(*enemyshapes[m + 1]);
    xs[m] = c.x, ys[m] = c.y;
    minx = std::min(minx, c.x), maxx = std::max(maxx, c.x);
    miny = std::min(miny, c.y), maxy = std::max(maxy, c.y);
  }
  std::array<bool, 1024> hit;
  bool tested = false;
  for (std::size_t n = 0; n < nstars; ++n) {
    const Box& b = stars[n];
    if (!(b.top < maxy && miny < b.bottom && b.left < maxx && minx < b.right)) continue;
    if (!tested) std::fill_n(hit.begin(), count, false), tested = true;
    for (std::size_t m = 0; m < count; ++m)  // the same test as inside(), without branches
      hit[m] = hit[m] | ((b.top < ys[m]) & (ys[m] < b.bottom) & (b.left < xs[m]) & (xs[m] < b.right));
  }
  if (tested)
    for (std::size_t m = 0; m < count; ++m)
      if (hit[m]) enemyshapes[m + 1]->Visible = false;
}

void Form1::startspell() {
  if (!bombrequest) return;
  bombrequest = false;
  if (playing("Tessaly")) {
    bomb.Visible = true;
    bombtime = 50;
    bomb.Move(float(centre(player).x), float(centre(player).y), 255, 255);
  }
  if (playing("Vorlane")) bombtime = 191;
}

void Form1::runspell() {
  if (bombtime <= 0) return;
  if (playing("Tessaly")) {
    bombtime = bombtime - 1;
    double grown = 120.0 * double(51 - bombtime);
    Centre c = centre(player);
    bomb.Move(float(c.x - grown), float(c.y - grown), bomb.Width + 240, bomb.Height + 240);
    if (bombtime == 0) bomb.Visible = false;
    // The boss and the bullets are tested on the circle's box, on its last tick too.
    if (collisionjudge(dulbo, bomb) && !enemystunned) enemyhp = enemyhp - 1;
    std::int64_t k = 1;  // a local index: nothing in the loop reads the shared counter
    for (; k <= bulletcount; ++k)
      if (collisionjudge(*enemyshapes[std::size_t(k)], bomb)) enemyshapes[std::size_t(k)]->Visible = false;
    i = k;
  }
  if (playing("Vorlane")) {
    bombtime = bombtime - 1;
    if (bombtime % 10 == 0 && bombtime > 9) {
      std::int16_t I = std::int16_t(bombtime / 10);
      vorlanespell(I);
    }
  }
}
