// Sleeping on the X display's own connection until it has something for the game window.
//
// SDL's own timed wait (SDL_WaitEventTimeout, 2.26) wakes itself whenever an event is queued
// while it sleeps, the key or close message it has just taken in from the display included:
// it sends the window a wake-up event over a second connection to the X server. Nothing orders
// that connection's requests after those of the window's own, so when the window is destroyed
// right after (Exit, the close box), a busy server may take the destruction first; the wake-up
// then fails on a window that is gone, and Xlib's default handler ends the program with status
// 1 when SDL closes that connection. So the loop sleeps on the display's connection itself and
// only polls SDL, which then sends no wake-up at all. An event that another thread queues waits
// for the loop's next wake, at most its longest sleep; the loop acts only on keys and window
// events, which all come from the display.
#pragma once

struct SDL_Window;

namespace tk::sdl {

class DisplayWait {
 public:
  DisplayWait() = default;
  // For the window's X11 display; on any other driver it stays unusable.
  explicit DisplayWait(SDL_Window* window);

  explicit operator bool() const { return fd_ >= 0; }
  // Sends what is buffered, then sleeps until the display has input, timeoutMs passes or a
  // signal comes; at once when Xlib already holds events that are not yet taken.
  void sleep(int timeoutMs) const;

 private:
  void* display_ = nullptr;
  int fd_ = -1;
};

}  // namespace tk::sdl
