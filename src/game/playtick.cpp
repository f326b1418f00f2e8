// One play tick: the steps of play in their fixed order, each on every tick. No step ends the
// tick early; after the game-over test the rest still runs on what it left.
#include "game/form1.h"

void Form1::Timer1_Timer() {
  invinciblecount();  //  1 invincibility counts down
  enemymarker();      //  2 the marker follows the boss
  firecounter();      //  3 fire counter and freeze-wave gauge
  enemybullets();     //  4 enemy bullets: release, motion, leaving, graze, hit
  bigstars();         //  5 big stars of the second character's card
  freezewave();       //  6 the freeze wave
  spriteframe();      //  7 the sprite's frame
  playershots();      //  8 player shots
  setkeyshift();      //  9 the shift value of the tick's own key releases
  fieldedges();       // 10 the field edges
  moveplayer();       // 11 the player's movement
  gameovertest();     // 12 the game-over test
  framerate();        // 13 the frame-rate count and label
  countshoot();       // 14 the volley counter,
  bosscontact();      //    then touching the boss
  volley();           // 15 a volley when due
  hpbar();            // 16 the boss's health bar
  knockout();         // 17 the knock-out
  stun();             // 18 the stun
  startspell();       // 19 a requested spell card starts
  runspell();         // 20 the running spell card
  sheepenter();       // 21 a sheep may enter
  sheepmove();        // 22 sheep move, leave, are caught
  counterbomb();      // 23 the counter-bomb window
  wander();           // 24 the boss's wander
  showicons();        // 25 life and spell-card icons
  counttick();        // 26 the tick counter,
  showsheeplabel();   //    then the sheep label
  pausestep();        // 27 the pause request
}
