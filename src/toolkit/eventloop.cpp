// Timer scheduling shared by the real and the virtual event loop.
#include "toolkit/eventloop.h"

#include <limits>

namespace tk {

EventLoop::EventLoop(Window& window) : window_(window) { window_.loop_ = this; }

EventLoop::~EventLoop() {
  if (window_.loop_ == this) window_.loop_ = nullptr;
}

void EventLoop::armTimers() {
  std::int64_t now = nowMs();
  for (Timer* t : window_.timers()) {
    bool wanted = t->Enabled && t->Interval > 0;
    if (!wanted) {
      t->armed_ = false;
    } else if (!t->armed_ || t->armedInterval_ != t->Interval) {
      t->armed_ = true;
      t->armedInterval_ = t->Interval;
      t->due_ = now + t->Interval;
    }
  }
}

std::int64_t EventLoop::nextDue() {
  armTimers();
  std::int64_t next = std::numeric_limits<std::int64_t>::max();
  for (Timer* t : window_.timers())
    if (t->armed_ && !t->running_ && t->due_ < next) next = t->due_;
  return next;
}

bool EventLoop::runDueTimers() {
  bool ran = false;
  for (;;) {
    armTimers();
    std::int64_t now = nowMs();
    Timer* due = nullptr;
    for (Timer* t : window_.timers())
      if (t->armed_ && !t->running_ && t->due_ <= now && (!due || t->due_ < due->due_)) due = t;
    if (!due) return ran;

    // The next tick keeps the timer's phase; those already past are not made up.
    std::int64_t interval = due->Interval;
    std::int64_t next = due->due_ + interval;
    if (next <= now) next += ((now - next) / interval + 1) * interval;
    due->due_ = next;

    due->running_ = true;
    struct Done {
      Timer* t;
      ~Done() { t->running_ = false; }
    } done{due};
    if (due->onTimer) due->onTimer();
    ran = true;
    // Time spent in the handler may have passed the next tick: skip what fell due meanwhile.
    std::int64_t after = nowMs();
    if (due->armed_ && due->due_ <= after && due->armedInterval_ == due->Interval)
      due->due_ += ((after - due->due_) / interval + 1) * interval;
  }
}

}  // namespace tk
