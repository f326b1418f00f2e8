// The start-up checks of the data files, and the player name.
#include "game/form1.h"

void Form1::startupchecks() { md5obj = services_.digest; }
void Form1::readplayername() {}
