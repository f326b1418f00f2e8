// The boss: its marker, wander, health bar, knock-out and stun, and touching it.
#include <cmath>

#include "game/form1.h"

// A new leg: its length, then the two steps; about a third of the legs stand still.
void Form1::enemyrndmove() {
  enemymovetick = std::int64_t(std::floor(Rnd() * 80)) + 40;
  enemyyspeed = std::floor(Rnd() * 40) - 20;
  enemyxspeed = std::floor(Rnd() * 40) - 20;
  if (Rnd() < 0.35) {
    enemyyspeed = 0;
    enemyxspeed = 0;
  }
}

void Form1::enemymarker() { Enemypoint.Move(dulbo.Left, Enemypoint.Top); }

// No counter-bomb window for touching the boss; die itself spares a stunned boss's touch.
void Form1::bosscontact() {
  if (collisionjudge(player, dulbo)) die();
}

// At 0 or less the bar keeps its last width.
void Form1::hpbar() {
  if (enemyhp > 0)
    nowhpbox.Move(totalhpbox.Left, totalhpbox.Top,
                  float(double(totalhpbox.Width) * double(enemyhp) / double(enemymaxhp)), totalhpbox.Height);
}

void Form1::knockout() {
  if (enemyhp > 0) return;
  if (lives < 4) lives = lives + 1;
  enemyhp = 0;
  knockouts = knockouts + 1;
  enemystunned = true;
  dulbo.setPicture(enemypics[2]);
  sheepchance = sheepchance + 0.004;
  enemymaxhp = enemymaxhp + 20 + 2 * difficult;
  for (i = 1; i <= bulletcount; ++i) enemyshapes[i]->Visible = false;
}

// One hit point back a tick; full again, the boss wakes and the sheep run off.
void Form1::stun() {
  if (!enemystunned) return;
  enemyhp = enemyhp + 1;
  if (enemyhp > enemymaxhp) {
    enemyhp = enemymaxhp;
    enemystunned = false;
    dulbo.setPicture(enemypics[1]);
    sheepchance = sheepchance - 0.004;
    for (auto& s : sheeps) s.Visible = false;
  }
}

// A stun or a freeze wave only stops a new leg; a leg under way runs out, bounces included.
void Form1::wander() {
  if (enemymovetick <= 0 && !enemystunned && !dulboattack) enemyrndmove();
  if (enemymovetick <= 0) return;
  enemymovetick = enemymovetick - 1;
  dulbo.Move(float(dulbo.Left + enemyxspeed), float(dulbo.Top + enemyyspeed));
  auto back = [&] { return std::floor(Rnd() * 20 + 20); };
  if (double(gamebox.Top) + 300 > dulbo.Top) enemyyspeed = back();
  if ((double(gamebox.Top) + gamebox.Height) / 3 < dulbo.Top) enemyyspeed = -back();
  if (dulbo.Left < gamebox.Left) enemyxspeed = back();
  if (double(gamebox.Left) + gamebox.Width < double(dulbo.Left) + dulbo.Width) enemyxspeed = -back();
}
