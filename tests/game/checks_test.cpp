// The start-up checks and the player name: every refusal with its message and nothing after
// it, what passes, and the reading of the lists.
#include <filesystem>
#include <fstream>
#include <functional>

#include "game/checks.h"
#include "platform/codepage.h"
#include "platform/mci.h"
#include "tests/game/fixture.h"
#include "toolkit/app.h"
#include "toolkit/picture.h"

namespace {

namespace fs = std::filesystem;

// The three refusal texts the tests expect. The cases below look for them inside the message
// shown, so text around them does not matter there. CoreFiles belongs to the two lists, Resources
// to a file they name, SetName to the player name.
const std::string CoreFiles = "请不要修改游戏核心文件！";
const std::string Resources = "请不要修改游戏资源！";
const std::string SetName = "请修改name.dat中的游戏名,支持中文";

// Binary mode keeps CR LF and lone line ends exactly as given. The temporary stream closes at the
// end of the statement, so the bytes are in the file before the next step reads it. Existing
// content is replaced.
void write(const fs::path& file, const std::string& bytes) { std::ofstream(file, std::ios::binary) << bytes; }

// A file that cannot be opened gives an empty string, not an error.
std::string slurp(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The length stays the same, so only the content gives the change away. The file must not be
// empty, since back() needs a byte.
void flipLastByte(const fs::path& file) {
  std::string bytes = slurp(file);
  bytes.back() ^= 1;
  write(file, bytes);
}

// Runs the start-up; the status it ended with, or -1 when it ran through.
int startStatus(Game& g) {
  try {
    g.start();
  } catch (const tk::EndProgram& end) {
    // Callers expect more than 0 for a refusal, so a start that ended with status 0 would fail
    // them just as one that ran through.
    return end.status;
  }
  return -1;
}

TEST(StartupChecks, EachRefusalShowsItsMessageAndEndsBeforeAnythingElse) {
  struct Case {
    const char* what;
    std::function<void(const fs::path&)> spoil;
    std::string message;
  } cases[] = {
      {"resource list missing", [](const fs::path& d) { fs::remove(d / "filename.dat"); }, CoreFiles},
      {"resource list with a line more", [](const fs::path& d) { write(d / "filename.dat", slurp(d / "filename.dat") + "/x\r\n"); }, CoreFiles},
      {"digest list missing", [](const fs::path& d) { fs::remove(d / "filemd5.dat"); }, CoreFiles},
      {"digest list in lower case",
       [](const fs::path& d) {
         std::string s = slurp(d / "filemd5.dat");
         for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
         write(d / "filemd5.dat", s);
       },
       CoreFiles},
      {"digest list a folder", [](const fs::path& d) { fs::remove(d / "filemd5.dat"); fs::create_directory(d / "filemd5.dat"); }, CoreFiles},
      {"first resource changed by one byte", [](const fs::path& d) { flipLastByte(d / "picture" / "tessalyl.bmp"); }, Resources},
      {"twentieth resource changed by one byte", [](const fs::path& d) { flipLastByte(d / "BGM" / "dulbo.mid"); }, Resources},
      {"picture of the design changed by one byte", [](const fs::path& d) { flipLastByte(d / "picture" / "star.bmp"); }, Resources},
      {"resource missing", [](const fs::path& d) { fs::remove(d / "picture" / "sheepr.bmp"); }, Resources},
      {"resource a link to an intact copy",
       [](const fs::path& d) {
         fs::rename(d / "picture" / "sheepr.bmp", d / "sheepr.bmp");
         fs::create_symlink(d / "sheepr.bmp", d / "picture" / "sheepr.bmp");
       },
       Resources},
      // Nor through a linked folder, though it hold intact copies: what is digested is what
      // is later loaded.
      {"picture folder a link to an intact copy",
       [](const fs::path& d) {
         fs::rename(d / "picture", d / "art");
         fs::create_directory_symlink("art", d / "picture");
       },
       Resources},
      {"music folder a link to an intact copy",
       [](const fs::path& d) {
         fs::rename(d / "BGM", d / "songs");
         fs::create_directory_symlink("songs", d / "BGM");
       },
       Resources},
      {"resource a folder", [](const fs::path& d) { fs::remove(d / "BGM" / "main.mid"); fs::create_directory(d / "BGM" / "main.mid"); }, Resources},
      {"placeholder name", [](const fs::path& d) { write(d / "NAME.DAT", "quenna\r\n"); }, SetName},
      {"placeholder name, no line end", [](const fs::path& d) { write(d / "NAME.DAT", "quenna"); }, SetName},
      {"placeholder name, Unix line end", [](const fs::path& d) { write(d / "NAME.DAT", "quenna\nother\n"); }, SetName},
      {"name file missing", [](const fs::path& d) { fs::remove(d / "NAME.DAT"); }, SetName},
      {"name file without any line", [](const fs::path& d) { write(d / "NAME.DAT", ""); }, SetName},
      {"name file a folder", [](const fs::path& d) { fs::remove(d / "NAME.DAT"); fs::create_directory(d / "NAME.DAT"); }, "NAME.DAT"},
      // Saved as UTF-16 by an editor: with its mark, without, or only a NUL byte in the name.
      {"name file in UTF-16LE", [](const fs::path& d) { write(d / "NAME.DAT", std::string("\xFF\xFEt\0e\0s\0t\0\r\0\n\0", 14)); },
       "/NAME.DAT：名字中有空字节或 UTF-16 的字节序标记：请把此文件存为设置中的代码页 " + qv::codepage::resolve("") + "，不要存为 UTF-16"},
      {"name file in UTF-16BE", [](const fs::path& d) { write(d / "NAME.DAT", std::string("\xFE\xFF\x5C\x0F\x66\x0E", 6)); },
       "/NAME.DAT：名字中有空字节"},
      {"name file in UTF-16LE without its mark", [](const fs::path& d) { write(d / "NAME.DAT", std::string("t\0e\0s\0t\0", 8)); },
       "/NAME.DAT：名字中有空字节"},
      {"name with a NUL byte", [](const fs::path& d) { write(d / "NAME.DAT", std::string("te\0st\r\n", 7)); }, "/NAME.DAT：名字中有空字节"},
      {"name file's first line too long", [](const fs::path& d) { write(d / "NAME.DAT", std::string(65537, 'x') + "\r\n"); },
       "/NAME.DAT：文件过大（超过 65536 字节）"},
      // A link in place of a list is not read; an intact list at its end must not let the
      // resources pass unchecked.
      {"resource list a link to an intact copy",
       [](const fs::path& d) {
         fs::rename(d / "filename.dat", d / "copy.dat");
         fs::create_symlink(d / "copy.dat", d / "filename.dat");
       },
       CoreFiles},
      // A file larger than its reader takes is named and refused before it is digested; one
      // at the cap is digested as usual.
      {"resource list at its cap", [](const fs::path& d) { fs::resize_file(d / "filename.dat", 65536); }, CoreFiles},
      {"resource list past its cap", [](const fs::path& d) { fs::resize_file(d / "filename.dat", 65537); },
       "/filename.dat：文件过大（超过 65536 字节）"},
      {"digest list past its cap", [](const fs::path& d) { fs::resize_file(d / "filemd5.dat", std::uintmax_t(3) << 30); },
       "/filemd5.dat：文件过大（超过 65536 字节）"},
      {"picture at its cap", [](const fs::path& d) { fs::resize_file(d / "picture" / "sheepr.bmp", tk::kMaxPictureFile); },
       Resources},
      {"picture past its cap",
       [](const fs::path& d) { fs::resize_file(d / "picture" / "sheepr.bmp", tk::kMaxPictureFile + 1); },
       "/picture/sheepr.bmp：文件过大（超过 " + std::to_string(tk::kMaxPictureFile) + " 字节）"},
      {"song past its cap", [](const fs::path& d) { fs::resize_file(d / "BGM" / "dulbo.mid", qv::kMaxMusicFileBytes + 1); },
       "/BGM/dulbo.mid：文件过大（超过 " + std::to_string(qv::kMaxMusicFileBytes) + " 字节）"},
      {"song at its cap", [](const fs::path& d) { fs::resize_file(d / "BGM" / "dulbo.mid", qv::kMaxMusicFileBytes); },
       Resources},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Game g;
    c.spoil(g.folder());
    EXPECT_GT(startStatus(g), 0);
    ASSERT_EQ(g.loop->messages.size(), 1u);
    EXPECT_NE(g.loop->messages[0].find(c.message), std::string::npos) << g.loop->messages[0];
    if (c.message.starts_with("/")) {
      EXPECT_EQ(g.loop->messages[0].find("无法读取 " + g.folder() + "/"), 0u);
    }
    // Nothing after the refusal ran: no music opened, no picture loaded, the window as designed.
    EXPECT_TRUE(g.music.commands().empty());
    EXPECT_EQ(g.form->enemypics[1], nullptr);
    EXPECT_NE(g.form->Width, 9100);
    EXPECT_EQ(g.form->md5obj, &g.digest);
  }
}

// The name file's problems name the file and say what is wrong.
TEST(StartupChecks, UnreadableNameFileIsNamed) {
  Game g;
  fs::remove(fs::path(g.folder()) / "NAME.DAT");
  fs::create_directory(fs::path(g.folder()) / "NAME.DAT");
  startStatus(g);
  ASSERT_EQ(g.loop->messages.size(), 1u);
  // Compares the whole message, where the table above looks only for a part of it.
  EXPECT_EQ(g.loop->messages[0], "无法读取 " + g.folder() + "/NAME.DAT：不是普通文件");
}

// The placeholder is compared exactly: a capital letter or a trailing blank is enough to pass. An
// empty first line passes too and gives an empty name, whereas a file without any line is refused.
TEST(StartupChecks, NamesThatPass) {
  const std::string mark = "\xEF\xBB\xBF";
  struct Case {
    // Where a case leaves this empty, the UTF-8 bytes of a name are expected to come through as
    // they are.
    std::string file, name, codePage = "";
  } cases[] = {
      {"Quenna\r\n", "Quenna"},
      {"quenna \r\n", "quenna "},
      {"\r\nquenna\r\n", ""},
      {"tester\r\nquenna\r\n", "tester"},  // only the first line is read
      {"Lorrin", "Lorrin"},
      {"\xe5\xb0\x8f\xe6\x98\x8e\r\n", "小明"},
      // Later lines are not read, however long; a byte-order mark is no part of a UTF-8 name.
      {mark + "tester\r\n" + std::string(200000, 'x') + "\r\n" + std::string(1000, 'y'), "tester", "UTF-8"},
      {"tester\n" + std::string(200000, '\0'), "tester"},
      {mark + "\r\n", "", "UTF-8"},
      {mark + "\xe5\xb0\x8f\xe6\x98\x8e", "小明", "utf8"},
      {std::string(65536, 'x') + "\r\n", std::string(65536, 'x')},  // the longest first line
  };
  for (const auto& c : cases) {
    // Cut to 20 bytes because some of these files hold 200000 bytes or more.
    SCOPED_TRACE(c.file.substr(0, 20));
    Game g;
    // Has to be set before the start-up, which is when the name is read and decoded.
    g.settings.codePage = c.codePage;
    write(fs::path(g.folder()) / "NAME.DAT", c.file);
    EXPECT_EQ(startStatus(g), -1);
    EXPECT_TRUE(g.loop->messages.empty());
    EXPECT_EQ(g.form->playername, c.name);
  }
}

// The mark is dropped only under UTF-8, and then cannot hide the placeholder.
TEST(StartupChecks, ByteOrderMarkBeforeThePlaceholder) {
  Game g;
  g.settings.codePage = "UTF-8";
  write(fs::path(g.folder()) / "NAME.DAT", "\xEF\xBB\xBFquenna\r\n");
  EXPECT_GT(startStatus(g), 0);
  ASSERT_EQ(g.loop->messages.size(), 1u);
  EXPECT_EQ(g.loop->messages[0], SetName);
  // Under GBK the mark is ordinary text: EF BB forms one character and BF takes the q (71) as its
  // second byte. The decoded name therefore no longer contains the placeholder, and the start-up
  // runs through.
  Game gbk;
  gbk.settings.codePage = "GBK";
  write(fs::path(gbk.folder()) / "NAME.DAT", "\xEF\xBB\xBFquenna\r\n");
  EXPECT_EQ(startStatus(gbk), -1);
  EXPECT_EQ(gbk.form->playername, qv::codepage::fromAnsi("\xEF\xBB\xBFquenna", "GBK"));
}

// NAME.DAT is text in the ANSI code page of the settings; the name is held as UTF-8.
TEST(StartupChecks, NameInTheSettingsCodePage) {
  Game g;
  g.settings.codePage = "GBK";
  // The file holds two bytes for each character, while the name expected below is the same text in
  // UTF-8 with three.
  write(fs::path(g.folder()) / "NAME.DAT", qv::codepage::toAnsi("小明", "GBK") + "\r\n");
  EXPECT_EQ(startStatus(g), -1);
  EXPECT_EQ(g.form->playername, "小明");
}

TEST(StartupChecks, IntactFilesAndAChangedNameShowNoMessage) {
  Game g;
  EXPECT_EQ(startStatus(g), -1);
  EXPECT_TRUE(g.loop->messages.empty());
  EXPECT_EQ(g.form->playername, "tester");
  EXPECT_EQ(g.form->md5obj, &g.digest);
  // Entries keep their leading slash.
  EXPECT_EQ(g.form->filenames[0], "/picture/tessalyl.bmp");
  // An MD5 digest is 16 bytes, written as 32 hexadecimal digits.
  EXPECT_EQ(g.form->filemd5s[0].size(), 32u);
  EXPECT_EQ(g.form->filenames[20], "");  // the shipped list names 20 files
}

// The player may link the program folder itself: only what lies below it counts.
TEST(StartupChecks, AProgramFolderReachedThroughALinkPasses) {
  const std::string real = freshProgramFolder();
  const std::string linked = real + "-linked";
  fs::create_directory_symlink(real, linked);
  Game g(linked);
  EXPECT_EQ(startStatus(g), -1);
  EXPECT_TRUE(g.loop->messages.empty());
  EXPECT_NE(g.form->enemypics[1], nullptr);
  fs::remove(linked);
}

// ---- The lists themselves, on lists of a test's own ----

struct Lists : ::testing::Test {
  fs::path dir = freshProgramFolder();
  qv::md5 digest;
  // Paired by index: digests[k] is the expected digest of the file in names[k].
  checks::List names, digests;

  void lists(const std::string& nameText, const std::string& digestText) {
    write(dir / "n.dat", nameText);
    write(dir / "d.dat", digestText);
    checks::readlist(names, dir.string(), (dir / "n.dat").string());
    checks::readlist(digests, dir.string(), (dir / "d.dat").string());
  }
  std::string md5of(const char* rel) { return digest.Md5_File_Calc(dir.string(), (dir / rel).string()); }
  checks::TextFile readlines(const char* rel, std::size_t maxBytes = 1 << 16) {
    return checks::readlines(dir.string(), (dir / rel).string(), 301, maxBytes);
  }
  int firstchanged() { return checks::firstchanged(digest, dir.string(), names, digests); }
};

TEST_F(Lists, FewerThanTwentyLinesPass) {
  lists("/picture/star.bmp\r\n/BGM/main.mid\r\n", md5of("picture/star.bmp") + "\r\n" + md5of("BGM/main.mid") + "\r\n");
  EXPECT_EQ(names[2], "");
  EXPECT_EQ(firstchanged(), -1);
  // Entries past the end of both lists are empty on both sides and count as unchanged, so even two
  // empty lists pass.
  lists("", "");
  EXPECT_EQ(firstchanged(), -1);
}

TEST_F(Lists, ALongerResourceListFailsAtItsFirstLineWithoutADigest) {
  // Entry 1 names a readable file but has no digest beside it. The real digest differs from the
  // empty text, hence index 1.
  lists("/picture/star.bmp\r\n/BGM/main.mid\r\n", md5of("picture/star.bmp") + "\r\n");
  EXPECT_EQ(firstchanged(), 1);
  // Unless the file named there cannot be read: its digest is the empty text too.
  lists("/picture/star.bmp\r\n/nothing.bmp\r\n", md5of("picture/star.bmp") + "\r\n");
  EXPECT_EQ(firstchanged(), -1);
}

TEST_F(Lists, LinesAfterTheTwentiethAreReadButNotCompared) {
  std::string n, d;
  // The comma makes both appends the loop's body, so the lists grow together to entries 0 to 19.
  for (int k = 0; k < 20; ++k) n += "/picture/star.bmp\r\n", d += md5of("picture/star.bmp") + "\r\n";
  n += "/picture/grass.bmp\r\n";
  d += "00000000000000000000000000000000\r\n";
  lists(n, d);
  EXPECT_EQ(names[20], "/picture/grass.bmp");
  EXPECT_EQ(firstchanged(), -1);
  // Changes the list in memory, not the file. Index 19 is the last one compared, so the same wrong
  // digest that passed at 20 is found here.
  digests[19] = "00000000000000000000000000000000";
  EXPECT_EQ(firstchanged(), 19);
}

TEST_F(Lists, LineEnds) {
  struct Case {
    std::string text;
    std::vector<std::string> lines;
  } cases[] = {
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\r\nb", {"a", "b"}},          // the last line end may be missing
      {"a\r\n\r\nb\r\n", {"a", "", "b"}},  // an empty line is an entry
      {"\r\n", {""}},
      {"", {}},
      {"a\nb\rc\r\n", {"a", "b", "c"}},
  };
  for (const auto& c : cases) {
    write(dir / "t.dat", c.text);
    auto file = readlines("t.dat");
    EXPECT_EQ(file.lines, c.lines) << c.text;
    EXPECT_EQ(file.problem, "");
  }
}

TEST_F(Lists, AtMost301LinesAreRead) {
  std::string n;
  for (int k = 0; k < 400; ++k) n += "/line" + std::to_string(k) + "\r\n";
  lists(n, "");
  EXPECT_EQ(names[300], "/line300");
  EXPECT_EQ(readlines("n.dat").lines.size(), 301u);
}

TEST_F(Lists, WhatCannotBeReadGivesNoLines) {
  EXPECT_TRUE(readlines("none.dat").missing);
  auto folder = readlines("");
  EXPECT_FALSE(folder.missing);
  EXPECT_EQ(folder.problem, "不是普通文件");
  write(dir / "big.dat", std::string(100, 'x'));
  auto big = readlines("big.dat", 99);
  EXPECT_TRUE(big.lines.empty());
  EXPECT_NE(big.problem, "");
  names[0] = "stale";
  checks::readlist(names, dir.string(), (dir / "none.dat").string());
  EXPECT_EQ(names[0], "");
}

}  // namespace
