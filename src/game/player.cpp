// The player's movement, the field edges and the sprite's animation.
#include "game/form1.h"
#include "toolkit/keys.h"

// Step 7: the last of the four tests that holds picks the frame, a cycle of 180 ticks.
void Form1::spriteframe() {
  const std::array<tk::PicturePtr, 4>* pics = playcharacter == 1   ? &character1pic
                                              : playcharacter == 2 ? &character2pic
                                                                   : nullptr;
  if (!pics) return;
  if (playtick % 15 == 0) playercover.setPicture((*pics)[1]);
  if (playtick % 30 == 0) playercover.setPicture((*pics)[2]);
  if (playtick % 45 == 0) playercover.setPicture((*pics)[3]);
  if (playtick % 60 == 0) playercover.setPicture((*pics)[2]);
}

// Step 9: the tick's own key releases keep the mode as it is.
void Form1::setkeyshift() { keyshift = movemode == "quick" ? 0 : 1; }

// Step 10: at an edge the tick releases that arrow itself, before the move, so the sprite
// passes a bound by one step at most. The bounds are the field's size from the window's corner.
void Form1::fieldedges() {
  if (playercover.Top + playercover.Height >= gamebox.Height) KeyUp(tk::vk::Down, keyshift);
  if (playercover.Top <= 0) KeyUp(tk::vk::Up, keyshift);
  if (playercover.Left + playercover.Width >= gamebox.Width) KeyUp(tk::vk::Right, keyshift);
  if (playercover.Left <= 0) KeyUp(tk::vk::Left, keyshift);
}

// Step 11: the hit box and the sprite move together, diagonals in full.
void Form1::moveplayer() {
  double dx = speedrate * double(rightspeed - leftspeed);
  double dy = speedrate * double(downspeed - upspeed);
  player.Move(float(player.Left + dx), float(player.Top + dy));
  playercover.Move(float(playercover.Left + dx), float(playercover.Top + dy));
}

// Step 26: never reset, so the animation runs on across games.
void Form1::counttick() { playtick = playtick + 1; }
