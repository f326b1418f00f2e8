// The signal handlers, and the children that must not outlive the program.
#include "toolkit/signals.h"

#include <pthread.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/types.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

namespace tk::signals {

namespace {

// On a page shared with the children: a child tells its pid through it and learns of a
// signal that came while it was being made.
struct Shared {
  std::atomic<int> caught{0};
  std::atomic<pid_t> child{0};
};
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<pid_t>::is_always_lock_free,
              "read in a signal handler");

Shared unshared;  // when no shared page can be had: children then only die with the program
Shared* shared = &unshared;
std::atomic<bool> deferred{false};
std::atomic<int> boxes{0};
pid_t parent = 0;

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

// Async-signal-safe only: atomics, kill, _exit.
void onSignal(int sig) {
  int saved = errno;
  int none = 0;
  shared->caught.compare_exchange_strong(none, sig);
  if (boxes.load() > 0) {
    // SDL waits for the box's process; once it is gone the box's caller goes on.
    pid_t box = shared->child.load();
    if (box > 0) {
      ::kill(box, SIGKILL);
      errno = saved;
      return;
    }
  }
  if (!deferred.load()) ::_exit(128 + sig);
  errno = saved;
}

// In every child, right after the fork. Our handlers are the parent's business (a child's
// would report to the shared page); a box's process also dies with the parent, even one
// killed outright.
void inChild() {
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  for (int s : kSignals) ::sigaction(s, &dfl, nullptr);
  if (boxes.load() == 0) return;
  ::prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (::getppid() != parent) ::_exit(1);  // the parent went before the line above
  shared->child.store(::getpid());
  // A signal the parent took before it could see this pid.
  if (shared->caught.load() != 0) ::_exit(1);
}

}  // namespace

void install() {
  static bool done = false;
  if (done) return;
  done = true;
  parent = ::getpid();
  void* page = ::mmap(nullptr, sizeof(Shared), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  if (page != MAP_FAILED) shared = new (page) Shared;
  ::pthread_atfork(nullptr, nullptr, inChild);
  struct sigaction sa {};
  sa.sa_handler = onSignal;
  sa.sa_flags = SA_RESTART;  // the loop's reads and writes go on; it polls the flag
  sigemptyset(&sa.sa_mask);
  for (int s : kSignals) sigaddset(&sa.sa_mask, s);
  for (int s : kSignals) ::sigaction(s, &sa, nullptr);
}

void deferToLoop() { deferred.store(true); }

int pending() { return shared->caught.load(); }

BoxShown::BoxShown() {
  shared->child.store(0);
  boxes.fetch_add(1);
}

BoxShown::~BoxShown() {
  boxes.fetch_sub(1);
  shared->child.store(0);
}

}  // namespace tk::signals
