// The boss: its marker, wander, health bar, knock-out and stun, and touching it.
#include "game/form1.h"

void Form1::enemyrndmove() {}
void Form1::enemymarker() {}
void Form1::bosscontact() {}
void Form1::hpbar() {}
void Form1::knockout() {}
void Form1::stun() {}
void Form1::wander() {}
