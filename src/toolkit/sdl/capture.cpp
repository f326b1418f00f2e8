// Offscreen drawing of the model and writing frames to image files.
#include "toolkit/sdl/capture.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <fstream>

namespace tk::sdl {

namespace {

std::uint32_t crc32(const std::uint8_t* p, std::size_t n, std::uint32_t crc = 0) {
  static const std::array<std::uint32_t, 256> table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t i = 0; i < 256; ++i) {
      std::uint32_t c = i;
      // Each step handles one bit, lowest first, so the polynomial is written in its bit-reversed
      // form.
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[i] = c;
    }
    return t;
  }();
  // Inverting on entry and again on return lets an earlier result be passed as crc to continue
  // over more bytes; the default 0 starts afresh.
  crc = ~crc;
  for (std::size_t i = 0; i < n; ++i) crc = table[(crc ^ p[i]) & 0xFF] ^ (crc >> 8);
  return ~crc;
}

void be32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) out.push_back(std::uint8_t(v >> s));
}

void chunk(std::vector<std::uint8_t>& out, const char* type, const std::vector<std::uint8_t>& data) {
  // The length counts the data alone, while the checksum below covers the four type letters and
  // the data, which is why start is taken after the length.
  be32(out, std::uint32_t(data.size()));
  std::size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  be32(out, crc32(out.data() + start, out.size() - start));
}

// A PNG whose image data is stored uncompressed: no compression library needed, and a
// screenshot of this size is still under a megabyte.
std::vector<std::uint8_t> encodePng(const FrameImage& f) {
  std::vector<std::uint8_t> raw;
  raw.reserve(std::size_t(f.height) * (std::size_t(f.width) * 3 + 1));
  for (int y = 0; y < f.height; ++y) {
    raw.push_back(0);  // no row filter
    for (int x = 0; x < f.width; ++x) {
      Colour c = f.at(x, y);
      raw.push_back(std::uint8_t(red(c)));
      raw.push_back(std::uint8_t(green(c)));
      raw.push_back(std::uint8_t(blue(c)));
    }
  }
  // The zlib header comes first, then the stored blocks, then the Adler-32 checksum of the raw
  // bytes.
  std::vector<std::uint8_t> z{0x78, 0x01};
  std::uint32_t a = 1, b = 0;
  // b must add the a just updated. Reducing at every byte keeps both sums below 65521, so they fit
  // the two 16-bit halves written at the end.
  for (std::uint8_t v : raw) a = (a + v) % 65521, b = (b + a) % 65521;
  std::size_t at = 0;
  do {
    // A stored block has a 16-bit length, so longer data is split: a 200 x 200 frame has 200 * 601
    // = 120200 raw bytes, giving blocks of 65535 and 54665.
    std::size_t n = std::min<std::size_t>(65535, raw.size() - at);
    // The lowest bit marks the last block; the zero bits above it say that the block is stored.
    z.push_back(at + n == raw.size() ? 1 : 0);
    z.push_back(std::uint8_t(n)), z.push_back(std::uint8_t(n >> 8));
    // The format repeats the length with its bits inverted, low byte first like the length itself.
    z.push_back(std::uint8_t(~n)), z.push_back(std::uint8_t(~n >> 8));
    z.insert(z.end(), raw.begin() + std::ptrdiff_t(at), raw.begin() + std::ptrdiff_t(at + n));
    at += n;
  } while (at < raw.size());
  be32(z, (b << 16) | a);

  std::vector<std::uint8_t> png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<std::uint8_t> ihdr;
  be32(ihdr, std::uint32_t(f.width));
  be32(ihdr, std::uint32_t(f.height));
  ihdr.insert(ihdr.end(), {8, 2, 0, 0, 0});  // 8-bit RGB
  chunk(png, "IHDR", ihdr);
  chunk(png, "IDAT", z);
  chunk(png, "IEND", {});
  return png;
}

// Only s is lowered, so tail must be given in lower case: ".bmp" matches "A.BMP".
bool endsWith(const std::string& s, const std::string& tail) {
  if (s.size() < tail.size()) return false;
  for (std::size_t i = 0; i < tail.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(s[s.size() - tail.size() + i])) != tail[i]) return false;
  return true;
}

}  // namespace

