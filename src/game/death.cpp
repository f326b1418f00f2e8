// Death, the counter-bomb window, invincibility and the blink.
#include "game/form1.h"

// A life for a card, the player back at the start, the field cleared, a while untouchable.
void Form1::die() {
  if (invincible > 0 || enemystunned) return;
  lives = lives - 1;  // the game-over test of the next tick ends the game
  if (bombs < 4) bombs = bombs + 1;
  startplace();
  bycharacter(invincible, 60, 50);
  for (i = 1; i <= bulletcount; ++i) enemyshapes[i]->Visible = false;
  Timer2.Enabled = true;  // a blink under way goes on with its count
  player.FillColor = 0xFFFFFF;
}

// Six toggles, 70 ms apart, on a timer of its own: it blinks on while paused.
void Form1::Timer2_Timer() {
  blinktick = blinktick + 1;
  playercover.Visible = !playercover.Visible;
  if (blinktick > 5) {
    blinktick = 0;
    Timer2.Enabled = false;
  }
}

// Step 1.
void Form1::invinciblecount() {
  if (invincible > 0) invincible = invincible - 1;
}

// Step 23: the window closes when it runs out, whether or not die took a life.
void Form1::counterbomb() {
  if (!hitpending) return;
  hitcountdown = hitcountdown - 1;
  if (hitcountdown == 0) {
    die();
    hitpending = false;
  }
}
