// The shape pools, the bullet colours, the contact test, and the boss's fire and bullets.
#include <cmath>
#include <string>

#include "game/form1.h"

tk::Colour Form1::bulletcolor() {
  static constexpr tk::Colour table[] = {255, 0xFF0000, 0xFF00, 0xFFFF, 0x88FF};
  int index = int(std::floor(5 * Rnd()));
  return table[index < 0 ? 0 : index > 4 ? 4 : index];
}

// A free slot of a new colour, grazeable, in front: at start-up and at every game start.
void Form1::armbullet(tk::Shape& s) {
  s.BackStyle = tk::Shape::Opaque;
  s.Visible = false;
  s.Style = tk::Shape::Circle;
  s.FillColor = bulletcolor();
  s.BorderColor = 255;
  s.FillStyle = tk::Shape::FillSolid;
  s.ZOrder(0);
  s.Tag = "1";
}

void Form1::makeenemypool() {
  for (int k = 1; k <= 1024; ++k) {
    tk::Shape& s = addShape("w" + std::to_string(k));
    enemyshapes[k] = &s;
    armbullet(s);
  }
}

void Form1::makeplayerpool() {
  for (int k = 1; k <= 64; ++k) {
    tk::Shape& s = addShape("p" + std::to_string(k));
    playershapes[k] = &s;
    s.Move(0, 0, 120, 280);
    s.BackStyle = tk::Shape::Opaque;
    s.Visible = false;
    s.Style = tk::Shape::Rectangle;
    s.FillColor = 255;
    s.BorderColor = 255;
    s.FillStyle = tk::Shape::FillSolid;
    s.ZOrder(0);
  }
}

void Form1::firecounter() {
  firetick = firetick + 1;
  dulbogauge = dulbogauge + 1;  // the freeze wave's gauge fills with the fire counter
  if (firetick >= fireinterval) {
    firetick = 0;
    fireready = true;
  }
}

void Form1::enemybullets() {
  // A local index: nothing in the loop reads the shared counter, which gets its end value after.
  std::int64_t k = 1;
  const Box cover = box(playercover);  // nothing in the loop moves the hit box or the field
  const float fieldwidth = gamebox.Width, fieldheight = gamebox.Height;
  for (; k <= bulletcount; ++k) {
    tk::Shape& s = *enemyshapes[std::size_t(k)];
    auto& motion = enemydanmaku[std::size_t(k)];

    // Release and placement: every free slot waits at the boss with a fresh speed.
    if (!s.Visible && !enemystunned && !dulboattack) {
      if (fireready) {
        s.Visible = true;
        fireready = false;
      }
      double rx = Rnd();
      double ry = Rnd();
      double left = double(dulbo.Left) + double(dulbo.Width) / 2 + 25 - 400 + 800 * rx;
      double top = double(dulbo.Top) + double(dulbo.Height) / 2 + 25 - 400 + 800 * ry;
      s.Move(float(left), float(top), 220, 220);
      if (!motion) motion = std::make_unique<danmaku>();
      float xs, ys;
      do {  // a bullet never crawls on both axes
        xs = float(80 * Rnd() - 45);
        ys = float(70 * Rnd() - 12);
      } while (std::fabs(xs) < 25 && std::fabs(ys) < 25);
      motion->xspeed(xs);
      motion->yspeed(ys);
    }

    // Motion, shown or hidden.
    if (!motion) motion = std::make_unique<danmaku>();
    s.Move(float(s.Left + motion->xspeed()), float(s.Top + motion->yspeed()), 220, 220);

    // Leaving the field frees the slot and makes it grazeable again.
    if (s.Left > fieldwidth || s.Left < 0 || s.Top > fieldheight || s.Top < 0) {
      s.Visible = false;
      s.Tag = "1";
      s.FillColor = bulletcolor();
    }

    if (s.Visible && inside(centre(s), cover)) {
      if (s.TagValue() == 1) {
        graze = graze + 1;
        showgraze.Caption = std::to_string(graze);
        s.Tag = "0";
        bombprogress = bombprogress + 1;
        nowbombbar.Move(bombbar.Left, bombbar.Top,
                        float(double(bombbar.Width) * double(bombprogress) / double(nextbomb)), bombbar.Height);
        if (bombs < 4 && bombprogress >= nextbomb) {
          bombs = bombs + 1;
          nextbomb = nextbomb + 1;
          bombprogress = 0;
        }
        if (bombs >= 4 && bombprogress >= nextbomb && !bombrequest) {
          bombrequest = true;  // a full bar with every card held casts one for free
          nextbomb = nextbomb + 1;
          bombprogress = 0;
        }
      }
      if (collisionjudge(player, s)) {
        s.Visible = false;
        if (nowcharacter->name() == "Tessaly") hitcountdown = 12;
        if (nowcharacter->name() == "Vorlane") hitcountdown = 8;
        player.Visible = true;
        player.FillColor = 255;
        hitpending = true;
      }
    }
  }
  i = k;
}
