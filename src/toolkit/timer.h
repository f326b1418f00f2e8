// A window timer: while Enabled, its handler runs every Interval ms on the window's thread.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

namespace tk {

class Timer {
 public:
  explicit Timer(std::string name = "") : Name(std::move(name)) {}
  Timer(const Timer&) = delete;
  Timer& operator=(const Timer&) = delete;

  std::string Name;
  int Interval = 0;  // ms; 0 never fires
  bool Enabled = true;
  std::function<void()> onTimer;

 private:
  friend class EventLoop;
  // Scheduling state kept by the event loop: turning Enabled on starts a new interval.
  bool armed_ = false;
  int armedInterval_ = 0;
  std::int64_t due_ = 0;
  bool running_ = false;
};

}  // namespace tk
