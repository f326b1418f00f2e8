// SDL key events as the window's key events: virtual-key codes and the shift mask.
#pragma once
#include <cstdint>

namespace tk::sdl {

// The virtual-key code of an SDL key (keycode first, the scancode for letters and digits of
// layouts whose keycodes are not Latin); 0 for keys the game has no code for.
int virtualKey(std::int32_t sdlKeycode, int sdlScancode);
// 1 Shift, 2 Ctrl, 4 Alt from SDL's modifier state.
int shiftMask(std::uint16_t sdlMod);

}  // namespace tk::sdl
