// BMP loading: the depths the game ships, and clear errors for files that cannot be used.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "toolkit/picture.h"

namespace {

void put16(std::vector<std::uint8_t>& b, std::uint32_t v) {
  b.push_back(v & 0xFF);
  b.push_back((v >> 8) & 0xFF);
}
void put32(std::vector<std::uint8_t>& b, std::uint32_t v) {
  put16(b, v & 0xFFFF);
  put16(b, v >> 16);
}

// A 24-bit bottom-up BMP of w x h; pixel (x, y) has red x*10, green y*10, blue 7.
std::vector<std::uint8_t> bmp24(int w, int h) {
  std::vector<std::uint8_t> b{'B', 'M'};
  int stride = (w * 3 + 3) / 4 * 4;
  put32(b, 54 + stride * h);
  put32(b, 0);
  put32(b, 54);
  put32(b, 40);
  put32(b, w);
  put32(b, h);
  put16(b, 1);
  put16(b, 24);
  for (int i = 0; i < 6; ++i) put32(b, 0);
  for (int y = h - 1; y >= 0; --y) {
    for (int x = 0; x < w; ++x) {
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
  EXPECT_EQ(pic->pixels[1 * 3 + 2], 0xFF140A07u);
}

TEST(Bmp, Reads8BitPalettedPictures) {
  std::vector<std::uint8_t> b{'B', 'M'};
  put32(b, 0);
  put32(b, 0);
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
  b.insert(b.end(), {1, 0, 0, 0});
  auto pic = tk::decodeBmp(b, "p.bmp");
  EXPECT_EQ(pic->pixels[0], 0xFF0000FFu);
  EXPECT_EQ(pic->pixels[1], 0xFFFF0000u);
}

TEST(Bmp, UnusableFilesNameTheFileAndTheReason) {
  auto good = bmp24(4, 4);
  auto truncated = good;
  truncated.resize(good.size() - 5);
  auto header = good;
  header.resize(20);
  std::vector<std::uint8_t> png{0x89, 'P', 'N', 'G', 13, 10, 26, 10};
  auto huge = good;
  huge[18] = 0xFF, huge[19] = 0xFF, huge[20] = 0xFF, huge[21] = 0x7F;
  struct Case {
    std::vector<std::uint8_t> bytes;
    const char* reason;
  } cases[] = {{truncated, "truncated pixel data"},
               {header, "truncated BMP header"},
               {png, "not a BMP file"},
               {{}, "not a BMP file"},
               {huge, "bad picture size"}};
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

TEST(Bmp, MissingFileAndFolderAreErrors) {
  auto dir = std::filesystem::temp_directory_path();
  EXPECT_THROW(tk::loadPicture((dir / "no-such-picture.bmp").string()), tk::PictureError);
  EXPECT_THROW(tk::loadPicture(dir.string()), tk::PictureError);
  auto file = dir / "qv_picture_test.bmp";
  auto bytes = bmp24(2, 2);
  std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  EXPECT_EQ(tk::loadPicture(file.string())->width, 2);
  std::filesystem::remove(file);
}

}  // namespace
