// The event loop of the tests: a virtual clock moved by hand, keys pressed by the test, message
// boxes recorded instead of shown.
#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "toolkit/eventloop.h"

namespace tk {

class VirtualLoop : public EventLoop {
 public:
  explicit VirtualLoop(Window& window) : EventLoop(window) {}

  // Runs the Load event and shows the window, as the real program starts.
  void start();
  // Moves the clock ahead ms milliseconds, running every timer and key event as it falls due.
  void advance(std::int64_t ms);
  // Time passes inside a handler (a slow handler), with no event handled meanwhile.
  void spend(std::int64_t ms) { now_ += ms; }
  // A key event, handled now (or as soon as the running handler lets events run).
  void pressKey(int keyCode, int shift = 0);
  void releaseKey(int keyCode, int shift = 0);
  // Closing the window: the Unload event.
  void close();
  // Runs fn when the clock reaches at, as if an outside event had come then.
  void at(std::int64_t at, std::function<void()> fn);

  void doEvents() override;
  // Moves the clock to the next event or due timer, maxMs at the most; runs nothing.
  void waitForEvents(std::int64_t maxMs) override;
  void messageBox(const std::string& text) override { messages.push_back(text); }
  std::int64_t nowMs() const override { return now_; }

  std::vector<std::string> messages;  // every message box shown, in order
  bool closed = false;

 private:
  struct Pending {
    std::int64_t at;
    std::function<void()> fn;
  };
  void runPending();
  // An outside event now: handled at once, or when the running handler lets events run.
  void post(std::function<void()> event);
  std::int64_t now_ = 0;
  std::deque<Pending> pending_;
  int depth_ = 0;  // handlers running, so key events wait for a doEvents
};

}  // namespace tk
