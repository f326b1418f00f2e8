// The shipped lists, their built-in digests and the files in data/ agree, so a changed picture
// cannot ship with stale lists (run tools/make_assets.py after changing any of them).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "digest/md5.h"
#include "game/checks.h"
#include "game/listdigests.h"

namespace {

namespace fs = std::filesystem;
const std::string data = QV_DATA_DIR;

std::string slurp(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

struct ShippedLists : ::testing::Test {
  qv::md5 digest;
  checks::List names, digests;
  void SetUp() override {
    checks::readlist(names, data, data + "/filename.dat");
    checks::readlist(digests, data, data + "/filemd5.dat");
  }
};

TEST_F(ShippedLists, BuiltInDigestsAreThoseOfTheListFiles) {
  EXPECT_EQ(digest.Md5_File_Calc(data, data + "/filename.dat"), listdigests::filename_dat);
  EXPECT_EQ(digest.Md5_File_Calc(data, data + "/filemd5.dat"), listdigests::filemd5_dat);
}

TEST_F(ShippedLists, EveryDigestLineIsThatOfItsFile) {
  EXPECT_EQ(checks::firstchanged(digest, data, names, digests), -1);
  for (std::size_t k = 0; k < names.size() && !names[k].empty(); ++k)
    EXPECT_EQ(digest.Md5_File_Calc(data, data + names[k]), digests[k]) << names[k];
}

TEST_F(ShippedLists, TextWithCrLfLineEnds) {
  for (const char* list : {"/filename.dat", "/filemd5.dat"}) {
    std::string text = slurp(data + list);
    ASSERT_FALSE(text.empty()) << list;
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n") << list;
    for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 1))
      EXPECT_EQ(text[at - 1], '\r') << list << " at " << at;
  }
}

// Every picture and piece of music is listed among the 20 compared, each path beginning with
// the separator; nothing is listed twice and both lists have as many lines.
TEST_F(ShippedLists, EveryPictureAndTuneIsCompared) {
  std::set<std::string> compared;
  for (int k = 0; k < checks::ComparedResources; ++k) {
    if (names[k].empty()) continue;
    EXPECT_EQ(names[k][0], '/') << names[k];
    EXPECT_TRUE(compared.insert(names[k]).second) << names[k] << " twice";
    EXPECT_EQ(digests[k].size(), 32u) << names[k];
  }
  for (std::size_t k = 0; k < names.size(); ++k) EXPECT_EQ(names[k].empty(), digests[k].empty()) << k;
  std::set<std::string> files;
  for (const char* folder : {"picture", "BGM"})
    for (const auto& e : fs::directory_iterator(data + "/" + folder))
      files.insert("/" + std::string(folder) + "/" + e.path().filename().string());
  EXPECT_EQ(compared, files);
  EXPECT_GE(files.size(), 20u);  // the 13 start-up pictures, the design's 5 and 2 tunes
}

TEST(ShippedName, IsThePlaceholder) { EXPECT_EQ(slurp(data + "/NAME.DAT"), "quenna\r\n"); }

}  // namespace
