// Drawing the model with SDL: one pass over the controls in drawing order each frame.
#include "toolkit/sdl/painter.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <functional>
#include <string_view>

namespace tk::sdl {

namespace {

SDL_Rect box(int ox, int oy, const Control& c) {
  int x0 = ox + toPixels(c.Left), y0 = oy + toPixels(c.Top);
  int x1 = ox + toPixels(c.Left + c.Width), y1 = oy + toPixels(c.Top + c.Height);
  return SDL_Rect{x0, y0, x1 > x0 ? x1 - x0 : 0, y1 > y0 ? y1 - y0 : 0};
}

SDL_Rect intersect(const SDL_Rect& a, const SDL_Rect& b) {
  SDL_Rect r{0, 0, 0, 0};
  if (!SDL_IntersectRect(&a, &b, &r)) r = SDL_Rect{0, 0, 0, 0};
  return r;
}

bool empty(const SDL_Rect& r) { return r.w <= 0 || r.h <= 0; }

bool contains(const SDL_Rect& outer, const SDL_Rect& inner) {
  return outer.x <= inner.x && outer.y <= inner.y && outer.x + outer.w >= inner.x + inner.w &&
         outer.y + outer.h >= inner.y + inner.h;
}

std::uint32_t argb(Colour c) { return 0xFF000000u | (red(c) << 16) | (green(c) << 8) | blue(c); }

// CR LF (or a lone CR) breaks a line; SDL_ttf breaks only at LF.
std::string_view lines(const std::string& caption, std::string& scratch) {
  if (caption.find('\r') == std::string::npos) return caption;
  scratch.clear();
  for (std::size_t i = 0; i < caption.size(); ++i) {
    if (caption[i] != '\r') {
      scratch += caption[i];
    } else {
      scratch += '\n';
      if (i + 1 < caption.size() && caption[i + 1] == '\n') ++i;
    }
  }
  return scratch;
}

// The part of a caption that a box of maxLines lines can show: the first lines, each cut to
// maxBytes at a character boundary. A caption of any size then costs a text image no larger
// than its label; every line left out could only have been drawn below the box or past the
// wrap of a line that already fills it.
std::string_view visiblePart(const std::string& caption, std::size_t maxLines, std::size_t maxBytes,
                             std::string& scratch) {
  if (caption.size() <= maxBytes &&
      std::size_t(std::count(caption.begin(), caption.end(), '\r')) < maxLines)
    return caption;
  scratch.clear();
  std::size_t lines = 0, pos = 0;
  while (pos < caption.size() && lines < maxLines) {
    std::size_t end = caption.find('\r', pos);
    if (end == std::string::npos) end = caption.size();
    std::size_t cut = std::min(end, pos + maxBytes);
    while (cut > pos && cut < end && (static_cast<unsigned char>(caption[cut]) & 0xC0) == 0x80) --cut;
    if (lines > 0) scratch += "\r\n";
    scratch.append(caption, pos, cut - pos);
    ++lines;
    pos = end;
    if (pos < caption.size()) pos += (pos + 1 < caption.size() && caption[pos + 1] == '\n') ? 2 : 1;
  }
  return scratch;
}

template <class T>
void put(std::string& key, const T& v) {
  key.append(reinterpret_cast<const char*>(&v), sizeof v);
}

void putFont(std::string& key, const Font& f) {
  put(key, fontPixels(f.Size));
  put(key, char(f.Bold | (f.Italic << 1)));
  key += f.Name;
  key += '\0';
}

struct Mix {
  std::uint64_t h = 0x6A09E667F3BCC909ull;
  void add(std::uint64_t v) {
    h ^= v;
    h *= 0xFF51AFD7ED558CCDull;
    h ^= h >> 32;
  }
  void add(float f) { add(std::uint64_t(std::bit_cast<std::uint32_t>(f))); }
  void add(const std::string& s) { add(std::uint64_t(std::hash<std::string_view>{}(s))); }
  void add(const void* p) { add(std::uint64_t(reinterpret_cast<std::uintptr_t>(p))); }
  void add(const Font& f) {
    add(f.Name);
    add(f.Size);
    add(std::uint64_t(f.Bold | (f.Italic << 1)));
  }
};

void mixChildren(Mix& m, const Container& c);

// What a control shows, its children included unless `children` is false.
void mixControl(Mix& m, const Control& c, bool children = true) {
  m.add(&c);
  m.add(std::uint64_t(c.Visible));
  if (!c.Visible) return;
  m.add(c.Left);
  m.add(c.Top);
  m.add(c.Width);
  m.add(c.Height);
  switch (c.type()) {
    case ControlType::Label: {
      auto& l = static_cast<const Label&>(c);
      m.add(l.Caption);
      m.add(std::uint64_t(l.ForeColor) << 32 | l.BackColor);
      m.add(std::uint64_t(l.BackStyle) << 32 | std::uint32_t(l.Alignment) << 1 | l.AutoSize);
      m.add(l.font);
      break;
    }
    case ControlType::Shape: {
      auto& s = static_cast<const Shape&>(c);
      m.add(std::uint64_t(s.Style) << 32 | std::uint32_t(s.FillStyle) << 16 | std::uint32_t(s.BorderStyle) << 8 |
            std::uint32_t(s.BackStyle));
      m.add(std::uint64_t(s.FillColor) << 32 | s.BorderColor);
      m.add(std::uint64_t(s.BackColor));
      break;
    }
    case ControlType::Image: {
      auto& im = static_cast<const Image&>(c);
      m.add(im.picture().get());
      m.add(std::uint64_t(im.Stretch));
      break;
    }
    case ControlType::PictureBox: {
      auto& p = static_cast<const PictureBox&>(c);
      m.add(std::uint64_t(p.BackColor) << 32 | std::uint32_t(p.BorderStyle));
      m.add(p.Picture.get());
      if (children) mixChildren(m, p);
      break;
    }
    case ControlType::Frame: {
      auto& f = static_cast<const Frame&>(c);
      m.add(f.Caption);
      m.add(std::uint64_t(f.ForeColor) << 32 | f.BackColor);
      m.add(f.font);
      if (children) mixChildren(m, f);
      break;
    }
    case ControlType::Window:
      break;
  }
}

void mixChildren(Mix& m, const Container& c) {
  // The order matters as much as the controls: bringing one to the front changes the frame.
  for (const Control* k : c.drawingOrder()) mixControl(m, *k);
  m.add(std::uint64_t(0xC105Eu));
}

}  // namespace

int toPixels(float twips) { return int(std::lround(twips / TwipsPerPixel)); }

Painter::Painter(SDL_Renderer* renderer, Fonts& fonts) : renderer_(renderer), fonts_(fonts) {}

Painter::~Painter() {
  for (auto& [k, p] : pictures_) SDL_DestroyTexture(p.texture);
}

std::uint64_t Painter::signature(const Window& w) {
  Mix m;
  m.add(std::uint64_t(w.BackColor));
  m.add(w.clientWidth());
  m.add(w.clientHeight());
  mixChildren(m, w);
  return m.h;
}

void Painter::draw(Window& w, bool changesOnly) {
  ++frame_;
  SDL_Rect all{0, 0, toPixels(w.clientWidth()), toPixels(w.clientHeight())};
  std::vector<Item> now;
  now.reserve(shown_.size());
  std::uint64_t top = collect(w, now);
  // Only the software renderer keeps the last frame's pixels to draw over.
  SDL_RendererInfo info;
  bool keeps = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
  std::vector<SDL_Rect> dirty;
  if (changesOnly && keeps && haveShown_ && top == shownTop_ && changed(shown_, now, all, dirty)) {
    paint(w, dirty);
    // A label that sizes itself to a new caption has its size only once drawn.
    std::vector<Item> after;
    collect(w, after);
    std::vector<SDL_Rect> grown;
    if (!changed(now, after, all, grown))
      paint(w, {all});
    else if (!grown.empty())
      paint(w, grown);
    now = std::move(after);
  } else {
    paint(w, {all});
    now.clear();
    top = collect(w, now);
  }
  shown_ = std::move(now);
  shownTop_ = top;
  haveShown_ = true;
  SDL_RenderSetClipRect(renderer_, nullptr);
  texts_.sweep(frame_);
  figures_.sweep(frame_);
}

void Painter::paint(Window& w, const std::vector<SDL_Rect>& rects) {
  for (const SDL_Rect& r : rects) {
    SDL_RenderSetClipRect(renderer_, &r);
    fill(r, w.BackColor);
    drawChildren(w, 0, 0, r);
  }
}

std::uint64_t Painter::collect(const Window& w, std::vector<Item>& out) {
  SDL_Rect all{0, 0, toPixels(w.clientWidth()), toPixels(w.clientHeight())};
  collectChildren(w, 0, 0, all, out);
  Mix m;
  m.add(std::uint64_t(w.BackColor));
  m.add(std::uint64_t(std::uint32_t(all.w)) << 32 | std::uint32_t(all.h));
  return m.h;
}

// Each control with the part of the frame it covers and a fingerprint of how it looks there,
// in drawing order; hidden ones too, with nothing covered, so that showing one is a change
// of one item and not of the order.
void Painter::collectChildren(const Container& c, int ox, int oy, const SDL_Rect& clip, std::vector<Item>& out) {
  for (const Control* k : c.drawingOrder()) {
    Item item{k, SDL_Rect{0, 0, 0, 0}, 0};
    Mix m;
    mixControl(m, *k, false);
    m.add(std::uint64_t(std::uint32_t(ox)) << 32 | std::uint32_t(oy));
    item.hash = m.h;
    if (k->Visible) {
      SDL_Rect r = box(ox, oy, *k);
      item.rect = intersect(r, clip);
      const Container* inner = nullptr;
      if (k->type() == ControlType::PictureBox) {
        auto& p = static_cast<const PictureBox&>(*k);
        if (p.BorderStyle != 0) r = SDL_Rect{r.x + 1, r.y + 1, r.w - 2, r.h - 2};
        inner = &p;
      } else if (k->type() == ControlType::Frame) {
        inner = static_cast<const Frame*>(k);
      }
      out.push_back(item);
      if (inner) collectChildren(*inner, r.x, r.y, intersect(r, clip), out);
      continue;
    }
    out.push_back(item);
  }
}

// The parts of the frame that differ between two lists of items: false when the lists are not
// of the same controls in the same order (then only a whole frame will do). Overlapping parts
// are joined; many parts, or most of the frame, become the whole frame.
bool Painter::changed(const std::vector<Item>& before, const std::vector<Item>& after, const SDL_Rect& all,
                      std::vector<SDL_Rect>& rects) {
  if (before.size() != after.size()) return false;
  auto add = [&](SDL_Rect r) {
    if (empty(r)) return;
    for (std::size_t i = 0; i < rects.size();) {
      if (SDL_HasIntersection(&rects[i], &r)) {
        SDL_UnionRect(&rects[i], &r, &r);
        rects.erase(rects.begin() + std::ptrdiff_t(i));
        i = 0;
      } else {
        ++i;
      }
    }
    rects.push_back(r);
  };
  constexpr std::size_t Many = 16;
  bool whole = false;
  for (std::size_t i = 0; i < before.size(); ++i) {
    const Item &a = before[i], &b = after[i];
    if (a.control != b.control) return false;
    if (whole || (a.hash == b.hash && SDL_RectEquals(&a.rect, &b.rect))) continue;
    add(a.rect);
    add(b.rect);
    whole = rects.size() > Many;  // busy play: drawing it all is cheaper than sorting it out
  }
  long area = 0;
  for (const SDL_Rect& r : rects) area += long(r.w) * r.h;
  if (whole || 2 * area > long(all.w) * all.h) rects.assign(1, all);
  return true;
}

void Painter::drawChildren(const Container& c, int ox, int oy, const SDL_Rect& clip) {
  const std::vector<Control*> order = c.drawingOrder();
  // A picture box or a frame fills its whole box, so what lies under the last one that covers
  // the clip is never seen: it is not drawn, and its texts open no font and render nothing
  // (every screen of the game lies under the splash, each with its own texts and sizes).
  std::size_t first = 0;
  for (std::size_t i = order.size(); i-- > 0;) {
    const Control& k = *order[i];
    if (k.Visible && (k.type() == ControlType::PictureBox || k.type() == ControlType::Frame) &&
        contains(box(ox, oy, k), clip)) {
      first = i;
      break;
    }
  }
  for (std::size_t i = first; i < order.size(); ++i) {
    Control* k = order[i];
    if (!k->Visible) continue;
    switch (k->type()) {
      case ControlType::Label: drawLabel(static_cast<Label&>(*k), ox, oy, clip); break;
      case ControlType::Shape: drawShape(static_cast<const Shape&>(*k), ox, oy, clip); break;
      case ControlType::Image: drawImage(static_cast<const Image&>(*k), ox, oy, clip); break;
      case ControlType::PictureBox: drawPictureBox(static_cast<const PictureBox&>(*k), ox, oy, clip); break;
      case ControlType::Frame: drawFrame(static_cast<const Frame&>(*k), ox, oy, clip); break;
      case ControlType::Window: break;
    }
  }
}

bool Painter::clipTo(const SDL_Rect& clip) {
  if (empty(clip)) return false;
  SDL_RenderSetClipRect(renderer_, &clip);
  return true;
}

void Painter::fill(const SDL_Rect& r, Colour c) {
  SDL_SetRenderDrawColor(renderer_, red(c), green(c), blue(c), 255);
  SDL_RenderFillRect(renderer_, &r);
}

void Painter::outline(const SDL_Rect& r, Colour c) {
  SDL_SetRenderDrawColor(renderer_, red(c), green(c), blue(c), 255);
  SDL_RenderDrawRect(renderer_, &r);
}

void Painter::drawLabel(Label& l, int ox, int oy, const SDL_Rect& clip) {
  const int align = l.Alignment == Label::Center  ? TTF_WRAPPED_ALIGN_CENTER
                    : l.Alignment == Label::RightJustify ? TTF_WRAPPED_ALIGN_RIGHT
                                                          : TTF_WRAPPED_ALIGN_LEFT;
  if (l.AutoSize) {
    // The label takes the size of its text, lines broken only where the caption breaks them.
    const Text& t = text(l.Caption, l.font, l.ForeColor, 0, align);
    l.Width = float(t.w) * TwipsPerPixel;
    l.Height = float(t.h) * TwipsPerPixel;
  }
  SDL_Rect r = box(ox, oy, l);
  SDL_Rect inside = intersect(r, clip);
  if (!clipTo(inside)) return;
  if (l.BackStyle == Label::Opaque) fill(r, l.BackColor);
  const std::string* caption = &l.Caption;
  std::string cut;
  if (!l.AutoSize) {
    // Lines below the box are never seen; a glyph is at least a pixel wide, and a UTF-8
    // character at most four bytes.
    const int skip = std::max(1, TTF_FontLineSkip(fonts_.get(l.font)));
    const std::size_t rows = std::size_t(std::max(0, r.h) / skip + 1);
    const std::size_t bytes = std::size_t(std::max(1, r.w)) * rows * 4;
    if (visiblePart(l.Caption, rows, bytes, cut).data() != l.Caption.data()) caption = &cut;
  }
  const Text& t = text(*caption, l.font, l.ForeColor, l.AutoSize ? 0 : r.w, align);
  if (!t.texture) return;
  int x = r.x;
  if (align == TTF_WRAPPED_ALIGN_CENTER) x += (r.w - t.w) / 2;
  if (align == TTF_WRAPPED_ALIGN_RIGHT) x += r.w - t.w;
  SDL_Rect dst{x, r.y, t.w, t.h};
  SDL_RenderCopy(renderer_, t.texture, nullptr, &dst);
}

const Painter::Text& Painter::text(const std::string& caption, const Font& font, Colour colour, int wrap,
                                   int align) {
  key_.clear();
  putFont(key_, font);
  put(key_, colour);
  put(key_, wrap);
  put(key_, char(align));
  key_ += caption;
  if (const Text* known = texts_.find(key_, frame_)) return *known;
  Text t;
  TTF_Font* f = fonts_.get(font);
  std::string scratch;
  std::string body(lines(caption, scratch));
  if (body.empty()) {
    t.h = TTF_FontLineSkip(f);
  } else {
    TTF_SetFontWrappedAlign(f, align);
    SDL_Color fg{Uint8(red(colour)), Uint8(green(colour)), Uint8(blue(colour)), 255};
    SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(f, body.c_str(), fg, Uint32(wrap > 0 ? wrap : 0));
    if (s) {
      t.texture = SDL_CreateTextureFromSurface(renderer_, s);
      t.w = s->w;
      t.h = s->h;
      SDL_FreeSurface(s);
    }
  }
  return texts_.add(key_, t, frame_);
}

void Painter::drawShape(const Shape& s, int ox, int oy, const SDL_Rect& clip) {
  SDL_Rect r = box(ox, oy, s);
  if (!clipTo(intersect(r, clip))) return;
  // An opaque back fills the figure itself, not its box: a circle stays round.
  bool inside = s.FillStyle == Shape::FillSolid || s.BackStyle == Shape::Opaque, bordered = s.BorderStyle != 0;
  if (!inside && !bordered) return;
  SDL_Rect f = r;
  if (s.Style == Shape::Square || s.Style == Shape::Circle) {
    // The largest square or circle centred in the box.
    int d = r.w < r.h ? r.w : r.h;
    f = SDL_Rect{r.x + (r.w - d) / 2, r.y + (r.h - d) / 2, d, d};
  }
  if (s.Style == Shape::Rectangle || s.Style == Shape::Square) {
    if (inside) fill(f, interior(s));
    if (bordered) outline(f, s.BorderColor);
    return;
  }
  if (SDL_Texture* t = figure(f.w, f.h, s)) SDL_RenderCopy(renderer_, t, nullptr, &f);
}

// A solid fill covers the back; the back shows only through a transparent fill.
Colour Painter::interior(const Shape& s) {
  return s.FillStyle == Shape::FillSolid ? s.FillColor : s.BackColor;
}

SDL_Texture* Painter::figure(int w, int h, const Shape& s) {
  if (w <= 0 || h <= 0) return nullptr;
  bool filled = s.FillStyle == Shape::FillSolid || s.BackStyle == Shape::Opaque, bordered = s.BorderStyle != 0;
  key_.clear();
  put(key_, w);
  put(key_, h);
  put(key_, char(filled | (bordered << 1)));
  put(key_, filled ? interior(s) : 0u);
  put(key_, bordered ? s.BorderColor : 0u);
  if (const TextureCache::Entry* known = figures_.find(key_, frame_)) return known->texture;

  // An ellipse filling the w x h box: pixel centres inside it are filled, those within a pixel
  // of its edge are the border.
  SDL_Surface* surf = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!surf) return nullptr;
  const double rx = w / 2.0, ry = h / 2.0;
  const double ix = rx - 1, iy = ry - 1;
  const std::uint32_t fillPx = argb(interior(s)), borderPx = argb(s.BorderColor);
  for (int y = 0; y < h; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(surf->pixels) + y * surf->pitch);
    double dy = y + 0.5 - ry;
    for (int x = 0; x < w; ++x) {
      double dx = x + 0.5 - rx;
      std::uint32_t px = 0;
      if ((dx * dx) / (rx * rx) + (dy * dy) / (ry * ry) <= 1.0) {
        bool edge = ix <= 0 || iy <= 0 || (dx * dx) / (ix * ix) + (dy * dy) / (iy * iy) > 1.0;
        if (edge && bordered)
          px = borderPx;
        else if (filled)
          px = fillPx;
      }
      row[x] = px;
    }
  }
  SDL_Texture* t = SDL_CreateTextureFromSurface(renderer_, surf);
  SDL_FreeSurface(surf);
  if (!t) return nullptr;
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  figures_.add(key_, TextureCache::Entry{t, w, h, frame_}, frame_);
  return t;
}

