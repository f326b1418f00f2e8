// Sleeping on the X display's connection, for the loop's waits without SDL's wake-ups.
#include "toolkit/sdl/displaywait.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <poll.h>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xlib.h>
#endif

namespace tk::sdl {

DisplayWait::DisplayWait(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
  display_ = info.info.x11.display;
  fd_ = ConnectionNumber(info.info.x11.display);
#else
  (void)window;
#endif
}

void DisplayWait::sleep(int timeoutMs) const {
#if defined(SDL_VIDEO_DRIVER_X11)
  if (fd_ < 0) return;
  // Flushes, and reads what has come without blocking: a reply read earlier (a frame's
  // present waits on one) may have brought events in behind it, which the socket no longer shows.
  if (XPending(static_cast<Display*>(display_)) > 0) return;
  pollfd input{fd_, POLLIN, 0};
  ::poll(&input, 1, timeoutMs);  // a signal ends it early: the loop then reads the signal
#else
  (void)timeoutMs;
#endif
}

}  // namespace tk::sdl
