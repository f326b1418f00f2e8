// The game's one window: a container of controls with its caption, outer size, timers and
// events. The game derives its form from it.
#pragma once
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "toolkit/controls.h"
#include "toolkit/timer.h"

namespace tk {

class EventLoop;

class Window : public Container {
 public:
  explicit Window(std::string name = "Form1");
  ~Window() override;

  // The frame the window manager draws around the client area is not ours to measure, so
  // every machine takes the same one: a 4 px border on each side and a 23 px caption bar.
  static constexpr float BorderTwips = 4 * TwipsPerPixel;
  static constexpr float CaptionTwips = 23 * TwipsPerPixel;

  std::string Caption;
  std::string AppTitle = "Quorvale";  // the title of message boxes
  Colour BackColor = sys::ButtonFace;
  Font font;  // the default font of the window
  // Width and Height (inherited) are the outer size in twips, frame included.
  float clientWidth() const { return Width - 2 * BorderTwips; }
  float clientHeight() const { return Height - CaptionTwips - 2 * BorderTwips; }

  // Events. Key events come with the virtual-key code and the shift mask.
  virtual void Load() {}
  virtual void Unload() {}
  virtual void KeyDown(int /*KeyCode*/, int /*Shift*/) {}
  virtual void KeyUp(int /*KeyCode*/, int /*Shift*/) {}

  void addTimer(Timer& t) { timers_.push_back(&t); }
  const std::vector<Timer*>& timers() const { return timers_; }

  // A shape made at run time on the window, in front of the other windowless controls; it
  // lives to the end of the run. The name must be unused.
  Shape& addShape(const std::string& name);

  // Services of the running event loop.
  void doEvents();
  void waitForEvents(std::int64_t maxMs);
  void msgBox(const std::string& text);
  EventLoop* loop() const { return loop_; }

 private:
  friend class EventLoop;
  EventLoop* loop_ = nullptr;
  std::vector<Timer*> timers_;
  std::deque<std::unique_ptr<Shape>> madeShapes_;
};

}  // namespace tk
