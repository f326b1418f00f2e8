// The two spell cards: the growing circle and the big stars.
#include "game/form1.h"

void Form1::vorlanespell(std::int16_t&) {}
void Form1::bigstars() {}
void Form1::startspell() {}
void Form1::runspell() {}
