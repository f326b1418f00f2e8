// Timers in virtual time: cadence, dropped ticks, no re-entry, ending at once.
#include <gtest/gtest.h>

#include "toolkit/app.h"
#include "toolkit/headless/virtual_loop.h"

namespace {

// Runs timers, keys and message boxes on a virtual clock, which moves only when a test calls
// advance or a handler calls spend, so exact times can be expected without waiting. Each test sets
// intervals and handlers on timers already added to a window, then advances the loop and checks
// what ran. The second timer starts disabled, so tests that need it turn it on.
struct Fixture : ::testing::Test {
  tk::Window w;
  tk::VirtualLoop loop{w};
  tk::Timer t1, t2;
  void SetUp() override {
    w.addTimer(t1);
    w.addTimer(t2);
    t2.Enabled = false;
  }
};

TEST_F(Fixture, TenMsTimerFiresAHundredTimesASecond) {
  int n = 0;
  t1.Interval = 10;
  t1.onTimer = [&] { ++n; };
  // The tick due exactly at the end counts: 10, 20, up to 1000.
  loop.advance(1000);
  EXPECT_EQ(n, 100);
}

TEST_F(Fixture, SlowHandlerIsNotMadeUpFor) {
  std::vector<std::int64_t> at;
  t1.Interval = 50;
  t1.onTimer = [&] {
    at.push_back(loop.nowMs());
    loop.spend(120);
  };
  loop.advance(500);
  // 50 runs to 170; the ticks due at 100 and 150 are dropped, the phase is kept.
  EXPECT_EQ(at, (std::vector<std::int64_t>{50, 200, 350, 500}));
}

TEST_F(Fixture, EnablingStartsANewIntervalAndDisablingStops) {
  int n = 0;
  t2.Interval = 30;
  t2.onTimer = [&] { ++n; };
  loop.advance(100);
  EXPECT_EQ(n, 0);
  t2.Enabled = true;  // from 100: due at 130, 160, 190
  loop.advance(95);
  EXPECT_EQ(n, 3);
  // The tick due at 220 never comes.
  t2.Enabled = false;
  loop.advance(100);
  EXPECT_EQ(n, 3);
}

TEST_F(Fixture, HandlerLettingEventsRunIsNotReenteredWhileOthersFire) {
  int entries = 0, maxDepth = 0, depth = 0, others = 0;
  t1.Interval = 10;
  t1.onTimer = [&] {
    ++entries;
    maxDepth = std::max(maxDepth, ++depth);
    // The wait runs from 10 to 110, with this timer due again all along; a nested call would raise
    // maxDepth to 2.
    for (int i = 0; i < 10; ++i) {  // a 100 ms wait that lets events run
      loop.spend(10);
      w.doEvents();
    }
    --depth;
  };
  t2.Interval = 20;
  t2.Enabled = true;
  t2.onTimer = [&] { ++others; };
  // The handler carries the clock past 15, so no second entry follows, while the other timer comes
  // due at 20, 40, 60, 80 and 100.
  loop.advance(15);
  EXPECT_EQ(entries, 1);
  EXPECT_EQ(maxDepth, 1);
  EXPECT_GE(others, 4);
}

TEST_F(Fixture, KeysWaitForTheRunningHandlerToLetEventsRun) {
  std::vector<std::string> log;
  struct KeyWindow : tk::Window {
    std::vector<std::string>* log;
    void KeyDown(int k, int s) override { log->push_back("down " + std::to_string(k) + "/" + std::to_string(s)); }
    void KeyUp(int k, int s) override { log->push_back("up " + std::to_string(k) + "/" + std::to_string(s)); }
  } kw;
  kw.log = &log;
  tk::VirtualLoop kl(kw);
  tk::Timer t;
  t.Interval = 10;
  kw.addTimer(t);
  t.onTimer = [&] {
    // Pressed inside a handler, the key is held until doEvents, so "tick" is logged before it.
    kl.pressKey('Z', 1);
    log.push_back("tick");
    kw.doEvents();
    log.push_back("tick end");
    t.Enabled = false;
  };
  kl.advance(10);
  // With no handler running, the release is delivered without a further advance.
  kl.releaseKey('Z', 0);
  EXPECT_EQ(log, (std::vector<std::string>{"tick", "down 90/1", "tick end", "up 90/0"}));
}

TEST_F(Fixture, EndAtOnceFromAHandlerRunsNothingAfterIt) {
  int after = 0, others = 0;
  t1.Interval = 10;
  t1.onTimer = [&] {
    // Throws EndProgram, which leaves the handler and then advance itself.
    tk::endNow(0);
    ++after;
  };
  t2.Interval = 10;
  t2.Enabled = true;
  t2.onTimer = [&] { ++others; };
  EXPECT_THROW(loop.advance(100), tk::EndProgram);
  EXPECT_EQ(after, 0);
  EXPECT_EQ(others, 0);  // t1 came first in the same millisecond; nothing ran after it
  EXPECT_FALSE(loop.closed);
}

TEST_F(Fixture, MessageBoxesAreRecorded) {
  w.msgBox("hello");
  EXPECT_EQ(loop.messages, (std::vector<std::string>{"hello"}));
}

}  // namespace
