// The window: run-time shapes and the services it passes on to its event loop.
#include "toolkit/window.h"

#include <functional>
#include <stdexcept>

#include "toolkit/eventloop.h"

namespace tk {

Window::Window(std::string name) : Container(ControlType::Window, std::move(name)) {
  Width = 9100;
  Height = 7800;
}

Window::~Window() {
  // The made shapes go first, while the container still knows them.
  madeShapes_.clear();
}

Shape& Window::addShape(const std::string& name) {
  std::function<bool(const Container&)> taken = [&](const Container& c) {
    for (const Control* k : c.children()) {
      if (k->Name == name && k->Index < 0) return true;
      if (auto* sub = dynamic_cast<const Container*>(k); sub && taken(*sub)) return true;
    }
    return false;
  };
  if (name.empty() || taken(*this)) throw std::invalid_argument("control name already in use: " + name);
  madeShapes_.push_back(std::make_unique<Shape>(name));
  add(*madeShapes_.back());
  return *madeShapes_.back();
}

void Window::doEvents() {
  if (loop_) loop_->doEvents();
}

void Window::waitForEvents(std::int64_t maxMs) {
  if (loop_) loop_->waitForEvents(maxMs);
}

void Window::msgBox(const std::string& text) {
  if (loop_) loop_->messageBox(text);
}

}  // namespace tk
