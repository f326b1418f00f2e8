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
  // The process id in the name keeps test runs going on at the same time out of each other's
  // folders.
  fs::path dir = fs::temp_directory_path() / ("qv_plainfile_" + std::to_string(::getpid()));
  // A folder left behind under the same id is cleared first, since mkfifo and create_symlink fail
  // on a name that already exists.
  fs::remove_all(dir);
  fs::create_directories(dir / "folder");
  std::ofstream(dir / "ten", std::ios::binary) << "0123456789";
  std::ofstream(dir / "empty", std::ios::binary);
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
  fs::create_symlink(dir / "ten", dir / "link");
  // "gone" is never created. Expecting NotPlain rather than Missing for this link shows that the
  // link itself is judged, not what it points to.
  fs::create_symlink(dir / "gone", dir / "dangling");
  struct Case {
    const char* name;
    // The cap is inclusive: the ten bytes pass at 10 and are refused at 9, and an empty file
    // passes even at 0.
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
      {"link", 10, qv::PlainFile::NotPlain, ""},  // not followed, even to a plain file
      {"dangling", 10, qv::PlainFile::NotPlain, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto f = qv::readPlainFile((dir / c.name).string(), c.cap);
    EXPECT_EQ(f.failure, c.failure);
    EXPECT_EQ(f.bytes, c.bytes);
    // An error text is expected for Missing alone; TooLarge and NotPlain leave it empty, just as
    // success does.
    EXPECT_EQ(f.error.empty(), c.failure != qv::PlainFile::Missing);
  }
  fs::remove_all(dir);
}

// Only the first line is read: its length is capped, not the file's.
TEST(PlainFile, FirstLineUpToItsEnd) {
  fs::path dir = fs::temp_directory_path() / ("qv_firstline_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string path = (dir / "f").string();
  struct Case {
    const char* what;
    std::string file;
    // The cap counts the characters before the line end, not the end itself: "name\r\n" passes at
    // 4 although five bytes come back.
    std::size_t cap;
    qv::PlainFile::Failure failure;
    // One line end character stays on the result, whichever of CR or LF comes first, so
    // "name\r\nrest" gives "name\r" and the LF is left out.
    std::string bytes;
  } cases[] = {
      {"CR LF", "name\r\nrest\r\n", 4, qv::PlainFile::None, "name\r"},
      {"LF", "name\nrest", 4, qv::PlainFile::None, "name\n"},
      {"no line end", "name", 4, qv::PlainFile::None, "name"},
      {"empty file", "", 4, qv::PlainFile::None, ""},
      {"empty first line", "\r\nname", 4, qv::PlainFile::None, "\r"},
      {"line one past the cap", "names\r\n", 4, qv::PlainFile::TooLarge, ""},
      {"no line end, one past the cap", "names", 4, qv::PlainFile::TooLarge, ""},
      // The line end lies beyond the first piece read.
      {"long line at the cap", std::string(10000, 'x') + "\n" + std::string(10000, 'y'), 10000,
       qv::PlainFile::None, std::string(10000, 'x') + "\n"},
      {"long line past the cap", std::string(10001, 'x') + "\n", 10000, qv::PlainFile::TooLarge, ""},
      {"short line, long rest", "a\r\n" + std::string(1 << 20, 'z'), 4, qv::PlainFile::None, "a\r"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The unnamed stream is closed at the end of this statement, so the whole text is in the file
    // before it is read.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << c.file;
    auto f = qv::readPlainFirstLine(path, c.cap);
    EXPECT_EQ(f.failure, c.failure);
    EXPECT_EQ(f.bytes, c.bytes);
  }
  // The same refusals as for a whole file.
  fs::create_symlink(path, dir / "link");
  // By now the file starts with the one-letter line of the last case. A cap of 99 is far above
  // that, so the refusal can't come from the length.
  EXPECT_EQ(qv::readPlainFirstLine((dir / "link").string(), 99).failure, qv::PlainFile::NotPlain);
  EXPECT_EQ(qv::readPlainFirstLine(dir.string(), 99).failure, qv::PlainFile::NotPlain);
  EXPECT_EQ(qv::readPlainFirstLine((dir / "none").string(), 99).failure, qv::PlainFile::Missing);
  fs::remove_all(dir);
}

}  // namespace
