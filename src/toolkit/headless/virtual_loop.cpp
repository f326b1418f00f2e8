// The virtual-time event loop.
#include "toolkit/headless/virtual_loop.h"

#include <algorithm>

namespace tk {
namespace {

// Counts a handler as running for as long as it runs, exceptions included.
struct Inside {
  explicit Inside(int& depth) : d(depth) { ++d; }
  ~Inside() { --d; }
  int& d;
};

}  // namespace

void VirtualLoop::start() { load(); }

void VirtualLoop::at(std::int64_t when, std::function<void()> fn) {
  // upper_bound places a new event after those already set for the same time, so equal times run
  // in the order they were added.
  auto pos = std::upper_bound(pending_.begin(), pending_.end(), when,
                              [](std::int64_t t, const Pending& p) { return t < p.at; });
  pending_.insert(pos, Pending{when, std::move(fn)});
}

void VirtualLoop::runPending() {
  while (!pending_.empty() && pending_.front().at <= now_) {
    // The function is taken out and its entry popped before the call, because fn may add events or
    // re-enter this loop through doEvents.
    auto fn = std::move(pending_.front().fn);
    pending_.pop_front();
    Inside inside(depth_);
    fn();
  }
}

void VirtualLoop::post(std::function<void()> event) {
  at(now_, std::move(event));
  if (depth_ == 0) doEvents();
}

void VirtualLoop::pressKey(int keyCode, int shift) {
  post([this, keyCode, shift] { keyDown(keyCode, shift); });
}

void VirtualLoop::releaseKey(int keyCode, int shift) {
  post([this, keyCode, shift] { keyUp(keyCode, shift); });
}

void VirtualLoop::close() {
  // The flag is set before Unload runs, so a close from inside that handler returns here.
  if (closed) return;
  closed = true;
  window().Unload();
}

void VirtualLoop::doEvents() {
  runPending();
  Inside inside(depth_);
  runDueTimers();
}

void VirtualLoop::waitForEvents(std::int64_t maxMs) {
  // A negative maxMs counts as zero.
  std::int64_t until = now_ + std::max<std::int64_t>(maxMs, 0);
  until = std::min(until, nextDue());
  if (!pending_.empty()) until = std::min(until, pending_.front().at);
  now_ = std::max(now_, until);
}

void VirtualLoop::advance(std::int64_t ms) {
  std::int64_t end = now_ + ms;
  for (;;) {
    std::int64_t next = nextDue();
    if (!pending_.empty()) next = std::min(next, pending_.front().at);
    // With nothing waiting, next is INT64_MAX and the loop ends. From 100, advance(50) with a
    // timer due at 120 stops at 120, then ends at 150.
    if (next > end) break;
    now_ = std::max(now_, next);
    doEvents();
  }
  now_ = std::max(now_, end);
}

}  // namespace tk
