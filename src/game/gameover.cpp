// The end of a game: the final score, the game-over screen and gameover.
#include "game/form1.h"

void Form1::gameovertest() {}
void Form1::gameoversequence() {}
void Form1::gameover() {}
