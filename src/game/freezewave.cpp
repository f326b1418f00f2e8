// The boss's freeze wave.
#include "game/form1.h"

// The release is tied to the gauge alone, so it runs on the two ticks the falling gauge spends
// at -1 and 0; the second replaces the velocities the first drew.
void Form1::freezewave() {
  auto motion = [&](std::int64_t k) -> danmaku& {
    if (!enemydanmaku[k]) enemydanmaku[k] = std::make_unique<danmaku>();
    return *enemydanmaku[k];
  };
  if (dulbogauge > 200) {
    dulboattack = true;
    dulbobomb.Move(float(double(dulbo.Left) + double(dulbo.Width) / 2),
                   float(double(dulbo.Top) + double(dulbo.Height) / 2), 255, 255);
    for (i = 1; i <= bulletcount; ++i) {
      tk::Shape& s = *enemyshapes[i];
      if (!s.Visible) continue;
      s.FillColor = 0xFFFFFF;
      motion(i).xspeed(0);
      motion(i).yspeed(0);
    }
  }
  if (dulbogauge <= 0) {
    dulbobomb.Visible = false;
    for (i = 1; i <= bulletcount; ++i) {
      tk::Shape& s = *enemyshapes[i];
      if (s.Visible) {
        motion(i).xspeed(float(90 * Rnd() - 45));
        motion(i).yspeed(float(90 * Rnd() - 55));
      } else {
        s.FillColor = bulletcolor();
      }
    }
    dulboattack = false;
  }
  if (dulboattack) dulbogauge = dulbogauge - 3;
}
