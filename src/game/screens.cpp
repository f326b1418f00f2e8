// The screen switcher, the splash and the swinging title menu.
#include "game/form1.h"

void Form1::showactivity(tk::PictureBox& activity) {
  for (tk::PictureBox* box : {&Mainbox, &gameoverbox, &Panelbox, &optionbox, &Manualbox, &rankbox,
                              &characterbox, &Splashbox, &recordbox})
    box->Visible = false;
  if (activity.Name == "Panelbox")
    activity.Move(6240, 120);
  else
    activity.Move(0, 0);
  // The record list is filled while no screen box is visible.
  if (activity.Name == "recordbox") loadrecord();
  activity.Visible = true;
  nowactivity = activity.Name;
  // Each switch restarts the swing, so ticks Timer3 counted on other screens don't carry over.
  for (auto& item : main_menu) item.Left = 6960;
  menutick = 0;
  swingtick = 0;
  menudirection = "Left";
}

void Form1::Timer4_Timer() {
  loadtick = loadtick + 1;
  传统加载.Caption += ".";
  if (loadtick == 4) {
    showactivity(Mainbox);
    // Left running, loadtick would pass 4 and only keep adding dots.
    Timer4.Enabled = false;
  }
}

void Form1::Timer3_Timer() {
  menutick = menutick + 1;
  swingtick = swingtick + 1;
  if (nowactivity != "Mainbox") return;
  if (menudirection == "Left") {
    for (int k = 0; k <= 5; ++k) {
      // Item k joins 5k ticks late: item 0 first goes left 40 steps, item 5 only 15, a lasting lag
      // of 175 per item.
      if (menutick > 5 * k) {
        main_menu[k].Left -= 35;
        if (swingtick > 40) {
          menudirection = "Right";
          swingtick = 0;
        }
      }
    }
  }
  // When the loop above has just turned the swing, this one undoes its left step in the same tick.
  for (int k = 5; k >= 0; --k) {
    if (menudirection == "Right") {
      main_menu[k].Left += 35;
      if (swingtick > 40) {
        // Item 5 runs first; undoing its step while items 4 to 0 stay put rests the row for this
        // tick.
        main_menu[5].Left -= 35;
        menudirection = "Left";
        swingtick = 0;
      }
    }
  }
}
