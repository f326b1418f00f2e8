// The real-time loop on SDL: sleeps until a timer or a frame is due or an event comes (on the
// X display's connection; elsewhere in SDL_WaitEventTimeout), and draws only when the model has
// changed.
#include "toolkit/sdl/sdl_loop.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <limits>

#include "toolkit/app.h"
#include "toolkit/signals.h"
#include "toolkit/sdl/capture.h"
#include "toolkit/sdl/displaywait.h"
#include "toolkit/sdl/keymap.h"
#include "toolkit/sdl/painter.h"
#include "toolkit/sdl/wmhints.h"

namespace tk::sdl {

namespace {

std::int64_t steadyNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

constexpr std::int64_t Never = std::numeric_limits<std::int64_t>::max();

}  // namespace

SdlLoop::SdlLoop(Window& window) : EventLoop(window), startNs_(steadyNs()) {}

SdlLoop::~SdlLoop() {
  closeWindow();
  if (videoUp_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

std::int64_t SdlLoop::nowUs() const { return (steadyNs() - startNs_) / 1000; }
std::int64_t SdlLoop::nowMs() const { return (steadyNs() - startNs_) / 1000000; }

void SdlLoop::run() {
  // Leave the desktop's compositor on for our small window.
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  if (!videoUp_) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
      throw DisplayError(std::string("cannot open the game window: no display is available (") + SDL_GetError() +
                         "); start the game inside a graphical session");
    videoUp_ = true;
    // With no display SDL falls back to drawing nowhere; a player would wait on a window
    // that never shows. Only a driver asked for by name may be one without a screen.
    std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    if ((driver == "offscreen" || driver == "dummy") && !(asked && *asked))
      throw DisplayError("cannot open the game window: no display is available; start the game inside a "
                         "graphical session");
  }
  load();
  // The window is about to show: from here a signal closes it as the close box does.
  signals::deferToLoop();
  openWindow();

  while (!closing_) {
    sleepUntilDue(1000);  // wake now and then even with nothing due, in case a timer is switched on
    pollAll();
    if (closing_) break;
    if (runDueTimers()) dirty_ = true;
    frame();
  }
  closed_ = true;
  window().Unload();
  closeWindow();
  if (signals::pending()) throw EndProgram{signals::status()};
}

void SdlLoop::doEvents() {
  if (closed_) return;
  pollAll();
  if (closing_) {
    // The window went away while game code waited on events: let Unload run, then end.
    closed_ = true;
    window().Unload();
    closeWindow();
    throw EndProgram{signals::pending() ? signals::status() : 0};  // closed by the player or a signal
  }
  if (runDueTimers()) dirty_ = true;
  frame();
}

void SdlLoop::waitForEvents(std::int64_t maxMs) {
  if (closed_ || closing_ || signals::pending()) return;
  if (!videoUp_) {
    SDL_Delay(Uint32(std::clamp<std::int64_t>(maxMs, 0, 1000)));
    return;
  }
  sleepUntilDue(maxMs);
}

void SdlLoop::sleepUntilDue(std::int64_t maxMs) {
  std::int64_t due = nextDue();
  std::int64_t wakeUs = due == Never ? Never : due * 1000;
  if (dirty_ || forceDraw_) wakeUs = std::min(wakeUs, lastFrameUs_ + frameUs_);
  std::int64_t timeout = std::clamp<std::int64_t>(maxMs, 0, 1000);
  if (wakeUs != Never) timeout = std::clamp<std::int64_t>((wakeUs - nowUs() + 999) / 1000, 0, timeout);
  SDL_Event e;
  if (!displayWait_) {
    // With an event pointer: waiting without one and then polling loses events on SDL 2.26.
    if (SDL_WaitEventTimeout(&e, int(timeout))) handle(e);
    return;
  }
  // SDL's own wait would send the window wake-ups that can outlive it (displaywait.h).
  if (!SDL_PollEvent(&e)) {
    displayWait_.sleep(int(timeout));
    if (!SDL_PollEvent(&e)) return;
  }
  handle(e);
}

void SdlLoop::pollAll() {
  if (signals::pending()) closing_ = true;
  SDL_Event e;
  while (!closing_ && SDL_PollEvent(&e)) handle(e);
}

void SdlLoop::handle(const SDL_Event& e) {
  switch (e.type) {
    case SDL_QUIT:
      closing_ = true;
      break;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_CLOSE) closing_ = true;
      if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SHOWN ||
          e.window.event == SDL_WINDOWEVENT_RESTORED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
        forceDraw_ = true;
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      if (closing_) break;
      int code = virtualKey(e.key.keysym.sym, e.key.keysym.scancode);
      if (code == 0) break;
      int mask = shiftMask(e.key.keysym.mod);
      // A held key's repeats come as further key-downs, never as key-ups.
      if (e.type == SDL_KEYDOWN)
        keyDown(code, mask);
      else
        keyUp(code, mask);
      dirty_ = true;
      break;
    }
    default:
      break;
  }
}

