// The end of a game: the final score, the game-over screen and gameover.
#include <string>

#include "game/form1.h"

namespace {

// Wide enough that no score wraps: each counter is below 2^63 and each factor below 2^17, so
// the sum stays below 2^82.
__extension__ typedef __int128 Wide;

std::string decimal(Wide value) {
  bool negative = value < 0;
  std::string digits;
  do {
    int digit = int(value % 10);
    digits.insert(digits.begin(), char('0' + (negative ? -digit : digit)));
    value /= 10;
  } while (value != 0);
  return negative ? "-" + digits : digits;
}

}  // namespace

// Step 12 of the play tick.
void Form1::gameovertest() {
  if (lives <= 0) gameoversequence();
}

// Both ends of a game come here: the lives run out, or X while paused.
void Form1::gameoversequence() {
  if (gameoverrunning) return;  // one sequence at a time
  gameoverrunning = true;
  struct Ended {
    bool& running;
    ~Ended() { running = false; }
  } ended{gameoverrunning};
  Wide score = Wide(500) * graze + Wide(5000) * sheep + Wide(10) * enemymaxhp + Wide(100000) * knockouts;
  showscore.Caption = decimal(score);
  showsheep_final.Caption = std::to_string(sheep);
  showactivity(gameoverbox);
  gameover();
}

// A game chosen on the character screen during the wait begins only once the event that ran
// the sequence (the tick whose lives ran out, or the X of the quit) has returned: the rest of
// that tick, its pause request included, belongs to the game that ended.
void Form1::startheld() {
  if (!gameoverrunning && heldstart != 0) choosecharacter();
}

void Form1::gameover() {
  appendrecord();
  scoreupload();
  Enemypoint.Visible = false;
  pause.Visible = false;
  bombtime = 0;
  enemystunned = false;
  bombrequest = false;
  bomb.Visible = false;
  resetcursor();
  characterindex = 1;
  bombprogress = 1;
  for (int k = 1; k <= 3; ++k) rank_shapes[k].BorderColor = 0;
  rank_shapes[0].BorderColor = 255;
  // The whole character screen, as the player may be looking at it when the wait ends.
  nowcharacter = &character1;
  characterpic.setPicture(character1pic[1]);
  showcharacter();
  playtitlemusic();
  Timer1.Enabled = false;
  for (std::int64_t k = 1; k <= bulletcount && k < std::int64_t(enemyshapes.size()); ++k)
    if (enemyshapes[std::size_t(k)]) enemyshapes[std::size_t(k)]->Visible = false;
  for (std::size_t k = 1; k < playershapes.size(); ++k)
    if (playershapes[k]) playershapes[k]->Visible = false;
  for (auto& s : sheeps) s.Visible = false;
  for (auto& s : star) s.Visible = false;
  for (auto& g : grass) g.Visible = false;
}
