// The record file and the record screen: the line written at the end of a game, and the list
// of the lines whose digest checks out.
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <fstream>
#include <random>
#include <sstream>

#include "tests/game/fixture.h"

namespace {

namespace fs = std::filesystem;

// Digests of score text + "lomwe", the shipped salt, made outside the game (md5sum).
const std::string D298740 = "08D5317BD32A5037B4F7834E65FC1AA5";
const std::string D3000 = "B11655E9A2363B37C97E7DEF322056A0";
const std::string D12345 = "98336457DA2022F02E668C10B277BBE1";
const std::string D777 = "967CD0203992A0996D3A7F7981AB1AF4";
const std::string D3000OtherSalt = "5219AF13D0C6860B25597D1F26C96F69";  // 3000 + "qzxvb"

// Reads the file as raw bytes; one that cannot be opened gives an empty string, so callers test
// for existence separately.
std::string slurp(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The record screen's heading. Its length in UTF-8 bytes, not in characters, is what listed() cuts
// off the caption.
const std::string kHeader = "分数            玩家名          机体           难度";

struct Records : GameFixture {
  void SetUp() override { start(); }
  std::string path() const { return folder() + "/score.dat"; }
  // An absent file and an empty one both come back as an empty string, so a test that must tell
  // them apart asks fs::exists.
  std::string file() const {
    std::ifstream in(path(), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // Opening truncates, so the file then holds exactly these bytes. The stream is a temporary and
  // closes at the end of the statement, which puts the bytes on disk before the game reads them.
  void write(const std::string& bytes) const { std::ofstream(path(), std::ios::binary) << bytes; }
  // What the record screen lists, after the header.
  std::string listed() {
    form->showactivity(form->recordbox);
    const std::string& c = form->scorelabel.Caption;
    EXPECT_EQ(c.substr(0, kHeader.size()), kHeader);
    // The min keeps substr from throwing when the caption is shorter than the header; the test
    // then fails on the expectation above instead of on an exception.
    return c.substr(std::min(c.size(), kHeader.size()));
  }
  // Sets the four fields a line is made from and calls appendrecord directly, so layouts can be
  // tested with scores and names no game has to produce.
  void record(const std::string& score, const std::string& name, Character& who, int rank) {
    form->showscore.Caption = score;
    form->playername = name;
    form->nowcharacter = &who;
    form->difficult = rank;
    form->appendrecord();
  }
  // The quit from the pause.
  void quit() {
    form->Timer1.Enabled = false;
    form->gameoversequence();
  }
};

// Each field starts on the next multiple of 14. The 23-character name runs from column 14 to 36,
// so five spaces follow and the character starts at 42; the rank then starts at 56 and the # lands
// on 70 instead of 56.
TEST_F(Records, LineLayoutInZonesOf14) {
  Form1& f = *form;
  struct Case {
    std::string score, name;
    int character, rank;
    std::string line;
  } cases[] = {
      {"298740", "tester", 1, 1, "298740        tester        Tessaly       Normal        #" + D298740},
      // A name ending on column 28 is followed by a whole zone.
      {"3000", "abcdefghijklmn", 2, 0, "3000          abcdefghijklmn              Vorlane       Easy          #" + D3000},
      {"12345", "a rather long name here", 1, 3,
       "12345         a rather long name here     Tessaly       Lunatic       #" + D12345},
      {"777", "x#y", 2, 2, "777           x#y           Vorlane       Hard          #" + D777},
  };
  // Grows with each case and is compared with the whole file, so an append that disturbed an
  // earlier line would fail too.
  std::string expected;
  for (const auto& c : cases) {
    record(c.score, c.name, c.character == 1 ? f.character1 : f.character2, c.rank);
    expected += c.line + "\r\n";
    EXPECT_EQ(file(), expected) << c.name;
  }
  // The salt may enter the digest but must not appear in the file as text.
  EXPECT_EQ(file().find(settings.salt), std::string::npos);
}

TEST_F(Records, ChineseNameCountsItsCodePageBytes) {
  // GBK: two bytes a character, so the name takes columns 14 to 21.
  loop.reset();
  // SetUp has already started a game, so it is taken down first; the second start() then runs with
  // the code page set in both the settings and the digest.
  form.reset();
  settings.codePage = "936";
  digest.setCodePage("936");
  start();
  record("3000", "小明同学", form->character1, 0);
  std::string gbkName = "\xD0\xA1\xC3\xF7\xCD\xAC\xD1\xA7";
  EXPECT_EQ(file(), "3000          " + gbkName + "      Tessaly       Easy          #" + D3000 + "\r\n");
  // The list shows the name as UTF-8 again, while the six spaces that filled its zone from column
  // 22 to 27 stay as they were in the file.
  EXPECT_EQ(listed(), "\r\n3000          小明同学      Tessaly       Easy          ");
}

TEST_F(Records, ListsTheLinesThatCheckOut) {
  const std::string good1 = "3000          tester        Tessaly       Easy          ";
  // The digest covers the score text alone, which is why lines below with different names can
  // share one digest constant.
  const std::string good2 = "12345         two words     Vorlane       Lunatic       ";
  struct Case {
    std::string what, line;
    bool shown;
  } cases[] = {
      {"good", good1 + "#" + D3000, true},
      {"score changed by hand", "3001          tester        Tessaly       Easy          #" + D3000, false},
      {"digest changed", good1 + "#" + D3000.substr(0, 31) + "1", false},
      {"digest in lower case", good1 + "#" + "b11655e9a2363b37c97e7def322056a0", false},
      {"digest cut short", good1 + "#" + D3000.substr(0, 31), false},
      {"another salt", good1 + "#" + D3000OtherSalt, false},
      {"name holding #", "777           x#y           Vorlane       Hard          #" + D777, false},
      {"no #", "3000 " + D3000, false},
      {"no space", "3000#" + D3000, false},
      {"empty", "", false},
      {"name holding a space", good2 + "#" + D12345, true},
      {"a long name", "3000          abcdefghijklmn              Vorlane       Easy          #" + D3000, true},
  };
  std::string bytes, expected;
  for (const auto& c : cases) {
    bytes += c.line + "\r\n";
    // A shown line is cut before its first #, keeps its trailing spaces and has its line break in
    // front, not behind.
    if (c.shown) expected += "\r\n" + c.line.substr(0, c.line.find('#'));
  }
  // All the cases go into one file, so a refused line must neither end the list nor spoil its
  // neighbours, and the order must hold.
  write(bytes);
  EXPECT_EQ(listed(), expected);
}

TEST_F(Records, MissingOrEmptyFileListsTheHeaderAlone) {
  EXPECT_FALSE(fs::exists(path()));
  EXPECT_EQ(listed(), "");
  EXPECT_FALSE(fs::exists(path()));  // reading never makes the file
  write("");
  EXPECT_EQ(listed(), "");
  // Text without a space, blank lines, a lone line feed and a lone carriage return: none may be
  // listed or upset the reader.
  write("no space at all\r\n\r\n\n\r");
  EXPECT_EQ(listed(), "");
}

TEST_F(Records, TwoGamesListOldestFirst) {
  Form1& f = *form;
  newgame(1, f.character1);
  // Set by hand in place of play, before the quit turns the game into a score line.
  f.graze = 120, f.sheep = 7, f.knockouts = 2, f.enemymaxhp = 374;
  quit();
  newgame(0, f.character2);
  quit();
  EXPECT_EQ(listed(),
            "\r\n298740        tester        Tessaly       Normal        "
            "\r\n3000          tester        Vorlane       Easy          ");
  // Leaving and coming back rebuilds the list from the file.
  f.scorelabel.Caption = "";
  // Each entry is 58 long: two for the line break and four zones of 14. The caption was blanked,
  // so the text can only come from a new read.
  EXPECT_EQ(listed().size(), 2 * 58u);
}

TEST_F(Records, OnlyEverAppends) {
  // What was there stays byte for byte; a last line left without its end gets one first, so
  // the new line is a line of its own.
  struct Case {
    std::string before, after;
  } cases[] = {
      {"old line\r\n", "old line\r\n"},
      {"\xFF\xFE binary \x01\r\n", "\xFF\xFE binary \x01\r\n"},
      {"edited by hand", "edited by hand\r\n"},
      {"lone cr\r", "lone cr\r"},
  };
  for (const auto& c : cases) {
    write(c.before);
    record("3000", "tester", form->character1, 0);
    EXPECT_EQ(file(), c.after + "3000          tester        Tessaly       Easy          #" + D3000 + "\r\n");
    // In the last case only a lone carriage return parts the old text from the new line. The
    // reader must take it as a line end, or the two would run together and the digest would not
    // match.
    EXPECT_EQ(listed(), "\r\n3000          tester        Tessaly       Easy          ");
  }
}

TEST_F(Records, BigFileWithALongLineAndBinaryBytes) {
  const std::string good = "3000          tester        Tessaly       Easy          #" + D3000 + "\r\n";
  std::string bytes = good;
  // Carries the digest of 3000 under the score 999, so it must be read through and refused,
  // without costing the good lines after it.
  bytes += "999 " + std::string(1 << 20, 'x') + "#" + D3000 + "\r\n";  // a 1 MB line
  // A fixed seed gives the same noise on each run, so a failure can be repeated.
  std::mt19937 gen(7);
  std::string noise(4 << 20, '\0');
  for (auto& c : noise) c = char(gen() & 0xFF);
  bytes += noise;
  // The line break ends whatever unfinished line the noise left, so the good record starts on its
  // own.
  bytes += "\r\n" + good;
  // Valid digests after bytes that are no text, in a line and at its start.
  bytes += "\x80\xFF\xFE 3000#" + D3000 + "\r\n";
  bytes += "3000 \x81\x20\xFF\xFE#" + D3000 + "\r\n";
  write(bytes);
  ASSERT_GT(bytes.size(), 5u << 20);
  // The line with stray bytes ahead of its first space is left out, as they become part of its
  // score. The last line has a plain 3000 there and is listed, each undecodable byte shown as a
  // question mark and the 0x20 between them as a space.
  EXPECT_EQ(listed(), "\r\n" + good.substr(0, 56) + "\r\n" + good.substr(0, 56) + "\r\n3000 ? ??");
}

TEST_F(Records, FileThatCannotBeWrittenOrReadSaysSoAndTheGameEnds) {
  Form1& f = *form;
  // Lies beside the program folder, not in it, so renaming the folder leaves it alone.
  const std::string target = folder() + ".target";
  struct Case {
    std::string what;
    std::function<void()> make;
    std::string reason;
  } cases[] = {
      {"a folder", [&] { fs::create_directory(path()); }, "Is a directory"},
      {"a pipe", [&] { ::mkfifo(path().c_str(), 0644); }, "not a plain file"},
      {"a device", [&] { fs::create_symlink("/dev/null", path()); }, "not a plain file"},
      {"no program folder", [&] { fs::rename(folder(), folder() + ".gone"); }, "No such file or directory"},
      // A link is not followed, wherever it leads: neither the file there nor a new one is written.
      {"a link to a plain file",
       [&] {
         std::ofstream(target, std::ios::binary) << "export PATH\n";
         fs::create_symlink(target, path());
       },
       "not a plain file"},
      {"a link to a record file",
       [&] {
         // A valid record, so a reader that followed the link would list it and fail the
         // empty-list check below.
         std::ofstream(target, std::ios::binary) << "3000          tester        Tessaly       Easy          #" + D3000 + "\r\n";
         fs::create_symlink(target, path());
       },
       "not a plain file"},
      {"a dangling link", [&] { fs::create_symlink(target, path()); }, "not a plain file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The obstacle is in place before the game starts. For the pipe, an ordinary blocking open
    // with no one at the other end would hang, so the test also shows that the game gets past it.
    c.make();
    const bool hadTarget = fs::exists(target);
    const std::string targetBefore = hadTarget ? slurp(target) : "";
    newgame(0, f.character1);
    std::size_t sent = http.sent().size();
    ::testing::internal::CaptureStderr();
    quit();
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, "quorvale: cannot open the record file " + path() + ": " + c.reason + "\n");
    EXPECT_EQ(err.find(settings.salt), std::string::npos);
    // The rest of the sequence as usual.
    EXPECT_EQ(http.sent().size(), sent + 1);
    EXPECT_EQ(f.uploadtip.Caption, "Lorrin已记账！");
    EXPECT_FALSE(f.Timer1.Enabled);
    EXPECT_EQ(f.nowactivity, "gameoverbox");
    // The reader gets past it too.
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(listed(), "");
    std::string readErr = ::testing::internal::GetCapturedStderr();
    // The reader words its refusal alike for folders, pipes, devices and links, though the writer
    // reports a folder as "Is a directory". With the program folder gone, its message is left
    // unchecked.
    if (c.what != "no program folder") {
      EXPECT_EQ(readErr, "quorvale: cannot read the record file " + path() + ": not a plain file\n");
    }
    // For the dangling link this shows that no file was created at its far end.
    EXPECT_EQ(fs::exists(target), hadTarget);
    if (hadTarget) {
      EXPECT_EQ(slurp(target), targetBefore);
    }
    std::error_code ec;
    // The error code form does not throw when there is nothing to remove, as in the cases without
    // a target. Removing path() takes away a link itself, not what it leads to.
    fs::remove(target, ec);
    fs::remove(path(), ec);
    if (fs::exists(folder() + ".gone")) fs::rename(folder() + ".gone", folder());
  }
}

// A file system of the test's own, small enough to fill: a tmpfs, which takes root to mount.
struct SmallDisk {
  std::string at = (fs::temp_directory_path() / ("qv_disk_" + std::to_string(::getpid()))).string();
  bool mounted = false;
  SmallDisk() {
    fs::create_directories(at);
    mounted = ::mount("tmpfs", at.c_str(), "tmpfs", 0, "size=4m") == 0;
  }
  ~SmallDisk() {
    if (mounted) ::umount2(at.c_str(), MNT_DETACH);
    std::error_code ec;
    fs::remove_all(at, ec);
  }
  // Writes a file of its own until no block is left; tmpfs counts whole pages, so a file
  // already there still takes bytes up to the end of its last page.
  void fill() const {
    int fd = ::open((at + "/filler").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    const std::string block(4096, 'f');
    while (::write(fd, block.data(), block.size()) > 0) {
    }
    ASSERT_EQ(errno, ENOSPC);
    ::close(fd);
  }
  void unfill() const { fs::remove(at + "/filler"); }
};

TEST(RecordsOnAFullDisk, ALineWrittenInPartIsTakenBackAndTheGameGoesOn) {
  SmallDisk disk;
  if (!disk.mounted) GTEST_SKIP() << "mounting a tmpfs takes root";
  const std::string line = "3000          tester        Tessaly       Easy          #" + D3000 + "\r\n";
  // Up to 40 bytes short of the end of a page: the next line fits only in part.
  const std::string ended = line + std::string(4096 - 40 - line.size() - 2, 'x') + "\r\n";
  struct Case {
    const char* what;
    std::optional<std::string> before;  // none: no record file yet
  } cases[] = {
      {"a line ended", ended},
      {"a last line without its end", ended.substr(0, ended.size() - 2)},
      {"no record file", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string folder = disk.at + "/game";
    fs::copy(QV_DATA_DIR, folder, fs::copy_options::recursive);
    std::ofstream(folder + "/NAME.DAT", std::ios::binary) << "tester\r\n";
    const std::string path = folder + "/score.dat";
    if (c.before) std::ofstream(path, std::ios::binary) << *c.before;
    Game game(folder);
    game.start();
    game.newgame(0, game.form->character1);
    game.form->showscore.Caption = "3000";
    disk.fill();

    ::testing::internal::CaptureStderr();
    game.form->Timer1.Enabled = false;
    game.form->gameoversequence();
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "quorvale: cannot write the record file " + path + ": No space left on device\n");
    EXPECT_EQ(fs::exists(path), c.before.has_value());
    // Compared in full, shown by its end: what a torn line would change.
    auto end = [](const std::string& s) { return s.substr(s.size() - std::min<std::size_t>(s.size(), 120)); };
    if (c.before) {
      EXPECT_TRUE(slurp(path) == *c.before) << end(slurp(path));
    }
    EXPECT_EQ(game.http.sent().size(), 1u);
    EXPECT_EQ(game.form->nowactivity, "gameoverbox");

    // With room again, the next game's line follows what was there.
    disk.unfill();
    game.newgame(0, game.form->character1);
    game.form->showscore.Caption = "3000";
    game.form->Timer1.Enabled = false;
    game.form->gameoversequence();
    const std::string before = c.before.value_or("");
    const std::string after = before + (before.ends_with("\r\n") || before.empty() ? "" : "\r\n") + line;
    EXPECT_TRUE(slurp(path) == after) << end(slurp(path));
    game.loop.reset();
    game.form.reset();
    fs::remove_all(folder);
  }
}

}  // namespace
