// The Motif window-manager hints on X11, read by the common window managers.
#include "toolkit/sdl/wmhints.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#endif

namespace tk::sdl {

void fixedWindowHints(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
  // flags, functions, decorations, input mode, status; 32-bit items are longs to Xlib.
  enum : long { Functions = 1, Decorations = 2 };
  enum : long { FuncMove = 4, FuncClose = 32 };
  enum : long { DecorBorder = 2, DecorTitle = 8, DecorMenu = 16 };
  long hints[5] = {Functions | Decorations, FuncMove | FuncClose, DecorBorder | DecorTitle | DecorMenu, 0, 0};
  Display* display = info.info.x11.display;
  Atom motif = XInternAtom(display, "_MOTIF_WM_HINTS", False);
  XChangeProperty(display, info.info.x11.window, motif, motif, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(hints), 5);
  XFlush(display);
#else
  (void)window;
#endif
}

}  // namespace tk::sdl
