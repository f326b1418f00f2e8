// Ending on TERM, INT and HUP in every state of the program, with no message box left behind.
//
// Until the event loop takes over (deferToLoop), nothing is open that needs closing and
// nothing is being written, so a signal ends the program at once with 128 + its number. Once
// the window runs, a signal is only noted: the loop reads it and closes as the close box does
// (Unload), then ends with 128 + the number. A message box shown meanwhile is taken down at
// once (its drawing process killed), so whoever showed it goes on to its own end: a refusal
// still ends with the refusal's status. A box's process dies with the program, even one
// killed outright.
#pragma once

namespace tk::signals {

// Installs the handlers; once, first thing in main.
void install();
// From here on a signal is left to the event loop.
void deferToLoop();
// The signal caught, or 0.
int pending();
// The exit status of an end by the signal caught.
inline int status() { return 128 + pending(); }

// Held while a message box is shown.
class BoxShown {
 public:
  BoxShown();
  ~BoxShown();
  BoxShown(const BoxShown&) = delete;
  BoxShown& operator=(const BoxShown&) = delete;
};

}  // namespace tk::signals
