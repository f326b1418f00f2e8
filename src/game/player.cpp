// The player's movement, the field edges and the sprite's animation.
#include "game/form1.h"

void Form1::spriteframe() {}
void Form1::setkeyshift() {}
void Form1::fieldedges() {}
void Form1::moveplayer() {}
void Form1::counttick() {}
