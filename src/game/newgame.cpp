// A new game, and the display steps of the play tick.
#include <string>

#include "game/form1.h"

namespace {
constexpr double SecondsPerDay = 86400;
}

void Form1::gamestart() {
  // 1. Every bullet back in the pool, grazeable, above the shots.
  for (i = 1; i <= 1024; ++i) armbullet(*enemyshapes[i]);
  // 2, 3. The boss's normal face; the player at the start place.
  dulbo.setPicture(enemypics[1]);
  startplace();
  // 4. A counter-bomb window left open by the last game would cost a life in this one.
  invincible = 0;
  dulbogauge = 0;
  hitpending = false;
  hitcountdown = 0;
  // 5 to 9.
  showactivity(Panelbox);
  quittip.Visible = false;
  playbossmusic();
  enemystunned = false;
  bombtime = 0;
  sheep = 0;
  Timer1.Enabled = true;
  // 10, 11. No fire until Z goes down on the play screen.
  blinktick = 0;
  leftspeed = 0;
  rightspeed = 0;
  upspeed = 0;
  downspeed = 0;
  shootinterval = nofire;
  enemymovetick = 0;
  // 12. The rank's values, here and nowhere else.
  const std::int64_t d = difficult;
  nextbomb = 20 + d;
  graze = 0;
  knockouts = 0;
  bulletcount = 30 + 10 * d;
  enemyhp = 300 + 30 * d;
  enemymaxhp = 300 + 30 * d;
  sheepchance = 0.007 + 0.001 * double(d);
  fireinterval = std::int16_t(5 - d);
  // 13. The rank word in its colour on the rank screen.
  if (d >= 0 && d < std::int64_t(Rank_showdiff.size()))
    showdifficult.ForeColor = Rank_showdiff[std::size_t(d)].ForeColor;
  if (d == 0) showdifficult.Caption = "Easy";
  if (d == 1) showdifficult.Caption = "Normal";
  if (d == 2) showdifficult.Caption = "Hard";
  if (d == 3) showdifficult.Caption = "Lunatic";
  // 14 to 16.
  showactivity(Panelbox);
  fpstime = float(clock().secondsSinceMidnight());
  speedrate = 1;
  firetick = 0;
  lives = 3;
  bombs = 3;
  dulboattack = false;
  Enemypoint.Visible = true;
}

// The hit box and the sprite where a game starts and where a death puts them; the sprite keeps
// its size.
void Form1::startplace() {
  if (playing("Tessaly")) {
    player.Move(2800, 5640, 130, 130);
    playercover.Move(2640, 5280);
  }
  if (playing("Vorlane")) {
    player.Move(2790, 5640, 140, 140);
    playercover.Move(2640, 5280);
  }
}

// Step 13: the ticks counted over the last second or more. Across midnight the clock starts
// again at 0; the seconds since the last reading still count, so the label keeps going. Only a
// clock gone back by more than half a day has crossed midnight: the game start keeps fpstime in
// single precision, which may put it a little above the clock, and that is no second yet.
void Form1::framerate() {
  double elapsed = clock().secondsSinceMidnight() - fpstime;
  if (elapsed < -SecondsPerDay / 2) elapsed += SecondsPerDay;
  if (elapsed >= 1) {
    fpstime = clock().secondsSinceMidnight();
    showfps.Caption = std::to_string(fpsframes);
    fpsframes = 0;
  }
  fpsframes = fpsframes + 1;
}

// Step 25: icons 0 .. lives - 1 and 0 .. bombs - 1 shown, the rest hidden.
void Form1::showicons() {
  for (std::size_t k = 0; k < i_life.size(); ++k) i_life[k].Visible = std::int64_t(k) < lives;
  for (std::size_t k = 0; k < i_bomb.size(); ++k) i_bomb[k].Visible = std::int64_t(k) < bombs;
}

void Form1::showsheeplabel() { showsheep.Caption = std::to_string(sheep); }
