// Ending at once and finding the program folder.
#include "toolkit/app.h"

#include <unistd.h>

#include <climits>
#include <stdexcept>

namespace tk {

void endNow(int status) { throw EndProgram{status}; }

std::string programFolder() {
  char buf[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) throw std::runtime_error("cannot find the program's own folder");
  std::string path(buf, std::size_t(n));
  auto slash = path.find_last_of('/');
  return slash == 0 ? std::string() : path.substr(0, slash);
}

}  // namespace tk
