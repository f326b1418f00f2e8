// The md5 class against RFC 1321's suite and the system's md5sum, on texts, pieces and files.
#include "digest/md5.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>

#include "platform/codepage.h"
#include "test_env.h"

namespace qv {

// Reaches the fields and private helpers that the front ends hide.
struct md5Inspector {
  static std::uint64_t byteCount(const md5& m) { return m.ByteCount; }
  // Takes a double because 0 to 4294967295 doesn't fit a signed 32-bit integer. Values from
  // 2147483648 up come back less 4294967296.
  static std::int32_t toSigned(double v) { return md5::UnsignedToSigned(v); }
  static double toUnsigned(std::int32_t v) { return md5::SignedToUnsigned(v); }
};

}  // namespace qv

namespace {

using qv::md5;
using qvtest::md5sumOf;
using qvtest::TempFolder;
namespace fs = std::filesystem;

// Upper case, as the class writes its hex: the digests are compared as exact text.
constexpr const char* kEmptyDigest = "D41D8CD98F00B204E9800998ECF8427E";

// A view, not a copy: the string must outlive the span, so callers pass a named local.
std::span<const std::uint8_t> bytesOf(const std::string& s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

TEST(Md5Text, Rfc1321SuiteInUpperCase) {
  const std::pair<const char*, const char*> suite[] = {
      {"", kEmptyDigest},
      {"a", "0CC175B9C0F1B6A831C399E269772661"},
      {"abc", "900150983CD24FB0D6963F7D28E17F72"},
      {"message digest", "F96B697D7CB7938D525A2F31AAF161D0"},
      {"abcdefghijklmnopqrstuvwxyz", "C3FCD3D76192E4007DFB496CCA67E13B"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
       "D174AB98D277D9F5A5611C2C9F419D9F"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57EDF4A22BE3C955AC49DA2E2107B67A"},
  };
  // One object digests the whole suite, so state left over from one text would spoil the next.
  md5 m;
  for (auto [text, digest] : suite) EXPECT_EQ(m.Md5_String_Calc(text), digest) << '"' << text << '"';
}

TEST(Md5Text, PaddingBoundariesAndLongTextsMatchMd5sum) {
  md5 m;
  // Padding adds one byte and an eight-byte length. 55 + 9 = 64 just fills a block, while 56
  // spills into a second; 119 and 120 do the same one block later. The two long texts end in part
  // blocks of 32 and 3 bytes.
  for (std::size_t n : {55, 56, 57, 63, 64, 65, 119, 120, 121, 100000, 1000003}) {
    std::string text = qvtest::someText(n);
    EXPECT_EQ(m.Md5_String_Calc(text), md5sumOf(text)) << n << " bytes";
  }
}

TEST(Md5Text, RegistersReadAsSignedDecimal) {
  md5 m;
  m.MD5Init();
  EXPECT_EQ(m.RegisterA(), "1732584193");
  // The starting value EFCDAB89 is 4023233417 unsigned; less 4294967296 it reads as -271733879.
  EXPECT_EQ(m.RegisterB(), "-271733879");
  EXPECT_EQ(m.RegisterC(), "-1732584194");
  EXPECT_EQ(m.RegisterD(), "271733878");
  // After a digest they hold that digest: 90015098 3CD24FB0 D6963F7D 28E17F72, lowest byte first.
  m.Md5_String_Calc("abc");
  // The digest's first four bytes, 90 01 50 98, make the word 98500190 hex, or 2555380112, which
  // is -1739587184 when signed.
  EXPECT_EQ(m.RegisterA(), "-1739587184");
  EXPECT_EQ(m.RegisterB(), "-1336946116");
  EXPECT_EQ(m.RegisterC(), "2101319382");
  EXPECT_EQ(m.RegisterD(), "1920983336");
  EXPECT_EQ(m.GetValues(), "900150983CD24FB0D6963F7D28E17F72");
}

TEST(Md5Update, PiecesOfAnySizeGiveTheOneCallDigest) {
  std::string message = qvtest::someBytes(1000);
  std::string whole = md5sumOf(message);
  // Sizes are used in turn until the message runs out. 3 + 61 and 55 + 9 fill a block in two
  // steps; 63, 1, 64, 65 completes one, passes a whole one, then overruns by a byte. The 0 checks
  // that an empty piece changes nothing. Each pattern needs a size above zero, or the loop would
  // not end.
  const std::vector<std::vector<std::size_t>> patterns = {
      {1}, {3, 61}, {63, 1, 64, 65}, {0, 7, 128, 200}, {55, 9}, {999}};
  md5 m;
  for (const auto& sizes : patterns) {
    m.MD5Init();
    std::size_t at = 0;
    for (std::size_t i = 0; at < message.size(); ++i) {
      // Cuts the last piece to what is left: 999 is followed by a piece of 1.
      std::size_t n = std::min(sizes[i % sizes.size()], message.size() - at);
      m.MD5Update(static_cast<std::int32_t>(n), bytesOf(message).subspan(at, n));
      at += n;
    }
    m.MD5Final();
    EXPECT_EQ(m.GetValues(), whole) << "first piece " << sizes[0];
  }
}

TEST(Md5Update, TakesOnlyInputLenBytesAndRefusesLengthsOutsideTheBuffer) {
  std::string buffer = "abcdef";
  md5 m;
  m.MD5Init();
  // Three of the six bytes count, so the result is the digest of "abc".
  m.MD5Update(3, bytesOf(buffer));
  m.MD5Final();
  EXPECT_EQ(m.GetValues(), "900150983CD24FB0D6963F7D28E17F72");

  m.MD5Init();
  // One more than the buffer holds; the next call tries a negative length.
  EXPECT_THROW(m.MD5Update(7, bytesOf(buffer)), std::invalid_argument);
  EXPECT_THROW(m.MD5Update(-1, bytesOf(buffer)), std::invalid_argument);
  EXPECT_EQ(qv::md5Inspector::byteCount(m), 0u);  // a refused piece takes nothing
}

TEST(Md5Rotate, LongLeftRotate) {
  struct Case {
    std::uint32_t value;
    std::int32_t bits;
    std::uint32_t result;
    std::int32_t bitsAfter;
  };
  // The count is reduced to its remainder by 32, keeping its sign: 33 becomes 1, 32 becomes 0 and
  // -33 becomes -1. A remainder of zero or below leaves the value as it was.
  const Case cases[] = {
      {0x80000000u, 1, 1u, 1},           {0x80000000u, 33, 1u, 1},
      {0x12345678u, 32, 0x12345678u, 0}, {0x12345678u, -33, 0x12345678u, -1},
      {0x12345678u, 0, 0x12345678u, 0},  {0x12345678u, 4, 0x23456781u, 4},
      {0x12345678u, 31, 0x091A2B3Cu, 31},
  };
  for (const Case& c : cases) {
    // Both arguments are changed in place, so copies are passed and the case keeps its inputs for
    // the message.
    std::uint32_t value = c.value;
    std::int32_t bits = c.bits;
    EXPECT_EQ(md5::LongLeftRotate(value, bits), c.result) << std::hex << c.value << " by " << std::dec << c.bits;
    EXPECT_EQ(value, c.result);
    EXPECT_EQ(bits, c.bitsAfter);
  }
}

TEST(Md5Conversions, UnsignedToSignedAndBack) {
  using I = qv::md5Inspector;
  EXPECT_EQ(I::toSigned(0), 0);
  EXPECT_EQ(I::toSigned(2147483647.0), 2147483647);
  // 2147483648 is the first value to wrap to a negative one, and 4294967295 the last accepted.
  EXPECT_EQ(I::toSigned(2147483648.0), INT32_MIN);
  EXPECT_EQ(I::toSigned(4294967295.0), -1);
  EXPECT_THROW(I::toSigned(-1.0), std::overflow_error);
  EXPECT_THROW(I::toSigned(4294967296.0), std::overflow_error);
  EXPECT_EQ(I::toUnsigned(-1), 4294967295.0);
  EXPECT_EQ(I::toUnsigned(INT32_MIN), 2147483648.0);
  EXPECT_EQ(I::toUnsigned(271733878), 271733878.0);
}

TEST(Md5CodePage, NonAsciiTextIsDigestedAsTheCodePagesBytes) {
  md5 gbk("GBK"), utf8("UTF-8"), windows("936");
  // The literal is six bytes of UTF-8 but four in GBK, so the digest shows which bytes were taken.
  EXPECT_EQ(gbk.Md5_String_Calc("中文"), md5sumOf("\xD6\xD0\xCE\xC4"));
  EXPECT_EQ(windows.Md5_String_Calc("中文"), md5sumOf("\xD6\xD0\xCE\xC4"));
  EXPECT_EQ(utf8.Md5_String_Calc("中文"), md5sumOf("中文"));
}

TEST(Md5CodePage, AsciiTextGivesOneDigestUnderEveryCodePage) {
  const std::string text = "298740quennasalt Tessaly ~!@#$%^&*()_+{}|:<>?";
  const std::string expected = md5sumOf(text);
  for (const char* cp : {"", "UTF-8", "GBK", "GB18030", "CP1252", "CP932", "ISO-8859-1"}) {
    md5 m(cp);
    EXPECT_EQ(m.Md5_String_Calc(text), expected) << cp;
  }
}

TEST(Md5CodePage, EmptyNameFollowsTheSystemLocale) {
  TempFolder folder;
  // Declared after the folder, so the variables are restored before the locale's files are
  // removed.
  qvtest::LocaleEnv env;
  if (!env.useGbkLocale(folder)) GTEST_SKIP() << "no locale sources to build zh_CN.GBK";
  md5 m;
  EXPECT_EQ(m.Md5_String_Calc("中文"), md5sumOf("\xD6\xD0\xCE\xC4"));
  env.set("LC_ALL", "C");
  // The same object now gives another digest: the locale is looked up again for a digest, not
  // fixed at construction.
  EXPECT_EQ(m.Md5_String_Calc("中文"), md5sumOf("中文"));
}

TEST(Md5CodePage, UnknownCodePageIsRefusedWhenSet) {
  EXPECT_THROW(md5("NO-SUCH-PAGE"), qv::codepage::UnknownCodePage);
  md5 m("GBK");
  EXPECT_THROW(m.setCodePage("GBK//TRANSLIT"), qv::codepage::UnknownCodePage);
  // A refused name leaves the earlier code page in force.
  EXPECT_EQ(m.codePage(), "GBK");
}

struct Md5File : ::testing::Test {
  TempFolder dir;
  md5 m;
  // The digest of a file below the test's folder.
  std::string calc(const std::string& path) { return m.Md5_File_Calc(dir.path.string(), path); }
};

TEST_F(Md5File, LengthsAroundBlocksMatchMd5sum) {
  // The last two sizes are 1 MiB exactly and 37 bytes more, which leaves a part block after a long
  // run of whole ones.
  for (std::size_t n : {0, 1, 63, 64, 65, 128, 1 << 20, (1 << 20) + 37}) {
    std::string bytes = qvtest::someBytes(n, static_cast<std::uint32_t>(n));
    std::string path = dir.file("f" + std::to_string(n), bytes);
    EXPECT_EQ(calc(path), md5sumOf(bytes)) << n << " bytes";
  }
}

TEST_F(Md5File, EmptyFileGivesTheEmptyMessagesDigest) {
  EXPECT_EQ(calc(dir.file("empty", "")), kEmptyDigest);
}

TEST_F(Md5File, MissingFileGivesEmptyTextAndIsNotCreated) {
  for (fs::path p : {dir.path / "missing.dat", dir.path / "no" / "such" / "folder.dat"}) {
    EXPECT_EQ(calc(p.string()), "");
    EXPECT_FALSE(fs::exists(p));
  }
  EXPECT_EQ(calc(""), "");
  // a NUL in the text must not cut the path short to a file that exists
  std::string real = dir.file("real", "abc");
  EXPECT_EQ(calc(real + std::string(1, '\0') + ".bak"), "");
}

TEST_F(Md5File, WhatIsNotAPlainFileGivesEmptyText) {
  EXPECT_EQ(calc(dir.path.string()), "");
  std::string fifo = (dir.path / "pipe").string();
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_EQ(calc(fifo), "");  // and does not wait for a writer
  // The folder is /dev so that the path lies inside it and the refusal comes from the kind of
  // file.
  EXPECT_EQ(m.Md5_File_Calc("/dev", "/dev/zero"), "");  // and does not read forever
  // A link is not followed, not even to a plain file.
  std::string real = dir.file("real", "abc");
  fs::create_symlink(real, dir.path / "link");
  EXPECT_EQ(calc((dir.path / "link").string()), "");
  // The file's own path still works, so it was the link that was refused.
  EXPECT_EQ(calc(real), md5sumOf("abc"));
}

// Nor is a link in the middle of the path, or a path out of the folder: what is digested is
// the file the folder itself holds. The folder may be reached through a link.
TEST_F(Md5File, NoLinkBelowTheFolderAndNothingOutsideIt) {
  fs::create_directories(dir.path / "real");
  dir.file("real/f", "abc");
  fs::create_directory_symlink("real", dir.path / "linked");
  EXPECT_EQ(calc((dir.path / "linked" / "f").string()), "");
  // This path climbs out of the folder and returns to the same real file, yet it is refused.
  EXPECT_EQ(calc((dir.path / "real" / ".." / ".." / dir.path.filename() / "real" / "f").string()), "");
  const fs::path linkedFolder = dir.path / "linked";
  EXPECT_EQ(m.Md5_File_Calc(linkedFolder.string(), (linkedFolder / "f").string()), md5sumOf("abc"));
}

TEST_F(Md5File, FileWithoutReadAccessGivesEmptyText) {
  std::string path = dir.file("locked", "abc");
  fs::permissions(path, fs::perms::none);
  // Others may pass through the folder, so for the child it is the file's own mode that denies
  // access.
  fs::permissions(dir.path, fs::perms::owner_all | fs::perms::others_exec);
  if (geteuid() != 0) {
    EXPECT_EQ(calc(path), "");
    return;
  }
  // Root reads every file, so the attempt is made by a child that has become nobody.
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The group goes first: once the user is no longer root, the group can't be changed.
    if (setgid(65534) != 0 || setuid(65534) != 0) _exit(2);
    // _exit skips destructors and exit handlers, so the child doesn't remove the folder the parent
    // still uses.
    _exit(calc(path).empty() ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: digested anyway, 2: could not drop root";
}

TEST_F(Md5File, FailureLeavesTheLastDigestInPlace) {
  m.Md5_String_Calc("abc");
  EXPECT_EQ(calc((dir.path / "missing").string()), "");
  // Callers must check for the empty text, since the registers still show the earlier message's
  // digest.
  EXPECT_EQ(m.GetValues(), "900150983CD24FB0D6963F7D28E17F72");
  // and the next digest is not disturbed by the earlier one
  EXPECT_EQ(calc(dir.file("a", "a")), "0CC175B9C0F1B6A831C399E269772661");
}

}  // namespace
