// Virtual-key codes and the shift mask that the window's key events carry.
#pragma once

namespace tk {

namespace vk {
constexpr int Back = 8, Tab = 9, Return = 13, Shift = 16, Control = 17, Menu = 18, Pause = 19,
              Capital = 20, Escape = 27, Space = 32, Prior = 33, Next = 34, End = 35, Home = 36,
              Left = 37, Up = 38, Right = 39, Down = 40, Insert = 45, Delete = 46;
// Digits are 48..57 and letters 65..90, as their upper-case ASCII codes.
constexpr int digit(int d) { return '0' + d; }
constexpr int letter(char upper) { return upper; }
constexpr int X = 'X', Z = 'Z';
constexpr int F1 = 112;  // F1..F12 are 112..123
}  // namespace vk

// The Shift argument of KeyDown and KeyUp.
namespace shiftmask {
constexpr int Shift = 1, Ctrl = 2, Alt = 4;
}

}  // namespace tk
