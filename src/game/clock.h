// The clock the game reads, handed in like the random source so a test can set it: seconds
// since midnight for the frame rate, the local date and time for the score upload.
#pragma once
#include <string>

namespace qv {

class Clock {
 public:
  virtual ~Clock() = default;
  // Local time of day in seconds, fractions kept; restarts at 0 at midnight.
  virtual double secondsSinceMidnight() = 0;
  // The present date and time counted in days, the time of day as the fraction.
  virtual double nowDays() = 0;
  // The local date in the locale's short date format, one space, the time of day in its time
  // format.
  virtual std::string dateTimeText() = 0;
};

class SystemClock final : public Clock {
 public:
  double secondsSinceMidnight() override;
  double nowDays() override;
  std::string dateTimeText() override;
};

// A clock that shows what the test set.
class SettableClock final : public Clock {
 public:
  double secondsSinceMidnight() override { return seconds; }
  double nowDays() override { return days; }
  std::string dateTimeText() override { return text; }

  double seconds = 0;
  double days = 0;
  std::string text = "2026/12/21 22:30:00";
};

}  // namespace qv
