// The painter's cache of textures: kept while drawn, let go by age and past a budget.
#include "toolkit/sdl/texture_cache.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <iterator>
#include <vector>

namespace tk::sdl {

TextureCache::~TextureCache() {
  for (auto& [k, e] : entries_)
    if (e.texture) SDL_DestroyTexture(e.texture);
}

std::size_t TextureCache::bytesOf(const Entry& e) {
  return e.texture ? std::size_t(e.w) * std::size_t(e.h) * 4 : 0;  // 32-bit pixels
}

TextureCache::Entry* TextureCache::find(const std::string& key, std::uint64_t frame) {
  auto it = entries_.find(key);
  if (it == entries_.end()) return nullptr;
  it->second.lastUsed = frame;
  return &it->second;
}

TextureCache::Entry& TextureCache::add(const std::string& key, Entry entry, std::uint64_t frame) {
  entry.lastUsed = frame;
  auto [it, fresh] = entries_.try_emplace(key, entry);
  if (!fresh) {  // not looked up first: the new texture takes the old one's place
    if (it->second.texture) SDL_DestroyTexture(it->second.texture);
    bytes_ -= bytesOf(it->second);
    it->second = entry;
  }
  bytes_ += bytesOf(entry);
  return it->second;
}

TextureCache::Map::iterator TextureCache::drop(Map::iterator it) {
  if (it->second.texture) SDL_DestroyTexture(it->second.texture);
  bytes_ -= bytesOf(it->second);
  return entries_.erase(it);
}

void TextureCache::sweep(std::uint64_t frame) {
  // Inputs that change all the time (scores, a growing circle) would pile up: what was drawn of
  // late stays, the rest goes now and then.
  if (frame % 64 == 0)
    for (auto it = entries_.begin(); it != entries_.end();)
      it = it->second.lastUsed + KeepFrames < frame ? drop(it) : std::next(it);
  if (!over()) return;
  // Past a limit, the least recently drawn go first; what this frame drew is kept even so, or
  // the next frame would make it again.
  std::vector<Map::iterator> old;
  for (auto it = entries_.begin(); it != entries_.end(); ++it)
    if (it->second.lastUsed != frame) old.push_back(it);
  std::sort(old.begin(), old.end(), [](auto a, auto b) { return a->second.lastUsed < b->second.lastUsed; });
  for (auto it : old) {
    if (!over()) break;
    drop(it);
  }
}

}  // namespace tk::sdl
