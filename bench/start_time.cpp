// Measures how long the game takes from exec to its first frame on the screen, for two builds
// started in turn, and how many threads each runs on its title screen.
// Needs a display: xvfb-run -a bench_start_time BEFORE AFTER [STARTS]   (default 15 starts each)
// BEFORE and AFTER are game executables, each in a program folder of its build; every start
// runs a copy in a folder of its own with a player name set, so no build's files are touched.
// The first frame counts as shown when the game's window (found by its _NET_WM_PID) is mapped
// and holds more than one colour: until the game draws, a window with no background shows the
// black root of the display, and the splash screen is light text on black.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }

// A program folder of the run's own: the executable and the data beside it, with a name set.
fs::path programFolder(const fs::path& exe, const fs::path& root, const std::string& tag) {
  const fs::path from = exe.parent_path();
  const fs::path dir = root / tag;
  fs::create_directories(dir);
  fs::copy_file(exe, dir / "quorvale");
  for (const char* f : {"filename.dat", "filemd5.dat", "quorvale.ini"}) fs::copy_file(from / f, dir / f);
  for (const char* d : {"picture", "BGM"}) fs::copy(from / d, dir / d, fs::copy_options::recursive);
  std::ofstream(dir / "NAME.DAT", std::ios::binary) << "bencher\r\n";
  return dir / "quorvale";
}

// The process that owns a window, by the property SDL sets; 0 when it has none.
long windowPid(Display* d, Window w) {
  static const Atom pidAtom = XInternAtom(d, "_NET_WM_PID", False);
  Atom type;
  int format;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  long pid = 0;
  if (XGetWindowProperty(d, w, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after, &data) ==
          Success &&
      data && count == 1 && format == 32)
    pid = *reinterpret_cast<long*>(data);
  if (data) XFree(data);
  return pid;
}

// Whether the window shows more than one colour.
bool drawn(Display* d, Window w) {
  XWindowAttributes a;
  if (!XGetWindowAttributes(d, w, &a) || a.map_state != IsViewable) return false;
  XImage* img = XGetImage(d, w, 0, 0, unsigned(a.width), unsigned(a.height), AllPlanes, ZPixmap);
  if (!img) return false;
  const unsigned long first = XGetPixel(img, 0, 0);
  bool mixed = false;
  for (int y = 0; y < a.height && !mixed; y += 2)
    for (int x = 0; x < a.width && !mixed; x += 2) mixed = XGetPixel(img, x, y) != first;
  XDestroyImage(img);
  return mixed;
}

int swallowErrors(Display*, XErrorEvent*) { return 0; }  // the window may go away mid-request

pid_t start(const fs::path& exe) {
  pid_t child = fork();
  if (child == 0) {
    setpgid(0, 0);  // a group of its own, so that a message box it forks ends with it
    // Music as with a sound card: the synthesiser loads and the audio thread runs in real time.
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 1), dup2(null, 2);
    execl(exe.c_str(), exe.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  setpgid(child, child);  // here too, so that it holds before either side goes on
  return child;
}

void stop(pid_t child) {
  kill(-child, SIGKILL);
  waitpid(child, nullptr, 0);
}

// Milliseconds from exec to the first frame shown; nothing when none comes within 20 s.
std::optional<double> firstFrame(Display* d, const fs::path& exe) {
  const Window root = DefaultRootWindow(d);
  XSelectInput(d, root, SubstructureNotifyMask);
  XSync(d, True);  // events of earlier runs dropped
  const Clock::time_point t0 = Clock::now();
  const pid_t child = start(exe);
  std::vector<Window> candidates;
  std::optional<Window> game;
  std::optional<double> ms;
  while (msSince(t0) < 20000) {
    while (XPending(d)) {
      XEvent e;
      XNextEvent(d, &e);
      if (e.type == MapNotify) candidates.push_back(e.xmap.window);
    }
    for (Window w : candidates)
      if (!game && windowPid(d, w) == child) game = w;
    if (game && drawn(d, *game)) {
      ms = msSince(t0);
      break;
    }
    int status;
    if (waitpid(child, &status, WNOHANG) == child) {
      std::fprintf(stderr, "%s ended before its first frame\n", exe.c_str());
      kill(-child, SIGKILL);
      XSelectInput(d, root, NoEventMask);
      return std::nullopt;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(game ? 1 : 2));
  }
  stop(child);
  XSelectInput(d, root, NoEventMask);
  XSync(d, True);
  return ms;
}

// Threads of a game left on its title screen (past the splash of four 800 ms ticks).
int titleThreads(const fs::path& exe) {
  const pid_t child = start(exe);
  std::this_thread::sleep_for(std::chrono::seconds(6));
  int threads = 0;
  std::error_code ec;
  for (auto it = fs::directory_iterator("/proc/" + std::to_string(child) + "/task", ec);
       !ec && it != fs::directory_iterator(); ++it)
    ++threads;
  stop(child);
  return threads;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: xvfb-run -a %s BEFORE AFTER [STARTS]\n", argv[0]);
    return 2;
  }
  const int starts = argc > 3 ? std::max(1, std::atoi(argv[3])) : 15;
  Display* d = XOpenDisplay(nullptr);
  if (!d) {
    std::fprintf(stderr, "needs a display: xvfb-run -a %s BEFORE AFTER [STARTS]\n", argv[0]);
    return 2;
  }
  XSetErrorHandler(swallowErrors);

  const fs::path root = fs::temp_directory_path() / ("qv_start_" + std::to_string(getpid()));
  const char* names[2] = {"before", "after"};
  fs::path exe[2];
  try {
    for (int i = 0; i < 2; ++i) exe[i] = programFolder(fs::absolute(argv[1 + i]), root, names[i]);
  } catch (const fs::filesystem_error& e) {
    std::fprintf(stderr, "cannot make a program folder: %s\n", e.what());
    fs::remove_all(root);
    return 1;
  }

  // Interleaved, the order swapped every round, so that a change in the machine's load falls
  // on both alike.
  std::vector<double> ms[2];
  for (int round = 0; round < starts; ++round)
    for (int k = 0; k < 2; ++k) {
      const int i = (round + k) % 2;
      if (auto t = firstFrame(d, exe[i])) ms[i].push_back(*t);
    }
  int threads[2];
  for (int i = 0; i < 2; ++i) threads[i] = titleThreads(exe[i]);
  fs::remove_all(root);
  XCloseDisplay(d);

  std::printf("exec to first frame, %d starts each, interleaved:\n", starts);
  for (int i = 0; i < 2; ++i) {
    if (ms[i].empty()) {
      std::printf("  %-6s no frame\n", names[i]);
      continue;
    }
    std::printf("  %-6s median %6.1f ms  (min %6.1f, max %6.1f, %zu of %d starts)   threads on the title screen: %d\n",
                names[i], median(ms[i]), *std::min_element(ms[i].begin(), ms[i].end()),
                *std::max_element(ms[i].begin(), ms[i].end()), ms[i].size(), starts, threads[i]);
  }
  if (!ms[0].empty() && !ms[1].empty()) std::printf("  after / before: %.2f\n", median(ms[1]) / median(ms[0]));
  return ms[0].size() == std::size_t(starts) && ms[1].size() == std::size_t(starts) ? 0 : 1;
}
