// Whole files read from the program folder: what is taken, and why the rest is not.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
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
  fs::create_symlink(dir / "ten", dir / "link");
  fs::create_symlink(dir / "gone", dir / "dangling");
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
      {"link", 10, qv::PlainFile::NotPlain, ""},  // not followed, even to a plain file
      {"dangling", 10, qv::PlainFile::NotPlain, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto f = qv::readPlainFile(dir.string(), (dir / c.name).string(), c.cap);
    EXPECT_EQ(f.failure, c.failure);
    EXPECT_EQ(f.bytes, c.bytes);
    EXPECT_EQ(f.error.empty(), c.failure != qv::PlainFile::Missing);
  }
  fs::remove_all(dir);
}

// Below the folder no component is a link and none leads out of it, whether the kernel resolves
// the path or the walk does; the folder itself may be reached through a link.
TEST(PlainFile, NoLinkBelowTheFolderAndNoWayOut) {
  fs::path dir = fs::temp_directory_path() / ("qv_below_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "folder" / "deeper");
  std::ofstream(dir / "ten", std::ios::binary) << "0123456789";
  std::ofstream(dir / "folder" / "inner", std::ios::binary) << "inner";
  fs::create_directory_symlink("folder", dir / "linkedfolder");
  fs::create_symlink("folder/inner", dir / "linkedfile");
  const std::string top = dir.string(), name = dir.filename().string();
  struct Case {
    std::string below;  // appended to the folder and "/"
    int err;            // what the open gives: 0 when it opens
    qv::PlainFile::Failure failure;
  } cases[] = {
      {"folder/inner", 0, qv::PlainFile::None},
      {"folder//inner", 0, qv::PlainFile::None},
      {"folder/./deeper/../inner", 0, qv::PlainFile::None},  // a ".." that stays inside
      {"", 0, qv::PlainFile::NotPlain},                      // the folder itself
      {"linkedfolder/inner", ELOOP, qv::PlainFile::NotPlain},
      {"linkedfolder/deeper/../inner", ELOOP, qv::PlainFile::NotPlain},
      {"folder/../linkedfolder/inner", ELOOP, qv::PlainFile::NotPlain},
      {"linkedfile", ELOOP, qv::PlainFile::NotPlain},
      {"../" + name + "/ten", EXDEV, qv::PlainFile::NotPlain},
      {"folder/../../" + name + "/ten", EXDEV, qv::PlainFile::NotPlain},
      {top + "/ten", EXDEV, qv::PlainFile::NotPlain},  // an absolute path after the separator
      {"folder/none", ENOENT, qv::PlainFile::Missing},
      {"ten/inner", ENOTDIR, qv::PlainFile::Missing},
  };
  for (const auto& c : cases) {
    const std::string path = top + "/" + c.below;
    for (auto how : {qv::Resolve::Kernel, qv::Resolve::Walk}) {
      SCOPED_TRACE(c.below + (how == qv::Resolve::Walk ? " (walk)" : " (kernel)"));
      errno = 0;
      const int fd = qv::openBelow(top, path, O_RDONLY | O_NONBLOCK | O_CLOEXEC, 0, how);
      EXPECT_EQ(fd >= 0 ? 0 : errno, c.err);
      if (fd >= 0) ::close(fd);
    }
    SCOPED_TRACE(c.below);
    EXPECT_EQ(qv::readPlainFile(top, path, 99).failure, c.failure);
  }
  // A path that does not lie in the folder at all.
  EXPECT_EQ(qv::readPlainFile(top + "/folder", top + "/ten", 99).failure, qv::PlainFile::NotPlain);
  EXPECT_EQ(qv::readPlainFile(top + "/fold", top + "/folder/inner", 99).failure, qv::PlainFile::NotPlain);
  // A linked program folder is the player's choice; below it the same rules hold.
  EXPECT_EQ(qv::readPlainFile(top + "/linkedfolder", top + "/linkedfolder/inner", 99).bytes, "inner");
  EXPECT_EQ(qv::readPlainFile(top + "/linkedfolder/", top + "/linkedfolder/inner", 99).bytes, "inner");
  // Nothing is made through a linked folder either, as the record file's first write would.
  for (auto how : {qv::Resolve::Kernel, qv::Resolve::Walk}) {
    errno = 0;
    EXPECT_EQ(qv::openBelow(top, top + "/linkedfolder/made", O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644, how), -1);
    EXPECT_EQ(errno, ELOOP);
    EXPECT_FALSE(fs::exists(dir / "folder" / "made"));
    const int made = qv::openBelow(top, top + "/folder/made", O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644, how);
    EXPECT_GE(made, 0);
    if (made >= 0) ::close(made);
    fs::remove(dir / "folder" / "made");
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
    std::size_t cap;
    qv::PlainFile::Failure failure;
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
    std::ofstream(path, std::ios::binary | std::ios::trunc) << c.file;
    auto f = qv::readPlainFirstLine(dir.string(), path, c.cap);
    EXPECT_EQ(f.failure, c.failure);
    EXPECT_EQ(f.bytes, c.bytes);
  }
  // The same refusals as for a whole file.
  fs::create_symlink(path, dir / "link");
  fs::create_directory_symlink(dir, dir / "linked");
  EXPECT_EQ(qv::readPlainFirstLine(dir.string(), (dir / "link").string(), 99).failure, qv::PlainFile::NotPlain);
  EXPECT_EQ(qv::readPlainFirstLine(dir.string(), (dir / "linked" / "f").string(), 99).failure, qv::PlainFile::NotPlain);
  EXPECT_EQ(qv::readPlainFirstLine(dir.string(), dir.string(), 99).failure, qv::PlainFile::NotPlain);
  EXPECT_EQ(qv::readPlainFirstLine(dir.string(), (dir / "none").string(), 99).failure, qv::PlainFile::Missing);
  fs::remove_all(dir);
}

}  // namespace
