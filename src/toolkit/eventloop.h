// The event loop behind the window: timers, keys, message boxes and "let pending events run".
// Two forms share this base: the real one on SDL's clock and events, and a virtual one whose
// clock the tests move by hand.
#pragma once
#include <cstdint>
#include <string>

#include "toolkit/window.h"

namespace tk {

class EventLoop {
 public:
  explicit EventLoop(Window& window);
  virtual ~EventLoop();
  EventLoop(const EventLoop&) = delete;
  EventLoop& operator=(const EventLoop&) = delete;

  Window& window() const { return window_; }

  // Handles whatever is waiting (keys, due timers, a repaint) and returns.
  virtual void doEvents() = 0;
  // Sleeps until an event comes, a timer or a frame falls due, or maxMs milliseconds pass,
  // whichever is first: a caller polling something outside between doEvents calls then does
  // not spin a core. What comes is left for the next doEvents (the real loop may handle it).
  virtual void waitForEvents(std::int64_t maxMs) = 0;
  // A modal box with the text, an OK button and the application's title.
  virtual void messageBox(const std::string& text) = 0;
  // Milliseconds on the loop's monotonic clock.
  virtual std::int64_t nowMs() const = 0;

 protected:
  // Arms timers just enabled (a new interval from now) and drops those disabled.
  void armTimers();
  // The earliest time an armed timer that is not running falls due; INT64_MAX when none.
  std::int64_t nextDue();
  // Runs every timer due at nowMs() once, in due order. Ticks missed while a handler ran are
  // dropped, keeping the timer's phase. A running timer is never started again from inside
  // its own handler. Returns whether any handler ran.
  bool runDueTimers();

  // Runs the window's Load event; an end-at-once inside it propagates to the caller.
  void load() { window_.Load(); }
  void keyDown(int keyCode, int shift) { window_.KeyDown(keyCode, shift); }
  void keyUp(int keyCode, int shift) { window_.KeyUp(keyCode, shift); }

 private:
  Window& window_;
};

}  // namespace tk
