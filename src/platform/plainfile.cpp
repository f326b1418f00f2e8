// Reading a whole plain file from the program folder, within a cap.
#include "platform/plainfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace qv {

PlainFile readPlainFile(const std::string& path, std::size_t maxBytes) {
  PlainFile out;
  auto fail = [&out](PlainFile::Failure why) {
    out.failure = why;
    if (why == PlainFile::Missing || why == PlainFile::Error) out.error = std::strerror(errno);
    out.bytes.clear();
    return out;
  };
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return fail(errno == ENOENT || errno == ENOTDIR ? PlainFile::Missing : PlainFile::Error);
  struct stat st;
  PlainFile::Failure why = PlainFile::None;
  if (::fstat(fd, &st) != 0) {
    why = PlainFile::Error;
  } else if (!S_ISREG(st.st_mode)) {
    why = PlainFile::NotPlain;
  } else if (std::size_t(st.st_size) > maxBytes) {
    why = PlainFile::TooLarge;
  } else {
    // One byte more than the cap tells a file that grew since fstat.
    out.bytes.resize(std::size_t(st.st_size) + 1);
    std::size_t got = 0;
    while (why == PlainFile::None) {
      if (got == out.bytes.size()) {
        if (got > maxBytes) {
          why = PlainFile::TooLarge;
          break;
        }
        out.bytes.resize(std::min(maxBytes + 1, got * 2 + 1));
      }
      const ssize_t n = ::read(fd, out.bytes.data() + got, out.bytes.size() - got);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) why = PlainFile::Error;
      if (n <= 0) break;
      got += std::size_t(n);
    }
    if (got > maxBytes) why = PlainFile::TooLarge;
    out.bytes.resize(got);
  }
  const int err = errno;
  ::close(fd);
  errno = err;
  return why == PlainFile::None ? out : fail(why);
}

}  // namespace qv
