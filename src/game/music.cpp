// The five music operations: every music command the game sends, from the moments that send it.
#include "game/form1.h"
#include "platform/mci.h"

// Results are ignored: music that cannot play leaves the game silent and changes nothing else.
// The folder is put in unquoted; the device takes everything before " alias " as the path.
void Form1::mci(const std::string& command) {
  if (services_.mci) services_.mci->send(command);
}

void Form1::openmusic() {
  mci("open " + programFolder() + "/BGM/main.mid alias cover");
  mci("open " + programFolder() + "/BGM/dulbo.mid alias dulbo");
  mci("play cover");
}

void Form1::playbossmusic() {
  mci("stop cover");
  mci("play dulbo");
}

void Form1::playtitlemusic() {
  mci("stop dulbo");
  mci("play cover repeat");
}

void Form1::stoptitlemusic() { mci("stop cover"); }

void Form1::closemusic() {
  mci("close cover");
  mci("close dulbo");
}

void Form1::Unload() { closemusic(); }
