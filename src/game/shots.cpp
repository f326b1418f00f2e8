// The player's volleys and shots.
#include <cmath>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "game/form1.h"

namespace {

constexpr tk::Colour Focused = 255;      // red rectangle
constexpr tk::Colour Homing = 0xFFFFFF;  // white circle

void makefocused(tk::Shape& s) {
  s.Style = tk::Shape::Rectangle;
  s.FillColor = Focused;
  s.BorderColor = Focused;
}

// The first hidden element after `from`, or 0 when there is none up to `last`: a search never
// passes the end of its array.
template <typename Visible>
std::int16_t freeafter(Visible visible, std::int16_t from, std::int16_t last) {
  for (std::int16_t k = std::int16_t(from + 1); k <= last; ++k)
    if (!visible(k)) return k;
  return 0;
}

// Two doubles at once: the homing aims are bound by roots and divisions, which the vector
// unit does two at a time with the same IEEE results as one at a time.
using pair = double __attribute__((vector_size(16)));

pair root(pair v) {
#if defined(__SSE2__)
  return _mm_sqrt_pd(v);
#else
  return pair{std::sqrt(v[0]), std::sqrt(v[1])};
#endif
}

// std::floor of a non-negative double, infinity or NaN, without SSE4.1: below 2^52 adding and
// taking away 2^52 rounds to the nearest whole number (the rounding mode is never changed),
// one too many when it rounded up; from 2^52 up every double is whole already.
pair floorpositive(pair x) {
  const pair big = {0x1p52, 0x1p52};
  pair t = (x + big) - big;
  t = t > x ? t - 1 : t;
  return x >= big ? x : t;
}

}  // namespace

// A volley of the character in play; the mode is compared exactly, so any other text places
// nothing.
void Form1::playershoot(const std::string& mode) {
  double cx = double(playercover.Left) + double(playercover.Width) / 2;
  double T = playercover.Top;
  auto shot = [&](std::int16_t k) -> tk::Shape& {
    if (!playerdanmaku[k]) playerdanmaku[k] = std::make_unique<danmaku>();
    tk::Shape& s = *playershapes[k];
    s.Visible = true;
    return s;
  };
  auto pool = [&](std::int16_t k) { return playershapes[k]->Visible; };
  auto stars = [&](std::int16_t k) { return star[k].Visible; };
  auto grasses = [&](std::int16_t k) { return grass[k].Visible; };

  if (playcharacter == 1 && mode == "slow") {
    // Two focused shots; a shot placed in a slot starts with its own kind's speeds, whatever
    // the slot's last shot left there.
    j = 0;
    for (double dx : {-150.0, 150.0}) {
      j = freeafter(pool, j, 64);
      if (j == 0) return;
      tk::Shape& s = shot(j);
      s.Move(float(cx + dx), float(T + 50), 120, 160);
      makefocused(s);
      playerdanmaku[j]->xspeed(0);
      playerdanmaku[j]->yspeed(-180);
    }
  }
  if (playcharacter == 1 && mode == "quick") {
    j = freeafter(pool, 0, 64);
    if (j == 0) return;
    tk::Shape& s = shot(j);
    s.Move(float(cx), float(T + 50), 120, 160);
    s.Style = tk::Shape::Circle;
    s.FillColor = Homing;
    s.BorderColor = 0;
    playerdanmaku[j]->xspeed(0);  // the next re-aim sets both before the shot moves
    playerdanmaku[j]->yspeed(0);
  }
  if (playcharacter == 2 && mode == "slow") {
    j = freeafter(stars, 0, 20);
    if (j == 0) return;
    star[j].Visible = true;
    star[j].Move(playercover.Left - 30, float(T - 100));
    star[j].Tag = "-80";
  }
  if (playcharacter == 2 && mode == "quick") {
    j = 0;
    for (double dy : {-150.0, 150.0}) {
      j = freeafter(grasses, j, 30);
      if (j == 0) return;
      grass[j].Visible = true;
      grass[j].Move(float(cx), float(T + dy), 120, 160);
      grass[j].Tag = "-100";
    }
  }
}