void saveFrame(const FrameImage& f, const std::string& path) {
  if (f.width <= 0 || f.height <= 0) throw CaptureError(path + ": the frame is empty");
  if (endsWith(path, ".bmp")) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, f.width, f.height, 24, SDL_PIXELFORMAT_BGR24);
    if (!s) throw CaptureError(path + ": " + SDL_GetError());
    for (int y = 0; y < f.height; ++y) {
      // Rows are stepped by pitch, which may be more than three bytes a pixel because of padding.
      auto* row = static_cast<std::uint8_t*>(s->pixels) + y * s->pitch;
      for (int x = 0; x < f.width; ++x) {
        Colour c = f.at(x, y);
        row[3 * x] = std::uint8_t(blue(c)), row[3 * x + 1] = std::uint8_t(green(c)), row[3 * x + 2] = std::uint8_t(red(c));
      }
    }
    int rc = SDL_SaveBMP(s, path.c_str());
    // The surface is freed before the result is tested, so a failed save does not leak it.
    SDL_FreeSurface(s);
    if (rc != 0) throw CaptureError(path + ": " + SDL_GetError());
    return;
  }
  std::vector<std::uint8_t> png = encodePng(f);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
  // Closing flushes what is still buffered, so the test below sees late write errors as well as a
  // failed open.
  out.close();
  if (!out) throw CaptureError(path + ": cannot write the file");
}

Offscreen::Offscreen(Fonts& fonts) : fonts_(fonts) {}

Offscreen::~Offscreen() {
  // Teardown runs in reverse order of creation: painter, renderer, then the surface that the
  // renderer draws on.
  painter_.reset();  // its textures belong to the renderer
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (surface_) SDL_FreeSurface(surface_);
}

void Offscreen::resize(int w, int h) {
  // An unchanged size keeps the surface and painter, and with them the last frame that a
  // changesOnly draw builds on.
  if (surface_ && surface_->w == w && surface_->h == h) return;
  painter_.reset();
  if (renderer_) SDL_DestroyRenderer(renderer_), renderer_ = nullptr;
  if (surface_) SDL_FreeSurface(surface_), surface_ = nullptr;
  surface_ = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!surface_) throw CaptureError(std::string("cannot make an offscreen frame: ") + SDL_GetError());
  renderer_ = SDL_CreateSoftwareRenderer(surface_);
  if (!renderer_) throw CaptureError(std::string("cannot draw offscreen: ") + SDL_GetError());
  painter_ = std::make_unique<Painter>(renderer_, fonts_);
}

void Offscreen::draw(Window& window, bool changesOnly) {
  int w = toPixels(window.clientWidth()), h = toPixels(window.clientHeight());
  // A client area that rounds to nothing still gets a surface of one pixel a side.
  resize(w < 1 ? 1 : w, h < 1 ? 1 : h);
  painter_->draw(window, changesOnly);
  // SDL may queue drawing commands; flushing puts them into the surface, which image() reads
  // directly.
  SDL_RenderFlush(renderer_);
}

FrameImage Offscreen::image() const {
  FrameImage f;
  // Before the first draw there is no surface, and the result is a 0 x 0 frame, which saveFrame
  // refuses.
  if (!surface_) return f;
  f.width = surface_->w;
  f.height = surface_->h;
  f.pixels.resize(std::size_t(f.width) * std::size_t(f.height));
  for (int y = 0; y < f.height; ++y) {
    auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(surface_->pixels) + y * surface_->pitch);
    for (int x = 0; x < f.width; ++x) {
      std::uint32_t p = row[x];
      // The surface holds red in the high byte and the model holds it in the low one: 0xFFFF8000
      // becomes 0x000080FF, with alpha dropped.
      f.pixels[std::size_t(y) * std::size_t(f.width) + std::size_t(x)] = rgb((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
    }
  }
  return f;
}

FrameImage renderFrame(Window& window) {
  // A new Offscreen each time means a full draw with no earlier frame to build on; image() copies
  // the pixels out before it is destroyed.
  Offscreen off;
  off.draw(window);
  return off.image();
}

void captureFrame(Window& window, const std::string& path) { saveFrame(renderFrame(window), path); }

}  // namespace tk::sdl
