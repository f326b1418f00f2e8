// The record file: one line per finished game, and the record screen's list.
#include "game/form1.h"

void Form1::appendrecord() {}
void Form1::loadrecord() {}