SDL_Texture* Painter::picture(const PicturePtr& p) {
  if (!p || p->width <= 0 || p->height <= 0) return nullptr;
  auto it = pictures_.find(p.get());
  if (it != pictures_.end()) return it->second.texture;
  SDL_Texture* t =
      SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, p->width, p->height);
  if (!t) return nullptr;
  SDL_UpdateTexture(t, nullptr, p->pixels.data(), p->width * 4);
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_NONE);  // a bitmap covers its whole box
  pictures_.emplace(p.get(), Pic{p, t});
  return t;
}

void Painter::drawImage(const Image& im, int ox, int oy, const SDL_Rect& clip) {
  SDL_Rect r = box(ox, oy, im);
  SDL_Texture* t = picture(im.picture());
  if (!t || !clipTo(intersect(r, clip))) return;
  if (im.Stretch) {
    SDL_RenderCopy(renderer_, t, nullptr, &r);
  } else {
    SDL_Rect dst{r.x, r.y, im.picture()->width, im.picture()->height};
    SDL_RenderCopy(renderer_, t, nullptr, &dst);
  }
}

void Painter::drawPictureBox(const PictureBox& p, int ox, int oy, const SDL_Rect& clip) {
  SDL_Rect r = box(ox, oy, p);
  if (!clipTo(intersect(r, clip))) return;
  fill(r, p.BackColor);
  SDL_Rect inner = r;
  if (p.BorderStyle != 0) {
    outline(r, sys::WindowText);
    inner = SDL_Rect{r.x + 1, r.y + 1, r.w - 2, r.h - 2};
  }
  SDL_Rect innerClip = intersect(inner, clip);
  if (empty(innerClip)) return;
  if (SDL_Texture* t = picture(p.Picture)) {
    clipTo(innerClip);
    SDL_Rect dst{inner.x, inner.y, p.Picture->width, p.Picture->height};
    SDL_RenderCopy(renderer_, t, nullptr, &dst);
  }
  drawChildren(p, inner.x, inner.y, innerClip);
}

void Painter::drawFrame(const Frame& f, int ox, int oy, const SDL_Rect& clip) {
  SDL_Rect r = box(ox, oy, f);
  SDL_Rect inside = intersect(r, clip);
  if (!clipTo(inside)) return;
  fill(r, f.BackColor);
  const Text& t = text(f.Caption, f.font, f.ForeColor, 0, TTF_WRAPPED_ALIGN_LEFT);
  // An etched line around the box, starting halfway down the caption.
  int top = r.y + t.h / 2;
  outline(SDL_Rect{r.x, top, r.w - 1, r.h - (top - r.y) - 1}, sys::GrayText);
  outline(SDL_Rect{r.x + 1, top + 1, r.w - 1, r.h - (top - r.y) - 1}, sys::Window);
  if (t.texture) {
    SDL_Rect cap{r.x + 8, r.y, t.w, t.h};
    fill(SDL_Rect{cap.x - 2, cap.y, cap.w + 4, cap.h}, f.BackColor);
    SDL_RenderCopy(renderer_, t.texture, nullptr, &cap);
  }
  drawChildren(f, r.x, r.y, inside);
}

}  // namespace tk::sdl
