// One play tick: the steps of play in their fixed order, each on every tick.
#include "game/form1.h"

void Form1::Timer1_Timer() {
  firecounter();
  enemybullets();
}
