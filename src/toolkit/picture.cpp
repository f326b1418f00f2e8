// A small BMP reader, so pictures load without any video device and fail with a plain reason.
#include "toolkit/picture.h"

#include <bit>
#include <string>

#include "platform/plainfile.h"

namespace tk {
namespace {

// Reads two bytes, low byte first. There is no bounds check here or in u32, so the caller must
// already have proved that the field lies inside b.
std::uint32_t u16(const std::vector<std::uint8_t>& b, std::size_t at) {
  return b[at] | (b[at + 1] << 8);
}
std::uint32_t u32(const std::vector<std::uint8_t>& b, std::size_t at) {
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (std::uint32_t(b[at + 3]) << 24);
}

// Scales a masked channel to 0..255.
std::uint32_t channel(std::uint32_t value, std::uint32_t mask) {
  // An absent channel gives 0. This test also keeps the division below from dividing by zero.
  if (mask == 0) return 0;
  unsigned shift = std::countr_zero(mask);
  std::uint32_t max = mask >> shift;
  // With mask 0x7C00 the shift is 10 and max is 31, so a field of 31 gives 255 and 16 gives 16 *
  // 255 / 31 = 131. The product is 64-bit because a wide mask times 255 would overflow 32 bits.
  return std::uint32_t(std::uint64_t((value & mask) >> shift) * 255 / max);  // masks up to 32 bits wide
}

}  // namespace

PicturePtr decodeBmp(const std::vector<std::uint8_t>& b, const std::string& name) {
  // Every refusal throws; the return type only lets callers write "return fail(...)".
  auto fail = [&](const std::string& why) -> PicturePtr { throw PictureError(name, why); };
  if (b.size() < 2 || b[0] != 'B' || b[1] != 'M') return fail("not a BMP file");
  // 26 bytes is the 14-byte file header plus the smallest info header, 12 bytes, so the
  // fixed-offset reads below stay inside b.
  if (b.size() < 26) return fail("truncated BMP header");
  std::uint32_t dataOffset = u32(b, 10);
  std::uint32_t infoSize = u32(b, 14);
  // The sum is 64-bit so that a huge infoSize cannot wrap round and pass.
  if (infoSize < 12 || 14 + std::uint64_t(infoSize) > b.size()) return fail("truncated BMP header");

  std::int64_t width, height;
  unsigned bpp, compression = 0, paletteCount = 0;
  std::size_t paletteEntry = 4;
  if (infoSize == 12) {  // the old core header
    width = std::int16_t(u16(b, 18));
    height = std::int16_t(u16(b, 20));
    bpp = u16(b, 24);
    paletteEntry = 3;
  } else {
    if (infoSize < 40) return fail("unsupported BMP header");
    width = std::int32_t(u32(b, 18));
    height = std::int32_t(u32(b, 22));
    bpp = u16(b, 28);
    compression = u32(b, 30);
    paletteCount = u32(b, 46);
  }
  // A negative height marks rows stored top to bottom. In 64 bits even the lowest 32-bit value can
  // be negated.
  bool topDown = height < 0;
  if (topDown) height = -height;
  std::string size = std::to_string(width) + " x " + std::to_string(height);
  if (width <= 0 || height <= 0) return fail("bad picture size " + size);
  // Before anything else is read or allocated: the header alone says how big it would be.
  if (width > kMaxPictureSide || height > kMaxPictureSide || width * height > kMaxPicturePixels)
    return fail("picture too large: " + size + " pixels (at most " + std::to_string(kMaxPictureSide) +
                " a side and " + std::to_string(kMaxPicturePixels) + " in all)");

  std::uint32_t rmask = 0xFF0000, gmask = 0xFF00, bmask = 0xFF, amask = 0;
  bool masks = false;
  if (compression == 3 && (bpp == 16 || bpp == 32)) {
    std::size_t at = 14 + 40;  // masks follow a 40-byte header, or sit inside a longer one
    if (at + 12 > b.size()) return fail("truncated BMP header");
    rmask = u32(b, at);
    gmask = u32(b, at + 4);
    bmask = u32(b, at + 8);
    // A header of 56 bytes or more has been checked to reach byte 70, so the fourth mask at 66 is
    // in range.
    if (infoSize >= 56) amask = u32(b, at + 12);
    masks = true;
  } else if (compression != 0) {
    return fail("compressed BMP files are not supported");
  } else if (bpp == 16) {
    rmask = 0x7C00, gmask = 0x3E0, bmask = 0x1F;
    masks = true;
  }
  // Must come before the palette code, which shifts by bpp and takes any depth up to 8 as indexed.
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32)
    return fail("unsupported colour depth " + std::to_string(bpp));

