// Whole files read from the program folder: what is taken, and why the rest is not.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/plainfile.h"

namespace {

namespace fs = std::filesystem;

TEST(PlainFile, TakesOnlyAPlainFileWithinItsCap) {
  fs::path dir = fs::temp_directory_path() / ("qv_plainfile_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "folder");
  std::ofstream(dir / "ten", std::ios::binary) << "0123456789";
  std::ofstream(dir / "empty", std::ios::binary);
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
  struct Case {
    const char* name;
    std::size_t cap;
    qv::PlainFile::Failure failure;
    std::string bytes;
  } cases[] = {
      {"ten", 10, qv::PlainFile::None, "0123456789"},
      {"ten", 9, qv::PlainFile::TooLarge, ""},
      {"empty", 0, qv::PlainFile::None, ""},
      {"missing", 10, qv::PlainFile::Missing, ""},
      {"missing/below", 10, qv::PlainFile::Missing, ""},
      {"folder", 10, qv::PlainFile::NotPlain, ""},
      {"fifo", 10, qv::PlainFile::NotPlain, ""},  // refused at once, not waited on
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto f = qv::readPlainFile((dir / c.name).string(), c.cap);
    EXPECT_EQ(f.failure, c.failure);
    EXPECT_EQ(f.bytes, c.bytes);
    EXPECT_EQ(f.error.empty(), c.failure != qv::PlainFile::Missing);
  }
  fs::remove_all(dir);
}

}  // namespace
