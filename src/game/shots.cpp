// The player's volleys and shots.
#include <cmath>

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
    // Homing shots are steered at the boss's centre over the distance to its corner; at no
    // distance a shot keeps its last step.
    const double bossx = double(dulbo.Left) + double(dulbo.Width) / 2;
    const double bossy = double(dulbo.Top) + double(dulbo.Height) / 2;
    for (std::size_t k = 1; k <= 64; ++k) {
      tk::Shape& s = *playershapes[k];
      if (!s.Visible) continue;
      auto& motion = playerdanmaku[k];
      if (!motion) motion = std::make_unique<danmaku>();
      if (s.FillColor == Focused)
        s.Move(float(s.Left + motion->xspeed()), float(s.Top + motion->yspeed()), 120, 160);
      if (s.FillColor == Homing) {
        const double dx = double(s.Left) - double(dulbo.Left), dy = double(s.Top) - double(dulbo.Top);
        shotdistance = std::floor(std::sqrt(dx * dx + dy * dy));
        if (shotdistance != 0) {
          motion->xspeed((bossx - s.Left) * 100 / shotdistance);
          motion->yspeed((bossy - s.Top) * 100 / shotdistance);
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
