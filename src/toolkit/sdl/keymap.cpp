// The table from SDL keys to virtual-key codes.
#include "toolkit/sdl/keymap.h"

#include <SDL2/SDL_keyboard.h>

#include "toolkit/keys.h"

namespace tk::sdl {

// Turns an SDL key event into the key code and shift mask that SdlLoop::handle passes to keyDown
// and keyUp. The keycode is tried first, contiguous ranges by offset and single keys by the
// switch; the key's position counts only when the keycode matched nothing. A result of 0 makes the
// loop drop the event before it asks for the mask.
int virtualKey(std::int32_t key, int scancode) {
  // SDL letter keycodes are lowercase ASCII whether or not Shift is held: SDLK_c gives 'A' + 2,
  // 'C'.
  if (key >= SDLK_a && key <= SDLK_z) return 'A' + (key - SDLK_a);
  if (key >= SDLK_0 && key <= SDLK_9) return '0' + (key - SDLK_0);
  if (key >= SDLK_F1 && key <= SDLK_F12) return vk::F1 + (key - SDLK_F1);
  // Keypad 5 gives 97 + 4 = 101. SDL numbers keypad 0 after keypad 9, so it needs its own case
  // below.
  if (key >= SDLK_KP_1 && key <= SDLK_KP_9) return 97 + (key - SDLK_KP_1);
  switch (key) {
    case SDLK_LEFT: return vk::Left;
    case SDLK_UP: return vk::Up;
    case SDLK_RIGHT: return vk::Right;
    case SDLK_DOWN: return vk::Down;
    case SDLK_ESCAPE: return vk::Escape;
    case SDLK_RETURN: case SDLK_KP_ENTER: return vk::Return;
    case SDLK_SPACE: return vk::Space;
    case SDLK_TAB: return vk::Tab;
    case SDLK_BACKSPACE: return vk::Back;
    // Both sides share one code, so releasing one Shift reports a key-up even while the other is
    // held.
    case SDLK_LSHIFT: case SDLK_RSHIFT: return vk::Shift;
    case SDLK_LCTRL: case SDLK_RCTRL: return vk::Control;
    case SDLK_LALT: case SDLK_RALT: return vk::Menu;
    case SDLK_PAUSE: return vk::Pause;
    case SDLK_CAPSLOCK: return vk::Capital;
    case SDLK_PAGEUP: return vk::Prior;
    case SDLK_PAGEDOWN: return vk::Next;
    case SDLK_END: return vk::End;
    case SDLK_HOME: return vk::Home;
    case SDLK_INSERT: return vk::Insert;
    case SDLK_DELETE: return vk::Delete;
    case SDLK_PRINTSCREEN: return 44;
    case SDLK_LGUI: return 91;
    case SDLK_RGUI: return 92;
    case SDLK_APPLICATION: return 93;
    case SDLK_KP_0: return 96;
    case SDLK_KP_MULTIPLY: return 106;
    case SDLK_KP_PLUS: return 107;
    case SDLK_KP_MINUS: return 109;
    case SDLK_KP_PERIOD: return 110;
    case SDLK_KP_DIVIDE: return 111;
    case SDLK_NUMLOCKCLEAR: return 144;
    case SDLK_SCROLLLOCK: return 145;
    case SDLK_SEMICOLON: return 186;
    case SDLK_EQUALS: return 187;
    case SDLK_COMMA: return 188;
    case SDLK_MINUS: return 189;
    case SDLK_PERIOD: return 190;
    case SDLK_SLASH: return 191;
    case SDLK_BACKQUOTE: return 192;
    case SDLK_LEFTBRACKET: return 219;
    case SDLK_BACKSLASH: return 220;
    case SDLK_RIGHTBRACKET: return 221;
    case SDLK_QUOTE: return 222;
    default: break;
  }
  // A layout whose letter keys give other characters still has Z and X where the game wants them.
  if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z) return 'A' + (scancode - SDL_SCANCODE_A);
  // A French top row, where the 1 key's keycode is '&', still gives '1' here. Scancodes put 0
  // after 9, hence the separate test.
  if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9) return '1' + (scancode - SDL_SCANCODE_1);
  if (scancode == SDL_SCANCODE_0) return '0';
  return 0;
}

int shiftMask(std::uint16_t mod) {
  // Each KMOD mask joins the left and right bits, so either side sets the flag; lock keys are
  // ignored.
  return ((mod & KMOD_SHIFT) ? shiftmask::Shift : 0) | ((mod & KMOD_CTRL) ? shiftmask::Ctrl : 0) |
         ((mod & KMOD_ALT) ? shiftmask::Alt : 0);
}

}  // namespace tk::sdl
