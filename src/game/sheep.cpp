// Sheep: entering, walking, leaving and caught.
#include "game/form1.h"

void Form1::sheepenter() {}
void Form1::sheepmove() {}