void Form1::playershots() {
  auto outside = [&](const tk::Control& c) {
    return c.Left < 0 || c.Left > gamebox.Width || c.Top < 0 || c.Top > gamebox.Height;
  };
  if (playcharacter == 1) {
    // The homing aims first, in a loop of their own so that the roots and divisions of the
    // shots overlap: an aim reads only its own shot and the boss, which this step never moves.
    // Steered at the boss's centre over the distance to its corner; at no distance the shot
    // keeps its last step.
    std::array<bool, 65> homing{};
    std::array<double, 65> distance, aimx, aimy;
    const double bossx = double(dulbo.Left) + double(dulbo.Width) / 2;
    const double bossy = double(dulbo.Top) + double(dulbo.Height) / 2;
    std::array<std::size_t, 64> which;
    alignas(16) std::array<double, 64> lefts, tops;
    std::size_t n = 0;
    for (std::size_t k = 1; k <= 64; ++k) {
      const tk::Shape& s = *playershapes[k];
      if (!s.Visible || s.FillColor != Homing) continue;
      homing[k] = true;
      which[n] = k, lefts[n] = s.Left, tops[n] = s.Top, ++n;
    }
    if (n % 2) lefts[n] = dulbo.Left, tops[n] = dulbo.Top;  // a spare lane, at no distance
    const pair cornerx = {dulbo.Left, dulbo.Left}, cornery = {dulbo.Top, dulbo.Top};
    const pair centrex = {bossx, bossx}, centrey = {bossy, bossy}, hundred = {100, 100};
    for (std::size_t m = 0; m < n; m += 2) {
      const pair l = {lefts[m], lefts[m + 1]}, t = {tops[m], tops[m + 1]};
      const pair dx = l - cornerx, dy = t - cornery;
      const pair d = floorpositive(root(dx * dx + dy * dy));
      // A lane at no distance divides by zero; its quotient is never used.
      const pair ax = (centrex - l) * hundred / d, ay = (centrey - t) * hundred / d;
      for (std::size_t lane = 0; lane < 2 && m + lane < n; ++lane) {
        const std::size_t k = which[m + lane];
        distance[k] = d[lane], aimx[k] = ax[lane], aimy[k] = ay[lane];
      }
    }
    if (n) shotdistance = distance[which[n - 1]];  // as the last shot aimed left it

    for (std::size_t k = 1; k <= 64; ++k) {
      tk::Shape& s = *playershapes[k];
      if (!s.Visible) continue;
      auto& motion = playerdanmaku[k];
      if (!motion) motion = std::make_unique<danmaku>();
      if (s.FillColor == Focused)
        s.Move(float(s.Left + motion->xspeed()), float(s.Top + motion->yspeed()), 120, 160);
      if (homing[k]) {
        if (distance[k] != 0) {
          motion->xspeed(aimx[k]);
          motion->yspeed(aimy[k]);
        }
        s.Move(float(s.Left + motion->xspeed()), float(s.Top + motion->yspeed()), 120, 160);
      }
      if (outside(s)) {
        s.Visible = false;
        makefocused(s);
        motion->xspeed(0);
      }
      if (collisionjudge(s, dulbo)) {
        if (s.FillColor == Homing) {
          s.Visible = false;
          enemyhp = enemyhp + 1;
        }
        if (!enemystunned) {
          s.Visible = false;
          makefocused(s);
          motion->xspeed(0);
          enemyhp = enemyhp - 2;
        }
      }
    }
    i = 65;  // where the shared counter's loop left it
  }
  if (playcharacter == 2) {
    auto fly = [&](tk::Image& shot, std::int64_t damage) {
      if (!shot.Visible) return;
      shot.Move(shot.Left, float(shot.Top + shot.TagValue()));
      if (outside(shot)) shot.Visible = false;
      if (!enemystunned && collisionjudge(shot, dulbo)) {
        shot.Visible = false;
        enemyhp = enemyhp - damage;
      }
    };
    for (i = 1; i <= 20; ++i) fly(star[i], 7);
    for (i = 1; i <= 30; ++i) fly(grass[i], 2);
  }
}

void Form1::countshoot() { shootcount = shootcount + 1; }

void Form1::volley() {
  if (shootcount >= shootinterval) {
    shootcount = 0;
    playershoot(movemode);
  }
}
