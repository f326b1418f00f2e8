// Reading plain files from the program folder, within a cap.
#include "platform/plainfile.h"

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <vector>

namespace qv {
namespace {

// Sets the failure, with the system's reason where there is one, and drops what was read.
PlainFile failed(PlainFile out, PlainFile::Failure why) {
  out.failure = why;
  if (why == PlainFile::Missing || why == PlainFile::Error) out.error = std::strerror(errno);
  out.bytes.clear();
  return out;
}

void closekeeping(int fd) {
  const int err = errno;
  ::close(fd);
  errno = err;
}

int refused(int err) {
  errno = err;
  return -1;
}

// The part of path below folder ("." for the folder itself), or false when path lies elsewhere.
bool below(std::string& folder, const std::string& path, std::string& rest) {
  while (!folder.empty() && folder.back() == '/') folder.pop_back();  // "" is the root
  if (path.compare(0, folder.size(), folder) != 0) return false;
  if (path.size() == folder.size()) {
    rest = ".";
    return true;
  }
  if (path[folder.size()] != '/') return false;
  rest = path.substr(folder.size() + 1);
  if (rest.empty()) rest = ".";  // a trailing separator names the folder too
  return true;
}

// The kernel resolves the whole path at once, refusing any link and any way out of the folder.
int kernelopen(int dir, const std::string& rest, int flags, mode_t mode) {
#ifdef SYS_openat2
  open_how how{};
  how.flags = std::uint64_t(unsigned(flags));
  how.mode = (flags & O_CREAT) ? mode : 0;
  how.resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS;
  // EAGAIN: a rename meanwhile kept the kernel from being sure of a "..".
  for (int tries = 0;; ++tries) {
    const long fd = ::syscall(SYS_openat2, dir, rest.c_str(), &how, sizeof how);
    if (fd >= 0) return int(fd);
    if (errno != EAGAIN || tries == 3) return -1;
  }
#else
  (void)dir, (void)rest, (void)flags, (void)mode;
  errno = ENOSYS;
  return -1;
#endif
}

// The same, one component at a time: each folder on the way is opened without following a
// link and must be a folder, ".." may only go back to one entered, and the last component is
// opened with O_NOFOLLOW.
int walkopen(int dir, const std::string& rest, int flags, mode_t mode) {
  if (rest.empty()) return refused(ENOENT);
  if (rest.front() == '/') return refused(EXDEV);
  struct Held {
    std::vector<int> fds;  // the folders entered, innermost last
    ~Held() {
      for (int fd : fds) closekeeping(fd);
    }
  } held;
  auto at = [&] { return held.fds.empty() ? dir : held.fds.back(); };
  auto enter = [&](const std::string& part) {
    if (part.empty() || part == ".") return true;
    if (part == "..") {
      if (held.fds.empty()) {
        errno = EXDEV;  // above the folder
        return false;
      }
      closekeeping(held.fds.back());
      held.fds.pop_back();
      return true;
    }
    const int fd = ::openat(at(), part.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    held.fds.push_back(fd);
    struct stat st;
    if (::fstat(fd, &st) != 0) return false;
    if (S_ISDIR(st.st_mode)) return true;
    errno = S_ISLNK(st.st_mode) ? ELOOP : ENOTDIR;
    return false;
  };
  std::size_t from = 0;
  for (std::size_t slash; (slash = rest.find('/', from)) != std::string::npos; from = slash + 1)
    if (!enter(rest.substr(from, slash - from))) return -1;
  std::string last = rest.substr(from);
  if (last.empty() || last == "." || last == "..") {
    if (!enter(last)) return -1;
    last = ".";
  }
  return ::openat(at(), last.c_str(), flags | O_NOFOLLOW, mode);
}

}  // namespace

int openBelow(const std::string& folder, const std::string& path, int flags, mode_t mode, Resolve how) {
  // A NUL would cut the path short and open some other file.
  if (folder.find('\0') != std::string::npos || path.find('\0') != std::string::npos) return refused(EINVAL);
  std::string top = folder, rest;
  if (!below(top, path, rest)) return refused(EXDEV);
  // The folder itself may be reached through a link: only what lies below it counts.
  const int dir = ::open(top.empty() ? "/" : top.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return -1;
  int fd = how == Resolve::Kernel ? kernelopen(dir, rest, flags, mode) : -1;
  // ENOSYS from an older kernel, EPERM from a sandbox that filters unknown calls; where the
  // file itself refuses, the walk meets the same refusal.
  if (how == Resolve::Walk || (fd < 0 && (errno == ENOSYS || errno == EPERM))) fd = walkopen(dir, rest, flags, mode);
  closekeeping(dir);
  return fd;
}

// The open itself follows no link, so a link swapped in after a check cannot lead anywhere
// else.
int openPlain(const std::string& folder, const std::string& path, struct stat& st, PlainFile& out) {
  const int fd = openBelow(folder, path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  PlainFile::Failure why = PlainFile::Error;
  if (fd < 0) {
    if (errno == ENOENT || errno == ENOTDIR) why = PlainFile::Missing;
    if (errno == ELOOP || errno == EXDEV) why = PlainFile::NotPlain;  // a link, or out of the folder
  } else if (::fstat(fd, &st) == 0) {
    if (S_ISREG(st.st_mode)) return fd;
    why = PlainFile::NotPlain;
  }
  if (fd >= 0) closekeeping(fd);
  out = failed(std::move(out), why);
  return -1;
}

namespace {

// One read, retried when a signal cuts it short.
ssize_t readsome(int fd, char* into, std::size_t size) {
  for (;;) {
    const ssize_t n = ::read(fd, into, size);
    if (n >= 0 || errno != EINTR) return n;
  }
}

PlainFile closed(int fd, PlainFile out, PlainFile::Failure why) {
  closekeeping(fd);
  return why == PlainFile::None ? out : failed(std::move(out), why);
}

}  // namespace

PlainFile readPlainFile(const std::string& folder, const std::string& path, std::size_t maxBytes) {
  PlainFile out;
  struct stat st;
  const int fd = openPlain(folder, path, st, out);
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

PlainFile readPlainFirstLine(const std::string& folder, const std::string& path, std::size_t maxLineBytes) {
  PlainFile out;
  struct stat st;
  const int fd = openPlain(folder, path, st, out);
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
