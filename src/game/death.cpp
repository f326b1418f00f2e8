// Death, the counter-bomb window, invincibility and the blink.
#include "game/form1.h"

void Form1::die() {}
void Form1::Timer2_Timer() {}
void Form1::invinciblecount() {}
void Form1::counterbomb() {}
