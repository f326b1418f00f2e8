// The settings file: defaults, every key, each refusal with its line and key, CR LF and CR-only
// line ends, long comments.
#include "platform/settings.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "../digest/test_env.h"

namespace {

using namespace std::chrono_literals;
using qv::Settings;
using qvtest::TempFolder;

// Every key, none at its default.
const std::string kEveryKey =
    "; test settings\n"
    "[score]\n"
    "host = scores.example.org:8080\n"
    "salt = qzxvb\n"
    "\n"
    "[network]\n"
    "connect_timeout = 1.5\n"
    "total_timeout = 20 ; seconds\n"
    "[text]\n"
    "code_page = GBK\n";

// What kEveryKey must parse to. LongCommentsAreNotErrors writes the same values in a text of its
// own, so a change here has to be made in both. The one host key fills two fields, scoreHost and
// scorePort, and the time-outs go from seconds to milliseconds: 1.5 becomes 1500ms and 20 becomes
// 20000ms.
Settings everyKeyExpected() {
  Settings s;
  s.scoreHost = "scores.example.org";
  s.scorePort = 8080;
  s.salt = "qzxvb";
  s.codePage = "GBK";
  s.connectTimeout = 1500ms;
  s.totalTimeout = 20000ms;
  return s;
}

// Expects LF alone in the text: a CR already before an LF would be kept and come out as CR CR LF.
// Both arms of the conditional are built as std::string because a literal and a char have no
// common type. The loop goes by size, so a NUL byte in a case passes through.
std::string withCrLf(const std::string& text) {
  std::string out;
  for (char c : text) out += c == '\n' ? std::string("\r\n") : std::string(1, c);
  return out;
}

// Line ends as an old editor writes them: CR alone.
std::string withCr(const std::string& text) {
  std::string out = text;
  // One byte is swapped for one byte, so the count of line ends stays the same and a case's
  // expected line number holds for this form too.
  for (char& c : out)
    if (c == '\n') c = '\r';
  return out;
}

// Writes the text as the settings file of a folder made for this call and loads it from there. A
// SettingsError passes through to the caller, which the tests that expect a refusal rely on.
Settings load(const std::string& text) {
  TempFolder dir;
  dir.file(qv::kSettingsFileName, text);
  return qv::loadSettings(dir.path);
}

// Absence is no error, whether the loader is given the folder or the file's own path. Something
// that does exist under the name but cannot be taken is refused instead, see
// FileThatCannotBeReadIsRefused.
TEST(Settings, NoFileGivesTheDefaults) {
  TempFolder dir;
  EXPECT_EQ(qv::loadSettings(dir.path), Settings{});
  EXPECT_EQ(qv::loadSettingsFile(dir.path / "elsewhere.ini"), Settings{});
}

TEST(Settings, ShippedFileHoldsTheDefaults) {
  const auto shipped = std::filesystem::path(QV_DATA_DIR) / qv::kSettingsFileName;
  // Without this check a wrong QV_DATA_DIR would go unnoticed, since a missing file also loads as
  // the defaults and the comparison below would still hold.
  ASSERT_TRUE(std::filesystem::exists(shipped));
  EXPECT_EQ(qv::loadSettingsFile(shipped), Settings{});
}

TEST(Settings, EveryKeyIsRead) {
  EXPECT_EQ(load(kEveryKey), everyKeyExpected());
  EXPECT_EQ(load(withCrLf(kEveryKey)), everyKeyExpected()) << "CR LF";
  // The text starts with a comment line, so a mark left in place would put three bytes before its
  // ";" and the line would no longer begin as a comment.
  EXPECT_EQ(load("\xEF\xBB\xBF" + withCrLf(kEveryKey)), everyKeyExpected()) << "byte order mark";
  EXPECT_EQ(load(withCr(kEveryKey)), everyKeyExpected()) << "CR only";
  EXPECT_EQ(load("\xEF\xBB\xBF" + withCr(kEveryKey)), everyKeyExpected()) << "CR only, byte order mark";
}

TEST(Settings, LongCommentsAreNotErrors) {
  const std::string lengthy(500, 'x');
  // The long comment stands in each place a comment may: a line of its own, after a section
  // header, indented after "#", after a value with a space or a tab before the ";", and last in
  // the file with no line end. An overlong value, by contrast, is refused in the table of refusals
  // below.
  const std::string text = "; " + lengthy + "\n"
                           "[score] ; " + lengthy + "\n"
                           "  # " + lengthy + "\n"
                           "host = scores.example.org:8080 ; " + lengthy + "\n"
                           "salt = qzxvb\t;" + lengthy + "\n"
                           "[network]\nconnect_timeout = 1.5\ntotal_timeout = 20\n"
                           "[text]\ncode_page = GBK\n;" + lengthy;
  for (const std::string& t : {text, withCrLf(text), withCr(text)}) EXPECT_EQ(load(t), everyKeyExpected());
}

TEST(Settings, CodePagesThatTheSystemConverts) {
  for (const char* name : {"GBK", "936", "utf-8", "CP1252"}) {
    // The name is kept as it was written: "utf-8" stays in lower case and 936 stays text.
    EXPECT_EQ(load(std::string("[text]\ncode_page = ") + name + "\n").codePage, name);
  }
}

// Each URL habit named for what it is, not taken for a bad port.
TEST(Settings, HostWithPartsOfAUrlSaysWhatToRemove) {
  const std::pair<const char*, const char*> cases[] = {
      {"http://x.org", "without a scheme"},
      {"https://x.org:8080", "without a scheme"},
      {"HTTP://[::1]:8080/", "without a scheme"},
      {"//x.org", "without a path"},
      {"x.org/scores", "without a path"},
      {"x.org:8080/", "without a path"},
      {"[::1]/x", "without a path"},
      {"x.org?id=1", "without a query"},
      {"x.org:8080?id=1", "without a query"},
      {"x.org#top", "without a query or fragment"},
      {"user@x.org", "without a user name"},
      {"user:secret@x.org:8080", "without a user name"},
  };
  for (const auto& [value, what] : cases) {
    try {
      load(std::string("[score]\nhost = ") + value + "\n");
      // Reached when load did not throw. It records the failure without leaving the loop, so the
      // remaining values are still tried.
      ADD_FAILURE() << "taken: " << value;
    } catch (const qv::SettingsError& e) {
      const std::string message = e.what();
      EXPECT_EQ(e.key(), "score.host") << message;
      EXPECT_NE(message.find("must be a host name or address"), std::string::npos) << message;
      EXPECT_NE(message.find(what), std::string::npos) << message;
      EXPECT_EQ(message.find("port must be"), std::string::npos) << message;
    }
  }
}

TEST(Settings, MissingKeysKeepTheirDefaults) {
  Settings expected;
  expected.salt = "abcde";
  EXPECT_EQ(load("[score]\nsalt = abcde\n"), expected);
  EXPECT_EQ(load(""), Settings{});
  // An empty code_page counts as not set, whereas an empty salt, host or total_timeout is refused.
  EXPECT_EQ(load("; nothing but a comment\n[text]\ncode_page =\n"), Settings{});
}

TEST(Settings, HostForms) {
  struct Case {
    const char* value;
    const char* host;
    std::uint16_t port;
    const char* authority;
  };
  // Brackets around an IPv6 address are dropped from scoreHost and put back by scoreAuthority().
  // Port 80 is left out of the authority even when the file spells it out, as "localhost:80"
  // shows. 1 and 65535 are the ends of the port range; 0 and 65536 are among the refusals.
  const Case cases[] = {
      {"example.org", "example.org", 80, "example.org"},
      {"example.org:8080", "example.org", 8080, "example.org:8080"},
      {"localhost:80", "localhost", 80, "localhost"},
      {"192.0.2.7:1", "192.0.2.7", 1, "192.0.2.7:1"},
      {"[::1]:65535", "::1", 65535, "[::1]:65535"},
      {"[2001:db8::7]", "2001:db8::7", 80, "[2001:db8::7]"},
      {"Score_Host-2.example", "Score_Host-2.example", 80, "Score_Host-2.example"},
  };
  for (const Case& c : cases) {
    Settings s = load(std::string("[score]\nhost = ") + c.value + "\n");
    EXPECT_EQ(s.scoreHost, c.host) << c.value;
    EXPECT_EQ(s.scorePort, c.port) << c.value;
    EXPECT_EQ(s.scoreAuthority(), c.authority) << c.value;
  }
}

TEST(Settings, TimeoutsInSeconds) {
  // 0.0001 s is a tenth of a millisecond and must give 1ms, not be cut down to zero. 3600 is the
  // largest value taken here, and 3601 is refused below.
  const std::pair<const char*, std::chrono::milliseconds> cases[] = {
      {"3", 3000ms}, {"2.5", 2500ms}, {".5", 500ms}, {"0.0001", 1ms}, {"3600", 3600000ms}, {"007", 7000ms},
  };
  for (const auto& [value, ms] : cases) {
    // Both keys get the same value, so a total time-out equal to the connect time-out has to be
    // accepted.
    Settings s = load(std::string("[network]\nconnect_timeout = ") + value + "\ntotal_timeout = " + value + "\n");
    EXPECT_EQ(s.connectTimeout, ms) << value;
    EXPECT_EQ(s.totalTimeout, ms) << value;
  }
}

struct Refusal {
  // A std::string, not a C string, because one case holds a NUL: "salt = ab\0de\n" is given with
  // its length of 13, and would otherwise end after "ab".
  std::string text;
  int line;
  // Section and name joined by a dot, or the name alone when the key comes before any section, as
  // in "salt".
  const char* key;  // empty: a line that is no key at all
};

TEST(Settings, EachInvalidValueIsRefusedWithItsLineAndKey) {
  const std::string head = "; settings\n\n[score]\nhost = example.org\n";  // the case's line is 5
  const Refusal cases[] = {
      {head + "salt = abcd\n", 5, "score.salt"},
      {head + "salt = abcdef\n", 5, "score.salt"},
      {head + "salt = Abcde\n", 5, "score.salt"},
      {head + "salt = abcd1\n", 5, "score.salt"},
      {head + "salt = \xC3\xA1" "bcd\n", 5, "score.salt"},
      {head + "salt =\n", 5, "score.salt"},
      {head + "host = exa mple.org\n", 5, "score.host"},
      {head + "host = example.org/path?x=1\n", 5, "score.host"},
      {head + "host = user@example.org\n", 5, "score.host"},
      {head + "host = -bad.example\n", 5, "score.host"},
      {head + "host = a..b\n", 5, "score.host"},
      {head + "host =\n", 5, "score.host"},
      {head + "host = example.org:0\n", 5, "score.host"},
      {head + "host = example.org:65536\n", 5, "score.host"},
      {head + "host = example.org:\n", 5, "score.host"},
      {head + "host = example.org:80x\n", 5, "score.host"},
      {head + "host = example.org:-1\n", 5, "score.host"},
      {head + "host = [::1\n", 5, "score.host"},
      {head + "host = [zz::1]:80\n", 5, "score.host"},
      {head + "host = ::1\n", 5, "score.host"},
      {"\n\n\n[network]\nconnect_timeout = 0\n", 5, "network.connect_timeout"},
      {"\n\n\n[network]\nconnect_timeout = -1\n", 5, "network.connect_timeout"},
      {"\n\n\n[network]\nconnect_timeout = three\n", 5, "network.connect_timeout"},
      {"\n\n\n[network]\nconnect_timeout = 1e3\n", 5, "network.connect_timeout"},
      {"\n\n\n[network]\nconnect_timeout = inf\n", 5, "network.connect_timeout"},
      {"\n\n\n[network]\nconnect_timeout = nan\n", 5, "network.connect_timeout"},
      {"\n\n\n[network]\nconnect_timeout = 3601\n", 5, "network.connect_timeout"},
      {"\n\n\n[network]\nconnect_timeout = 1.2.3\n", 5, "network.connect_timeout"},
      {"\n\n\n[network]\ntotal_timeout = 0.0\n", 5, "network.total_timeout"},
      {"\n\n\n[network]\ntotal_timeout =\n", 5, "network.total_timeout"},
      // a code page the converter does not know, refused where it is written
      {"\n\n\n[text]\ncode_page = NO-SUCH-PAGE\n", 5, "text.code_page"},
      {"\n\n\n[text]\ncode_page = 99999\n", 5, "text.code_page"},
      // one in which ASCII text is other bytes: the player's files would be garbled
      {"\n\n\n[text]\ncode_page = UTF-16\n", 5, "text.code_page"},
      {"\n\n\n[text]\ncode_page = UTF-16LE\n", 5, "text.code_page"},
      {"\n\n\n[text]\ncode_page = UCS-2\n", 5, "text.code_page"},
      {"\n\n\n[text]\ncode_page = UTF-32\n", 5, "text.code_page"},
      {"\n\n\n[text]\ncode_page = IBM037\n", 5, "text.code_page"},
      // one that writes a Chinese name with escapes and "#": the record line would be cut there
      {"\n\n\n[text]\ncode_page = ISO-2022-JP\n", 5, "text.code_page"},
      {"\n\n\n[text]\ncode_page = ISO-2022-CN\n", 5, "text.code_page"},
      // keys the game does not know, mistyped or misplaced
      {head + "slat = abcde\n", 5, "score.slat"},
      {"\n\n\n\nsalt = abcde\n", 5, "salt"},
      {"\n\n\n[scores]\nsalt = abcde\n", 5, "scores.salt"},
      // the same key twice, and a key that inih would run on into the next line
      {head + "host = example.net\n", 5, "score.host"},
      {"[score]\nsalt = abcde\n\n\n  host = example.org\n", 5, "score.salt"},
      // lines that are not settings at all
      {head + "just some words\n", 5, ""},
      {head + "[network\n", 5, ""},
      {head + "host = " + std::string(300, 'x') + "\n", 5, ""},
      {head + "host = " + std::string(300, 'x') + " ; a short comment\n", 5, ""},
      {head + std::string("salt = ab\0de\n", 13), 5, ""},
      // the first fault is the one named
      {head + "nonsense\nsalt = bad\n", 5, ""},
      {head + "salt = bad\nnonsense\n", 5, "score.salt"},
  };
  for (const Refusal& c : cases) {
    // Line numbers have to agree for all three kinds of line end, so CR LF must count as one line
    // and a lone CR as one too.
    for (const std::string& text : {c.text, withCrLf(c.text), withCr(c.text)}) {
      TempFolder dir;
      const std::string path = dir.file(qv::kSettingsFileName, text);
      try {
        qv::loadSettings(dir.path);
        ADD_FAILURE() << "taken: " << text;
      } catch (const qv::SettingsError& e) {
        const std::string message = e.what();
        EXPECT_EQ(e.line(), c.line) << message;
        EXPECT_EQ(e.key(), c.key) << message;
        EXPECT_EQ(e.file(), path);
        EXPECT_NE(message.find(path), std::string::npos) << message;
        EXPECT_NE(message.find("line " + std::to_string(c.line)), std::string::npos) << message;
        // For a line that is no key there is no name to quote, and the search would be for an
        // empty pair of quotes.
        if (*c.key) {
          EXPECT_NE(message.find(std::string("\"") + c.key + "\""), std::string::npos) << message;
        }
      }
    }
  }
}

TEST(Settings, RefusalNeverShowsTheSalt) {
  // Too long, an upper-case letter, too short: each salt breaks a different rule, so different
  // grounds for refusal are covered. The whole message is searched, including the file's path, so
  // a salt added here must not be a string that could turn up in either by chance.
  for (const char* salt : {"abcdefgh", "Qzxvb", "qzxv"}) {
    TempFolder dir;
    dir.file(qv::kSettingsFileName, std::string("[score]\nsalt = ") + salt + "\n");
    try {
      qv::loadSettings(dir.path);
      ADD_FAILURE() << "taken";
    } catch (const qv::SettingsError& e) {
      EXPECT_EQ(std::string(e.what()).find(salt), std::string::npos) << e.what();
    }
  }
}

TEST(Settings, FileThatCannotBeReadIsRefused) {
  // A link is not followed, even to a good settings file.
  const std::pair<const char*, std::function<void(const std::filesystem::path&)>> cases[] = {
      {"a folder", [](const std::filesystem::path& f) { std::filesystem::create_directory(f); }},
      {"a link",
       [](const std::filesystem::path& f) {
         // The target is a valid file, so following the link would load it and reach the "taken"
         // failure. The temporary stream closes at the end of this statement, before the link is
         // made.
         std::ofstream(f.string() + ".real") << "[score]\nsalt = qzxvb\n";
         std::filesystem::create_symlink(f.string() + ".real", f);
       }},
      {"too large", [](const std::filesystem::path& f) { std::ofstream(f) << std::string(64 * 1024 + 1, ';'); }},
  };
  // The oversized file is a single comment of 65537 semicolons, one byte over 64 KiB, so its size
  // is the one thing to refuse.
  for (const auto& [what, make] : cases) {
    SCOPED_TRACE(what);
    TempFolder dir;
    make(dir.path / qv::kSettingsFileName);
    try {
      qv::loadSettings(dir.path);
      ADD_FAILURE() << "taken";
    } catch (const qv::SettingsError& e) {
      EXPECT_EQ(e.line(), 0);
      EXPECT_NE(std::string(e.what()).find(qv::kSettingsFileName), std::string::npos) << e.what();
    }
  }
}

}  // namespace
