// Pictures: a BMP file loaded once by full path and shared by every control that shows it.
#pragma once
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace tk {

struct Picture {
  int width = 0;   // pixels
  int height = 0;  // pixels
  std::vector<std::uint32_t> pixels;  // 0xAARRGGBB, rows top to bottom
  std::string path;
};
using PicturePtr = std::shared_ptr<const Picture>;

// A picture file that cannot be used: missing, truncated, or not a BMP we can read.
class PictureError : public std::runtime_error {
 public:
  PictureError(const std::string& path, const std::string& reason)
      : std::runtime_error(path + ": " + reason), path_(path), reason_(reason) {}
  const std::string& path() const { return path_; }
  const std::string& reason() const { return reason_; }

 private:
  std::string path_, reason_;
};

// Reads an uncompressed BMP (1, 4, 8, 24 or 32 bits, bottom-up or top-down, or 16/32-bit bit
// fields). Throws PictureError naming the file and the reason.
PicturePtr loadPicture(const std::string& path);
// The same from bytes already in memory; `name` is used in errors.
PicturePtr decodeBmp(const std::vector<std::uint8_t>& bytes, const std::string& name);

}  // namespace tk
