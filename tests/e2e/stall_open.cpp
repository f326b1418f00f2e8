// Preloaded into the game by the signal test to hold it inside its start-up checks: the first
// open of a path ending in $QV_STALL_SUFFIX creates the file $QV_STALL_MARK and then waits 60 s
// before opening, so a signal finds the program there. The game opens the files of its folder
// with openat2, which the C library has no wrapper for, so its system call is watched too.
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cstdarg>
#include <cstdlib>
#include <cstring>

namespace {

using Open = int (*)(const char*, int, ...);
using OpenAt = int (*)(int, const char*, int, ...);
std::atomic<bool> stalled{false};

void stallAt(const char* path) {
  const char* suffix = std::getenv("QV_STALL_SUFFIX");
  const char* mark = std::getenv("QV_STALL_MARK");
  if (!suffix || !mark || !path) return;
  std::size_t n = std::strlen(path), m = std::strlen(suffix);
  if (n < m || std::strcmp(path + n - m, suffix) != 0 || stalled.exchange(true)) return;
  int fd = reinterpret_cast<OpenAt>(dlsym(RTLD_NEXT, "openat"))(AT_FDCWD, mark, O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
  if (fd >= 0) close(fd);
  timespec wait{60, 0};
  while (nanosleep(&wait, &wait) != 0) {
  }
}

constexpr int kNoDir = -1000;  // no AT_ value is this

int forward(const char* symbol, int dir, const char* path, int flags, mode_t mode) {
  stallAt(path);
  void* real = dlsym(RTLD_NEXT, symbol);
  if (dir == kNoDir) return reinterpret_cast<Open>(real)(path, flags, mode);
  return reinterpret_cast<OpenAt>(real)(dir, path, flags, mode);
}

}  // namespace

// The mode argument is there only when the flags create a file.
#define QV_MODE(flags)                                                   \
  mode_t mode = 0;                                                       \
  if ((flags) & (O_CREAT | O_TMPFILE)) {                                 \
    va_list ap;                                                          \
    va_start(ap, flags);                                                 \
    mode = mode_t(va_arg(ap, int));                                      \
    va_end(ap);                                                          \
  }

extern "C" int open(const char* path, int flags, ...) {
  QV_MODE(flags)
  return forward("open", kNoDir, path, flags, mode);
}

extern "C" int open64(const char* path, int flags, ...) {
  QV_MODE(flags)
  return forward("open64", kNoDir, path, flags, mode);
}

extern "C" int openat(int dir, const char* path, int flags, ...) {
  QV_MODE(flags)
  return forward("openat", dir, path, flags, mode);
}

// Every system call has at most six arguments, passed in registers: all six are handed on.
extern "C" long syscall(long number, ...) {
  va_list ap;
  va_start(ap, number);
  long a[6];
  for (long& arg : a) arg = va_arg(ap, long);
  va_end(ap);
#ifdef SYS_openat2
  if (number == SYS_openat2) stallAt(reinterpret_cast<const char*>(a[1]));
#endif
  using Syscall = long (*)(long, ...);
  return reinterpret_cast<Syscall>(dlsym(RTLD_NEXT, "syscall"))(number, a[0], a[1], a[2], a[3], a[4], a[5]);
}
