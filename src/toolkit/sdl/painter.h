// Draws the window's whole model with an SDL renderer: labels, shapes, images, picture boxes
// and frames, in drawing order and clipped to their containers. Text, figures and pictures
// are turned into textures once; texts and figures are let go once no longer drawn.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <SDL2/SDL_rect.h>

#include "toolkit/sdl/fonts.h"
#include "toolkit/sdl/texture_cache.h"
#include "toolkit/window.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace tk::sdl {

// Twips to whole pixels, 15 to a pixel, rounded.
int toPixels(float twips);

class Painter {
 public:
  explicit Painter(SDL_Renderer* renderer, Fonts& fonts = Fonts::shared());
  ~Painter();
  Painter(const Painter&) = delete;
  Painter& operator=(const Painter&) = delete;

  // Draws the client area; the caller presents it. A label that sizes itself to its text gets
  // its Width and Height written back. Throws FontError when no face can draw the text.
  // With `changesOnly`, on a software renderer (whose target keeps the last frame), only the
  // parts of the frame whose controls changed since the last draw are drawn again.
  void draw(Window& window, bool changesOnly = false);

  // A fingerprint of everything the frame shows: two equal ones draw the same frame, so the
  // loop skips drawing while nothing changes. Cheap enough to take every frame.
  static std::uint64_t signature(const Window& window);

  // What the caches of texts and figures hold now.
  std::size_t cachedTexts() const { return texts_.size(); }
  std::size_t cachedFigures() const { return figures_.size(); }
  std::size_t figureBytes() const { return figures_.bytes(); }

  // A text costs a font's rendering to make again, a figure little: a text screen's captions
  // fit, and of a growing circle only its last few sizes stay.
  static constexpr TextureCache::Limits TextLimits{2048, 16u << 20};
  static constexpr TextureCache::Limits FigureLimits{2048, 4u << 20};

 private:
  using Text = TextureCache::Entry;
  struct Pic {
    PicturePtr keep;  // so the address stays this picture's for the run
    SDL_Texture* texture = nullptr;
  };

  // A control as last drawn: the part of the frame it covers, and how it looks.
  struct Item {
    const Control* control;
    SDL_Rect rect;
    std::uint64_t hash;
  };
  std::uint64_t collect(const Window& w, std::vector<Item>& out);
  void collectChildren(const Container& c, int ox, int oy, const SDL_Rect& clip, std::vector<Item>& out);
  static bool changed(const std::vector<Item>& before, const std::vector<Item>& after, const SDL_Rect& all,
                      std::vector<SDL_Rect>& rects);
  void paint(Window& w, const std::vector<SDL_Rect>& rects);

  void drawChildren(const Container& c, int ox, int oy, const SDL_Rect& clip);
  void drawLabel(Label& l, int ox, int oy, const SDL_Rect& clip);
  void drawShape(const Shape& s, int ox, int oy, const SDL_Rect& clip);
  void drawImage(const Image& im, int ox, int oy, const SDL_Rect& clip);
  void drawPictureBox(const PictureBox& p, int ox, int oy, const SDL_Rect& clip);
  void drawFrame(const Frame& f, int ox, int oy, const SDL_Rect& clip);

  const Text& text(const std::string& caption, const Font& font, Colour colour, int wrap, int align);
  SDL_Texture* figure(int w, int h, const Shape& s);
  static Colour interior(const Shape& s);
  SDL_Texture* picture(const PicturePtr& p);
  void fill(const SDL_Rect& r, Colour c);
  void outline(const SDL_Rect& r, Colour c);
  bool clipTo(const SDL_Rect& clip);

  SDL_Renderer* renderer_;
  Fonts& fonts_;
  std::uint64_t frame_ = 0;
  TextureCache texts_{TextLimits};
  TextureCache figures_{FigureLimits};
  std::unordered_map<const Picture*, Pic> pictures_;
  std::vector<Item> shown_;  // the frame on the target
  std::uint64_t shownTop_ = 0;
  bool haveShown_ = false;
  std::string key_;  // scratch, to build cache keys without allocating each time
};

}  // namespace tk::sdl
