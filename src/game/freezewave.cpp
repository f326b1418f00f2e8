// The boss's freeze wave.
#include "game/form1.h"

void Form1::freezewave() {}
