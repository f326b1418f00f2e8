// Textures kept by the inputs they were made from, and let go once they are no longer drawn:
// the one rule of the painter's texts and figures alike.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>

struct SDL_Texture;

namespace tk::sdl {

class TextureCache {
 public:
  struct Entry {
    SDL_Texture* texture = nullptr;  // none for what draws nothing, such as an empty text
    int w = 0, h = 0;
    std::uint64_t lastUsed = 0;  // the frame that last drew it
  };
  // What the cache may hold before the least recently drawn go, however recent.
  struct Limits {
    std::size_t entries;
    std::size_t bytes;
  };
  // An entry not drawn for this many frames goes at the next sweep.
  static constexpr std::uint64_t KeepFrames = 120;

  explicit TextureCache(Limits limits) : limits_(limits) {}
  ~TextureCache();
  TextureCache(const TextureCache&) = delete;
  TextureCache& operator=(const TextureCache&) = delete;

  // The entry made for key, marked as drawn in `frame`; null when there is none.
  Entry* find(const std::string& key, std::uint64_t frame);
  // Keeps a new entry, which owns its texture from now on, as drawn in `frame`.
  Entry& add(const std::string& key, Entry entry, std::uint64_t frame);
  // At the end of a frame: drops what has not been drawn of late, and past the limits the
  // least recently drawn, never what `frame` drew. Entries handed out stay valid until then.
  void sweep(std::uint64_t frame);

  std::size_t size() const { return entries_.size(); }
  std::size_t bytes() const { return bytes_; }

 private:
  using Map = std::unordered_map<std::string, Entry>;
  static std::size_t bytesOf(const Entry& e);
  Map::iterator drop(Map::iterator it);
  bool over() const { return entries_.size() > limits_.entries || bytes_ > limits_.bytes; }

  Limits limits_;
  Map entries_;
  std::size_t bytes_ = 0;
};

}  // namespace tk::sdl