  std::vector<std::uint32_t> palette;
  if (bpp <= 8) {
    // A count of zero, which the core header always leaves, or one too large means a full table:
    // 256 entries at 8 bits.
    if (paletteCount == 0 || paletteCount > (1u << bpp)) paletteCount = 1u << bpp;
    std::size_t at = 14 + infoSize;
    if (at + paletteCount * paletteEntry > b.size()) return fail("truncated palette");
    for (unsigned i = 0; i < paletteCount; ++i) {
      std::size_t p = at + i * paletteEntry;
      palette.push_back(0xFF000000u | (b[p + 2] << 16) | (b[p + 1] << 8) | b[p]);
    }
  }

  // Rows are padded to 4 bytes: 3 pixels at 24 bits take 9 bytes but a stride of 12.
  std::size_t stride = ((std::size_t(width) * bpp + 31) / 32) * 4;
  // The offset is tested first so that the subtraction cannot wrap. This one check covers every
  // row read below.
  if (dataOffset > b.size() || stride * height > b.size() - dataOffset)
    return fail("truncated pixel data");

  std::shared_ptr<Picture> pic;
  try {
    pic = std::make_shared<Picture>();
    pic->pixels.resize(std::size_t(width) * height);
  } catch (const std::bad_alloc&) {
    return fail("not enough memory to load it");
  }
  pic->width = int(width);
  pic->height = int(height);
  pic->path = name;
  for (std::int64_t y = 0; y < height; ++y) {
    // Output is always top to bottom, so in a bottom-up file of 3 rows, y = 0 reads stored row 2.
    const std::uint8_t* row = b.data() + dataOffset + stride * (topDown ? y : height - 1 - y);
    std::uint32_t* out = pic->pixels.data() + y * width;
    for (std::int64_t x = 0; x < width; ++x) {
      std::uint32_t px;
      if (bpp <= 8) {
        unsigned bitPos = unsigned(x * bpp);
        // The leftmost pixel sits in the highest bits: at 4 bits, x = 0 shifts by 4 and x = 1 by
        // 0.
        unsigned index = (row[bitPos / 8] >> (8 - bpp - bitPos % 8)) & ((1u << bpp) - 1);
        // A short palette can leave an index without an entry; it becomes opaque black.
        px = index < palette.size() ? palette[index] : 0xFF000000u;
      } else if (bpp == 24) {
        const std::uint8_t* p = row + x * 3;
        px = 0xFF000000u | (p[2] << 16) | (p[1] << 8) | p[0];
      } else {
        std::uint32_t v = bpp == 16 ? (row[x * 2] | (row[x * 2 + 1] << 8)) : u32(b, row - b.data() + x * 4);
        if (masks) {
          std::uint32_t a = amask ? channel(v, amask) : 255;
          px = (a << 24) | (channel(v, rmask) << 16) | (channel(v, gmask) << 8) | channel(v, bmask);
        } else {
          px = 0xFF000000u | (v & 0xFFFFFF);  // plain 32-bit BMPs leave the top byte unused
        }
      }
      out[x] = px;
    }
  }
  return pic;
}

PicturePtr loadPicture(const std::string& folder, const std::string& path) {
  // Read as every file of the program folder is, and as the start-up checks digested it: a
  // plain file reached without a link, within the cap before any byte is read.
  qv::PlainFile file = qv::readPlainFile(folder, path, kMaxPictureFile);
  switch (file.failure) {
    case qv::PlainFile::None: break;
    case qv::PlainFile::Missing: throw PictureError(path, "file not found");
    case qv::PlainFile::NotPlain: throw PictureError(path, "not a plain file");
    case qv::PlainFile::TooLarge:
      throw PictureError(path, "file too large (at most " + std::to_string(kMaxPictureFile) + " bytes)");
    case qv::PlainFile::Error: throw PictureError(path, file.error);
  }
  try {
    std::vector<std::uint8_t> bytes(file.bytes.begin(), file.bytes.end());
    // Drops the first copy of the file before the pixels are allocated, to keep peak memory down.
    file.bytes = std::string();
    return decodeBmp(bytes, path);
  } catch (const PictureError&) {
    throw;
  } catch (const std::bad_alloc&) {
    // Catches the byte copy and the palette too, which decodeBmp's own handler does not cover.
    throw PictureError(path, "not enough memory to load it");
  }
}

}  // namespace tk
