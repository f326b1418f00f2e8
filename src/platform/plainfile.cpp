// Reading plain files from the program folder, within a cap.
#include "platform/plainfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace qv {
namespace {

// Sets the failure, with the system's reason where there is one, and drops what was read.
PlainFile failed(PlainFile out, PlainFile::Failure why) {
  out.failure = why;
  if (why == PlainFile::Missing || why == PlainFile::Error) out.error = std::strerror(errno);
  out.bytes.clear();
  return out;
}

// The file opened for reading when it is a plain file reached without a link, else -1 with
// out's failure set. The open itself follows no link, so a link swapped in after a check
// cannot lead anywhere else.
int openplain(const std::string& path, struct stat& st, PlainFile& out) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW);
  PlainFile::Failure why = PlainFile::Error;
  if (fd < 0) {
    if (errno == ENOENT || errno == ENOTDIR) why = PlainFile::Missing;
    if (errno == ELOOP) why = PlainFile::NotPlain;  // the link itself
  } else if (::fstat(fd, &st) == 0) {
    if (S_ISREG(st.st_mode)) return fd;
    why = PlainFile::NotPlain;
  }
  if (fd >= 0) {
    const int err = errno;
    ::close(fd);
    errno = err;
  }
  out = failed(std::move(out), why);
  return -1;
}

// One read, retried when a signal cuts it short.
ssize_t readsome(int fd, char* into, std::size_t size) {
  for (;;) {
    const ssize_t n = ::read(fd, into, size);
    if (n >= 0 || errno != EINTR) return n;
  }
}

PlainFile closed(int fd, PlainFile out, PlainFile::Failure why) {
  const int err = errno;
  ::close(fd);
  errno = err;
  return why == PlainFile::None ? out : failed(std::move(out), why);
}

}  // namespace

PlainFile readPlainFile(const std::string& path, std::size_t maxBytes) {
  PlainFile out;
  struct stat st;
  const int fd = openplain(path, st, out);
  if (fd < 0) return out;
  if (std::size_t(st.st_size) > maxBytes) return closed(fd, std::move(out), PlainFile::TooLarge);
  // One byte more than the cap tells a file that grew since fstat.
  out.bytes.resize(std::size_t(st.st_size) + 1);
  std::size_t got = 0;
  for (;;) {
    if (got == out.bytes.size()) {
      if (got > maxBytes) break;
      out.bytes.resize(std::min(maxBytes + 1, got * 2 + 1));
    }
    const ssize_t n = readsome(fd, out.bytes.data() + got, out.bytes.size() - got);
    if (n < 0) return closed(fd, std::move(out), PlainFile::Error);
    if (n == 0) break;
    got += std::size_t(n);
  }
  out.bytes.resize(got);
  return closed(fd, std::move(out), got > maxBytes ? PlainFile::TooLarge : PlainFile::None);
}

PlainFile readPlainFirstLine(const std::string& path, std::size_t maxLineBytes) {
  PlainFile out;
  struct stat st;
  const int fd = openplain(path, st, out);
  if (fd < 0) return out;
  // A piece at a time, so a short first line costs one small read whatever follows it.
  constexpr std::size_t kPiece = 4096;
  for (;;) {
    const std::size_t got = out.bytes.size();
    // One byte more than the cap may be the line end; past it, the line is too long.
    if (got > maxLineBytes) return closed(fd, std::move(out), PlainFile::TooLarge);
    out.bytes.resize(got + std::min(kPiece, maxLineBytes + 1 - got));
    const ssize_t n = readsome(fd, out.bytes.data() + got, out.bytes.size() - got);
    if (n < 0) return closed(fd, std::move(out), PlainFile::Error);
    out.bytes.resize(got + std::size_t(n));
    const std::size_t end = out.bytes.find_first_of("\r\n", got);
    if (end != std::string::npos) {
      out.bytes.resize(end + 1);
      break;
    }
    if (n == 0) break;
  }
  return closed(fd, std::move(out), PlainFile::None);
}

}  // namespace qv
