// The window manager's view of the game window: a fixed window, moved and closed only.
#pragma once

struct SDL_Window;

namespace tk::sdl {

// Asks the window manager for no minimise and no maximise button and no resizing: border,
// title and window menu; the functions move and close. SDL sets only the size limits, which
// keep the size but leave the buttons. Only X11 has these hints; elsewhere nothing is done.
void fixedWindowHints(SDL_Window* window);

}  // namespace tk::sdl
