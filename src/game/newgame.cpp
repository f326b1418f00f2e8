// A new game, and the display steps of the play tick.
#include "game/form1.h"

void Form1::gamestart() {}
void Form1::framerate() {}
void Form1::showicons() {}
void Form1::showsheeplabel() {}
