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

// The largest picture the game will decode. The window is 599 x 489 pixels; its largest
// picture, the title, is 820 x 660. A side of 4096 and 8 Mpixels (32 MiB decoded, as much
// again as a texture) leave a wide margin over that, while a file that claims 32768 x 32768
// is refused before anything is allocated for it.
inline constexpr std::int64_t kMaxPictureSide = 4096;
inline constexpr std::int64_t kMaxPicturePixels = std::int64_t(8) << 20;
// No BMP within the limits above is larger than this: 32 bits a pixel, plus room for its
// headers and palette.
inline constexpr std::uintmax_t kMaxPictureFile = std::uintmax_t(kMaxPicturePixels) * 4 + (1 << 20);

// Reads an uncompressed BMP (1, 4, 8, 24 or 32 bits, bottom-up or top-down, or 16/32-bit bit
// fields) from path, a file below folder, taken as qv::readPlainFile takes it: never through a
// link below the folder. Throws PictureError naming the file and the reason, also when memory
// runs out.
PicturePtr loadPicture(const std::string& folder, const std::string& path);
// The same from bytes already in memory; `name` is used in errors.
PicturePtr decodeBmp(const std::vector<std::uint8_t>& bytes, const std::string& name);

}  // namespace tk