void SdlLoop::openWindow() {
  shownW_ = std::max(1, toPixels(window().clientWidth()));
  shownH_ = std::max(1, toPixels(window().clientHeight()));
  shownCaption_ = window().Caption;
  sdlWindow_ = SDL_CreateWindow(shownCaption_.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, shownW_,
                                shownH_, SDL_WINDOW_HIDDEN);
  if (!sdlWindow_) throw DisplayError(std::string("cannot open the game window: ") + SDL_GetError());
  fixedWindowHints(sdlWindow_);
  displayWait_ = DisplayWait(sdlWindow_);
  // SDL's own software renderer on the window's framebuffer: the frame is small, it costs a
  // few per cent of a core where OpenGL would be a software rasteriser costing ten times that,
  // and the screen shows exactly what frame captures show. SDL_RENDER_DRIVER picks another.
  if (!SDL_getenv("SDL_RENDER_DRIVER")) {
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    renderer_ = SDL_CreateRenderer(sdlWindow_, -1, SDL_RENDERER_SOFTWARE);
  }
  if (!renderer_) renderer_ = SDL_CreateRenderer(sdlWindow_, -1, 0);
  if (!renderer_) throw DisplayError(std::string("cannot draw in the game window: ") + SDL_GetError());
  painter_ = std::make_unique<Painter>(renderer_);
  SDL_DisplayMode mode;
  if (SDL_GetWindowDisplayMode(sdlWindow_, &mode) == 0 && mode.refresh_rate >= 30 && mode.refresh_rate <= 240)
    frameUs_ = 1000000 / mode.refresh_rate;
  SDL_StopTextInput();  // keys only; no input method in the way

  // The first frame is drawn before the window shows, so it never shows empty.
  forceDraw_ = true;
  lastFrameUs_ = nowUs() - frameUs_;
  frame();
  SDL_ShowWindow(sdlWindow_);
  forceDraw_ = true;
}

void SdlLoop::closeWindow() {
  displayWait_ = DisplayWait();
  painter_.reset();
  if (renderer_) SDL_DestroyRenderer(renderer_), renderer_ = nullptr;
  if (sdlWindow_) SDL_DestroyWindow(sdlWindow_), sdlWindow_ = nullptr;
}

void SdlLoop::frame() {
  if (!renderer_ || !(dirty_ || forceDraw_)) return;
  std::int64_t now = nowUs();
  if (now < lastFrameUs_ + frameUs_) return;
  lastFrameUs_ = now;
  dirty_ = false;

  Window& w = window();
  int cw = std::max(1, toPixels(w.clientWidth())), ch = std::max(1, toPixels(w.clientHeight()));
  if (cw != shownW_ || ch != shownH_) {
    SDL_SetWindowSize(sdlWindow_, cw, ch);
    shownW_ = cw, shownH_ = ch;
    forceDraw_ = true;
  }
  if (w.Caption != shownCaption_) {
    shownCaption_ = w.Caption;
    SDL_SetWindowTitle(sdlWindow_, shownCaption_.c_str());
  }
  // Nothing visible changed: the frame on screen is still right.
  if (!forceDraw_ && Painter::signature(w) == drawn_) return;
  painter_->draw(w, !forceDraw_);  // a whole frame when uncovered, else only what changed
  SDL_RenderPresent(renderer_);
  drawn_ = Painter::signature(w);  // after drawing: self-sizing labels may have grown
  forceDraw_ = false;
}

void SdlLoop::messageBox(const std::string& text) {
  const std::string& title = window().AppTitle;
  signals::BoxShown shown;  // a signal takes the box down and this returns
  if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, title.c_str(), text.c_str(), sdlWindow_) != 0)
    std::fprintf(stderr, "%s: %s\n", title.c_str(), text.c_str());
  forceDraw_ = true;  // the box may have covered the window
}

void SdlLoop::capture(const std::string& path) { captureFrame(window(), path); }

}  // namespace tk::sdl
