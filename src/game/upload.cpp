// The score upload and its wait.
#include "game/form1.h"

void Form1::scoreupload() {}
