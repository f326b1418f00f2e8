// Frame capture: the model drawn offscreen by SDL's software renderer, with no display and no
// video start-up, read back as pixels or written to a PNG or BMP file.
#pragma once
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "toolkit/sdl/painter.h"

struct SDL_Surface;

namespace tk::sdl {

// A frame's pixels, rows top to bottom.
struct FrameImage {
  int width = 0, height = 0;
  std::vector<std::uint32_t> pixels;  // 0x00BBGGRR, the model's colour numbers
  Colour at(int x, int y) const { return pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)]; }
};

// The image file could not be written.
class CaptureError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Writes the frame as PNG, or as BMP when the name ends in ".bmp". Throws CaptureError.
void saveFrame(const FrameImage& frame, const std::string& path);

// An offscreen surface of the window's client size with its own renderer and caches, kept
// between frames so that drawing it again costs what a real frame costs.
class Offscreen {
 public:
  explicit Offscreen(Fonts& fonts = Fonts::shared());
  ~Offscreen();
  Offscreen(const Offscreen&) = delete;
  Offscreen& operator=(const Offscreen&) = delete;

  // Draws the model as the window would show it now; with `changesOnly`, over the last frame,
  // only where it changed, as the window does between uncovered frames.
  void draw(Window& window, bool changesOnly = false);
  // The last frame drawn.
  FrameImage image() const;
  std::size_t cachedTexts() const { return painter_ ? painter_->cachedTexts() : 0; }
  std::size_t cachedFigures() const { return painter_ ? painter_->cachedFigures() : 0; }
  std::size_t figureBytes() const { return painter_ ? painter_->figureBytes() : 0; }

 private:
  void resize(int w, int h);
  Fonts& fonts_;
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<Painter> painter_;
};

// One frame of the model, drawn offscreen.
FrameImage renderFrame(Window& window);
// One frame of the model written to an image file.
void captureFrame(Window& window, const std::string& path);

}  // namespace tk::sdl
