// The keys of the menus: title, rank, character, manual, option, record and game over.
#include "game/form1.h"

void Form1::menukeydown(int, int) {}
void Form1::gameoverkeyup(int, int) {}
void Form1::changeCharacter(const std::string&) {}
void Form1::choosecharacter() {}
