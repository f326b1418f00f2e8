// The real-time event loop: an SDL window of fixed size showing the model, SDL's key events,
// the timers on a monotonic clock, and message boxes.
//
// Use from main:
//   tk::sdl::SdlLoop loop(form);
//   try { loop.run(); } catch (tk::EndProgram&) {} catch (tk::sdl::DisplayError& e) { print e.what() }
//
// run() starts SDL's video, runs the window's Load event with the window still hidden, then
// shows the window (its Caption; the client size from Width and Height, 15 twips a pixel; not
// resizable) and handles keys, timers and drawing until the window is closed: the Unload
// event, then run() returns. An EndProgram (or any exception) thrown by game code leaves run()
// untouched. A close that comes while game code is letting events run (doEvents) raises
// Unload there and then ends the program with EndProgram, so no code waits on a closed window.
// A signal (tk::signals) closes the window in the same way, wherever it comes, and then ends
// the program with EndProgram{128 + the signal}; a message box it comes during is taken down.
#pragma once
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

#include "toolkit/eventloop.h"
#include "toolkit/sdl/displaywait.h"

struct SDL_Window;
struct SDL_Renderer;
union SDL_Event;

namespace tk::sdl {

class Painter;

// No window can be opened: no display, or SDL refuses one. The message says why.
class DisplayError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class SdlLoop : public EventLoop {
 public:
  explicit SdlLoop(Window& window);
  ~SdlLoop() override;

  void run();

  void doEvents() override;
  // An event that comes while waiting is handled at once (SDL hands it over on waking).
  void waitForEvents(std::int64_t maxMs) override;
  // A modal box over the window (or alone, before the window is shown); printed on stderr
  // where no box can be shown.
  void messageBox(const std::string& text) override;
  std::int64_t nowMs() const override;

  // Writes what the window shows now to an image file (.png, or .bmp).
  void capture(const std::string& path);

 private:
  std::int64_t nowUs() const;
  void openWindow();
  void closeWindow();
  void handle(const SDL_Event& e);
  void pollAll();
  // Sleeps until an event (handled), the next due timer or frame, or maxMs.
  void sleepUntilDue(std::int64_t maxMs);
  void frame();

  SDL_Window* sdlWindow_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<Painter> painter_;
  DisplayWait displayWait_;  // while the window is open on an X11 display
  bool videoUp_ = false;
  bool closing_ = false;  // the user closed the window
  bool closed_ = false;   // Unload has run
  bool dirty_ = true;     // a handler ran or the window was uncovered since the last frame
  bool forceDraw_ = true;
  std::uint64_t drawn_ = 0;  // signature of the frame on screen
  std::int64_t lastFrameUs_ = 0;
  std::int64_t frameUs_ = 16667;
  int shownW_ = 0, shownH_ = 0;
  std::string shownCaption_;
  std::int64_t startNs_;
};

}  // namespace tk::sdl
