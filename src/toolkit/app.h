// Program-wide services: ending the program at once, and the program folder.
#pragma once
#include <string>

namespace tk {

// Thrown by endNow() and caught in main: no further game code runs, no Unload event.
// Deliberately not a std::exception, so no handler in the game swallows it. It carries the
// program's exit status: 0 for an end the player chose, non-zero for a refusal.
struct EndProgram {
  int status = 0;
};

[[noreturn]] void endNow(int status);

// The folder that holds the executable, without a trailing separator.
std::string programFolder();

}  // namespace tk
