// The player's volleys and shots.
#include "game/form1.h"

void Form1::playershoot(const std::string&) {}
void Form1::playershots() {}
void Form1::countshoot() {}
void Form1::volley() {}
