// BMP loading: the depths the game ships, and clear errors for files that cannot be used.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "toolkit/picture.h"

namespace {

// Writes the low byte first, as BMP stores its numbers, and drops everything above 16 bits. The
// shifts make the result independent of the machine's own byte order.
void put16(std::vector<std::uint8_t>& b, std::uint32_t v) {
  b.push_back(v & 0xFF);
  b.push_back((v >> 8) & 0xFF);
}
// The low half goes first, so 0x00FF0000 becomes the bytes 00 00 FF 00.
void put32(std::vector<std::uint8_t>& b, std::uint32_t v) {
  put16(b, v & 0xFFFF);
  put16(b, v >> 16);
}

// A 24-bit bottom-up BMP of w x h; pixel (x, y) has red x*10, green y*10, blue 7.
std::vector<std::uint8_t> bmp24(int w, int h) {
  std::vector<std::uint8_t> b{'B', 'M'};
  // BMP rows are padded to a multiple of 4 bytes: 3 pixels take 9 bytes and a stride of 12, 4
  // pixels take exactly 12.
  int stride = (w * 3 + 3) / 4 * 4;
  put32(b, 54 + stride * h);
  put32(b, 0);
  put32(b, 54);
  put32(b, 40);
  put32(b, w);
  put32(b, h);
  put16(b, 1);
  put16(b, 24);
  // Zero here means uncompressed, and leaves image size, resolution and colour counts unstated.
  for (int i = 0; i < 6; ++i) put32(b, 0);
  // A positive height means the bottom row comes first in the file, so the rows are written from
  // last to first.
  for (int y = h - 1; y >= 0; --y) {
    for (int x = 0; x < w; ++x) {
      // The bytes of a pixel are stored blue, green, red.
      b.push_back(7);
      b.push_back(y * 10);
      b.push_back(x * 10);
    }
    for (int p = w * 3; p < stride; ++p) b.push_back(0);
  }
  return b;
}

TEST(Bmp, Reads24BitPicturesTopRowFirst) {
  auto pic = tk::decodeBmp(bmp24(3, 2), "x.bmp");
  ASSERT_EQ(pic->width, 3);
  ASSERT_EQ(pic->height, 2);
  EXPECT_EQ(pic->pixels[0], 0xFF000007u);
  // Row 1, column 2 of a picture 3 wide: red 20 (0x14), green 10 (0x0A), blue 7, and full alpha,
  // which the file does not hold.
  EXPECT_EQ(pic->pixels[1 * 3 + 2], 0xFF140A07u);
}

TEST(Bmp, Reads8BitPalettedPictures) {
  std::vector<std::uint8_t> b{'B', 'M'};
  put32(b, 0);
  put32(b, 0);
  // The pixels start after the 54 header bytes and two palette entries of 4 bytes each.
  put32(b, 54 + 8);
  put32(b, 40);
  put32(b, 2);
  put32(b, 1);
  put16(b, 1);
  put16(b, 8);
  put32(b, 0);
  put32(b, 0);
  put32(b, 0);
  put32(b, 0);
  put32(b, 2);  // colours used
  put32(b, 0);
  put32(b, 0x00FF0000);  // red
  put32(b, 0x000000FF);  // blue
  // Two palette indices and two bytes of row padding. The indices run against the palette order,
  // so the first pixel must come out blue and the second red.
  b.insert(b.end(), {1, 0, 0, 0});
  auto pic = tk::decodeBmp(b, "p.bmp");
  EXPECT_EQ(pic->pixels[0], 0xFF0000FFu);
  EXPECT_EQ(pic->pixels[1], 0xFFFF0000u);
}

TEST(Bmp, UnusableFilesNameTheFileAndTheReason) {
  auto good = bmp24(4, 4);
  auto truncated = good;
  // The 4 x 4 picture has 54 + 48 = 102 bytes; cutting it to 97 leaves the header whole and the
  // pixels short.
  truncated.resize(good.size() - 5);
  auto header = good;
  // Keeps the BM signature but ends inside the header, so the reason must differ from that for a
  // foreign file.
  header.resize(20);
  std::vector<std::uint8_t> png{0x89, 'P', 'N', 'G', 13, 10, 26, 10};
  auto huge = good;
  // Bytes 18 to 21 hold the width, low byte first, which makes it 0x7FFFFFFF. Three bytes for each
  // such pixel would no longer fit in 32 bits.
  huge[18] = 0xFF, huge[19] = 0xFF, huge[20] = 0xFF, huge[21] = 0x7F;
  struct Case {
    std::vector<std::uint8_t> bytes;
    const char* reason;
  } cases[] = {{truncated, "truncated pixel data"},
               {header, "truncated BMP header"},
               {png, "not a BMP file"},
               {{}, "not a BMP file"},
               {huge, "too large"}};
  for (auto& c : cases) {
    try {
      tk::decodeBmp(c.bytes, "/data/picture/x.bmp");
      ADD_FAILURE() << c.reason;
    } catch (const tk::PictureError& e) {
      EXPECT_EQ(e.path(), "/data/picture/x.bmp");
      EXPECT_NE(e.reason().find(c.reason), std::string::npos) << e.what();
    }
  }
}

// A bottom-up BMP header of w x h at `bpp` bits with `palette` colours (4 bytes each) and, for
// bit fields, three masks; no pixels.
std::vector<std::uint8_t> bmpHeader(std::int32_t w, std::int32_t h, unsigned bpp, unsigned palette,
                                    std::vector<std::uint32_t> masks = {}) {
  std::vector<std::uint8_t> b{'B', 'M'};
  // Masks and palette entries both take 4 bytes and lie between header and pixels: three masks put
  // the pixels at 66, two colours at 62.
  std::uint32_t offset = 54 + 4 * (palette + unsigned(masks.size()));
  put32(b, 0);
  put32(b, 0);
  put32(b, offset);
  put32(b, 40);
  put32(b, std::uint32_t(w));
  put32(b, std::uint32_t(h));
  put16(b, 1);
  put16(b, bpp);
  // Compression 3 announces bit fields, whose masks follow the 40-byte header; 0 is plain pixels.
  put32(b, masks.empty() ? 0 : 3);
  for (int i = 0; i < 3; ++i) put32(b, 0);
  put32(b, palette);
  put32(b, 0);
  for (auto m : masks) put32(b, m);
  for (unsigned i = 0; i < palette; ++i) put32(b, i ? 0xFFFFFF : 0);
  return b;
}

// The temporary stream is closed at the end of the statement, so callers can resize or load the
// file right away.
void writeFile(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes) {
  std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

TEST(Bmp, BitFieldMasksUpToThirtyTwoBitsWide) {
  struct Case {
    std::uint32_t r, g, b, pixel, expected;
  } cases[] = {
      {0xFF0000, 0xFF00, 0xFF, 0xFFFFFF, 0xFFFFFFFF},
      {0xFFFFFFFE, 0, 1, 0xFFFFFFFE, 0xFFFF0000},  // 31-bit red: white, not 0
      {0xFFFFFFFF, 0, 0, 0xFFFFFFFF, 0xFFFF0000},  // all 32 bits
      {0xFFFFFFFF, 0, 0, 0x80000000, 0xFF7F0000},
      {0xFFE00000, 0x1FFC00, 0x3FF, 0x3FF, 0xFF0000FF},
  };
  for (auto& c : cases) {
    // Each channel is scaled from its mask's width to 8 bits, rounding down: 0x80000000 of
    // 0xFFFFFFFF is just over 127.5 and gives 0x7F. An empty mask gives 0.
    auto b = bmpHeader(1, 1, 32, 0, {c.r, c.g, c.b});
    put32(b, c.pixel);
    EXPECT_EQ(tk::decodeBmp(b, "m.bmp")->pixels[0], c.expected) << std::hex << c.r << " " << c.pixel;
  }
}

// 1 bit a pixel makes a small file of a giant picture: 32768 x 32768 is 128 MB on disk and
// would be 4 GiB of pixels. It is refused from its header, before any pixel is read.
TEST(Bmp, GiantPicturesAreRefusedFromTheirHeader) {
  auto dir = std::filesystem::temp_directory_path() / ("qv_giant_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  auto header = bmpHeader(32768, 32768, 1, 2);
  auto headerOnly = dir / "giant.bmp";
  writeFile(headerOnly, header);
  auto sparse = dir / "giant_sparse.bmp";  // the whole file, with a hole for its pixels
  writeFile(sparse, header);
  // Gives the file the full length its header promises, so that missing pixels cannot be the
  // reason for refusing it.
  std::filesystem::resize_file(sparse, header.size() + 32768ull * 32768 / 8);
  struct Case {
    std::filesystem::path file;
    const char* reason;
  } cases[] = {{headerOnly, "picture too large: 32768 x 32768"},
               {sparse, "too large"}};
  for (auto& c : cases) {
    try {
      tk::loadPicture(dir.string(), c.file.string());
      ADD_FAILURE() << c.file;
    } catch (const tk::PictureError& e) {
      EXPECT_EQ(e.path(), c.file.string());
      EXPECT_NE(std::string(e.what()).find(c.file.string()), std::string::npos) << e.what();
      EXPECT_NE(e.reason().find(c.reason), std::string::npos) << e.what();
    }
  }
  // The limits: a side, and the whole.
  for (auto [w, h, ok] : {std::tuple{4096, 2048, true}, {4097, 1, false}, {1, 4097, false},
                          {4096, 2049, false}, {2049, 4096, false}}) {
    // 4096 x 2048 is 8388608 pixels, the largest whole accepted here. 4097 x 1 breaks only the
    // side limit, 2049 x 4096 only the limit on the whole.
    auto b = bmpHeader(w, h, 1, 2);
    // Rows of 1-bit pixels fill whole 32-bit words: 4096 pixels take 512 bytes, 4097 take 516.
    // With all pixel bytes present, only the size can cause a refusal.
    b.resize(b.size() + std::size_t((w + 31) / 32 * 4) * h);
    if (ok) {
      EXPECT_EQ(tk::decodeBmp(b, "edge.bmp")->pixels.size(), std::size_t(w) * h);
    } else {
      EXPECT_THROW(tk::decodeBmp(b, "edge.bmp"), tk::PictureError) << w << " x " << h;
    }
  }
  std::filesystem::remove_all(dir);
}

// A folder that cannot be read is not a missing file. Root reads every folder, so the check
// runs in a child that has given up root.
TEST(Bmp, AFolderWithoutAccessSaysSo) {
  auto dir = std::filesystem::temp_directory_path() / ("qv_noaccess_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir / "picture");
  writeFile(dir / "picture" / "a.bmp", bmp24(2, 2));
  std::filesystem::permissions(dir / "picture", std::filesystem::perms::none);
  pid_t child = ::fork();
  ASSERT_NE(child, -1);
  if (child == 0) {
    // The group must go first, since a process that has given up root may no longer change it. The
    // child leaves through _exit, so it never runs the rest of the parent's tests or flushes its
    // copied output buffers.
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(3);
    try {
      tk::loadPicture(dir.string(), (dir / "picture" / "a.bmp").string());
      ::_exit(1);
    } catch (const tk::PictureError& e) {
      ::_exit(e.reason() == "Permission denied" ? 0 : 2);
    }
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  // Access has to come back before the removal, because without root the closed folder could not
  // be listed. The child has ended by then, so it cannot see the folder opened.
  std::filesystem::permissions(dir / "picture", std::filesystem::perms::owner_all);
  std::filesystem::remove_all(dir);
  // A child killed by a signal has no exit status to read. The check waits until after the
  // clean-up because a failed ASSERT leaves the test at once.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: loaded, 2: another reason, 3: could not give up root";
}

TEST(Bmp, MissingFileFolderAndLinkAreErrors) {
  auto dir = std::filesystem::temp_directory_path() / ("qv_picture_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir / "picture");
  auto file = dir / "picture" / "a.bmp";
  writeFile(file, bmp24(2, 2));
  std::filesystem::create_symlink(file, dir / "link.bmp");
  // The relative target is resolved from the link's own folder. The file behind it is an ordinary
  // one, so the refusal must come from a link higher up in the path.
  std::filesystem::create_directory_symlink("picture", dir / "linked");
  for (auto [path, reason] : {std::pair{dir / "no-such-picture.bmp", "file not found"},
                              {dir, "not a plain file"},
                              {dir / "link.bmp", "not a plain file"},
                              {dir / "linked" / "a.bmp", "not a plain file"}}) {
    try {
      tk::loadPicture(dir.string(), path.string());
      ADD_FAILURE() << path;
    } catch (const tk::PictureError& e) {
      EXPECT_EQ(e.reason(), reason) << path;
    }
  }
  // The file both links lead to loads by its direct path, which shows that the links alone caused
  // those errors.
  EXPECT_EQ(tk::loadPicture(dir.string(), file.string())->width, 2);
  std::filesystem::remove_all(dir);
}

}  // namespace
