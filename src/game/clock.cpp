// The real clock: the system's local time and the locale's date and time formats.
#include "game/clock.h"

#include <langinfo.h>
#include <locale.h>

#include <chrono>
#include <ctime>
#include <string>

#include "platform/codepage.h"

namespace qv {

namespace {
// Both results come from one clock reading, so the fraction belongs to the very second the
// calendar fields show.
std::tm localNow(double* fraction) {
  auto now = std::chrono::system_clock::now();
  std::time_t t = std::chrono::system_clock::to_time_t(now);
  if (fraction) {
    auto whole = std::chrono::system_clock::from_time_t(t);
    *fraction = std::chrono::duration<double>(now - whole).count();
  }
  std::tm tm{};
  localtime_r(&t, &tm);
  return tm;
}

// strftime writes in the character set of the time locale; the game's text is UTF-8.
std::string toUtf8(const std::string& text) {
  bool ascii = true;
  for (unsigned char c : text) ascii = ascii && c < 0x80;
  if (ascii) return text;
  std::string set;
  // setlocale with a null name only queries; the temporary locale lets the time locale's character
  // set be read without changing the program's own. If it cannot be made, set stays empty and the
  // text goes back unconverted.
  if (locale_t loc = newlocale(LC_CTYPE_MASK, setlocale(LC_TIME, nullptr), static_cast<locale_t>(0))) {
    set = nl_langinfo_l(CODESET, loc);
    freelocale(loc);
  }
  if (set.empty() || set == "UTF-8") return text;
  try {
    return codepage::fromAnsi(text, set);
  } catch (const codepage::UnknownCodePage&) {
    return text;
  }
}
}  // namespace

double SystemClock::secondsSinceMidnight() {
  double frac = 0;
  std::tm tm = localNow(&frac);
  // 22:30:00.25 gives 79200 + 1800 + 0 + 0.25 = 81000.25.
  return tm.tm_hour * 3600.0 + tm.tm_min * 60.0 + tm.tm_sec + frac;
}

double SystemClock::nowDays() {
  // Days since the clock's epoch, with no local-time step; twelve hours add 0.5.
  auto since = std::chrono::system_clock::now().time_since_epoch();
  return std::chrono::duration<double>(since).count() / 86400.0;
}

std::string SystemClock::dateTimeText() {
  std::tm tm = localNow(nullptr);
  char date[64], time[64];
  // When strftime returns 0 the buffer's contents are unspecified, so it is cut to an empty
  // string.
  if (std::strftime(date, sizeof date, "%x", &tm) == 0) date[0] = 0;
  if (std::strftime(time, sizeof time, "%X", &tm) == 0) time[0] = 0;
  return toUtf8(std::string(date) + " " + time);
}

}  // namespace qv
