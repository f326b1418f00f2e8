// Code page conversion against glibc's iconv: GBK and others, "?" for the unmappable, bad input.
#include "platform/codepage.h"

#include <gtest/gtest.h>

#include "../digest/test_env.h"

// glibc keeps the LOCPATH search list that newlocale builds, which the leak checker of the
// sanitizer build would report for the tests that set LOCPATH.
extern "C" const char* __lsan_default_suppressions() { return "leak:__argz_add_sep\n"; }

namespace {

namespace cp = qv::codepage;

struct Conversion {
  std::string in;
  const char* page;
  std::string out;
};

TEST(CodePage, ToAnsi) {
  const Conversion cases[] = {
      {"中文", "GBK", "\xD6\xD0\xCE\xC4"},
      {"中文", "gbk", "\xD6\xD0\xCE\xC4"},
      {"中文", "936", "\xD6\xD0\xCE\xC4"},
      {"中文", "UTF-8", "中文"},
      {"Tessaly 298740", "GBK", "Tessaly 298740"},
      {"é", "CP1252", "\xE9"},
      {"", "GBK", ""},
      // no form in the code page: one "?" per character
      {"中€x", "ISO-8859-1", "??x"},
      {"a😀b", "GBK", "a?b"},
      // not UTF-8: one "?" per stray byte
      {"a\xFF" "b", "GBK", "a?b"},
      {"\xE4\xB8", "GBK", "??"},
      {"中\xE4\xB8", "GBK", "\xD6\xD0??"},
      {"\xC0\xAF", "UTF-8", "??"},
      {"\xED\xA0\x80", "UTF-8", "???"},
      {"\xF4\x90\x80\x80", "GBK", "????"},
  };
  for (const Conversion& c : cases) EXPECT_EQ(cp::toAnsi(c.in, c.page), c.out) << c.page << ": " << c.in;
}

TEST(CodePage, FromAnsi) {
  const Conversion cases[] = {
      {"\xD6\xD0\xCE\xC4", "GBK", "中文"},
      {"\xD6\xD0\xCE\xC4", "936", "中文"},
      {"\xE9", "CP1252", "é"},
      {"plain", "GBK", "plain"},
      {"\xD6\xD0\xFF", "GBK", "中?"},
      {"a\x81", "GBK", "a?"},
      {"\xFF" "a", "UTF-8", "?a"},
  };
  for (const Conversion& c : cases) EXPECT_EQ(cp::fromAnsi(c.in, c.page), c.out) << c.page;
}

TEST(CodePage, StatefulCodePageEndsInItsInitialState) {
  std::string bytes = cp::toAnsi("日本", "ISO-2022-JP");
  EXPECT_EQ(bytes.substr(bytes.size() - 3), "\x1B(B");
  EXPECT_EQ(cp::fromAnsi(bytes, "ISO-2022-JP"), "日本");
}

TEST(CodePage, OutputLargerThanInputGrowsItsBuffer) {
  std::string text = qvtest::someText(100000);
  std::string wide = cp::toAnsi(text, "UTF-32LE");
  ASSERT_EQ(wide.size(), 400000u);
  EXPECT_EQ(cp::fromAnsi(wide, "UTF-32LE"), text);
  std::string chinese;
  for (int i = 0; i < 50000; ++i) chinese += "弹幕";
  EXPECT_EQ(cp::fromAnsi(cp::toAnsi(chinese, "GBK"), "GBK"), chinese);
}

TEST(CodePage, UnknownAndUnsafeNamesAreRefused) {
  for (const char* name : {"NO-SUCH-PAGE", "GBK//TRANSLIT", "UTF-8//IGNORE", "../GBK", "GBK,UTF-8"}) {
    EXPECT_FALSE(cp::known(name)) << name;
    EXPECT_THROW(cp::toAnsi("a", name), cp::UnknownCodePage) << name;
    EXPECT_THROW(cp::fromAnsi("a", name), cp::UnknownCodePage) << name;
  }
  EXPECT_TRUE(cp::known(""));
  EXPECT_TRUE(cp::known("GB18030"));
  EXPECT_EQ(cp::resolve("936"), "CP936");
  try {
    cp::toAnsi("a", "NO-SUCH-PAGE");
  } catch (const cp::UnknownCodePage& e) {
    EXPECT_EQ(e.name(), "NO-SUCH-PAGE");
    EXPECT_STREQ(e.what(), "unknown code page: \"NO-SUCH-PAGE\"");
  }
}

// The record file, the lists and the digests are cut and compared by their ASCII bytes.
TEST(CodePage, AsciiCompatibleOnlyWhereAsciiStaysItself) {
  // Trail bytes that are letters or digits, as in GBK, Big5, Shift_JIS and GB18030, cut no line.
  for (const char* name : {"GBK", "936", "GB18030", "BIG5", "SHIFT_JIS", "EUC-JP", "UTF-8", "CP1252", "ISO-8859-1"})
    EXPECT_TRUE(cp::asciiCompatible(name)) << name;
  // Wide units, with or without a byte-order mark, EBCDIC, and "#" written as "+ACM-"; the
  // 7-bit pages write other characters with escapes, "#" and spaces.
  for (const char* name : {"UTF-16", "UTF-16LE", "UTF-16BE", "UCS-2", "UTF-32", "UTF-32LE", "IBM037", "IBM500", "UTF-7",
                           "ISO-2022-JP", "ISO-2022-JP-2", "ISO-2022-CN", "ISO-2022-CN-EXT", "ISO-2022-KR"})
    EXPECT_FALSE(cp::asciiCompatible(name)) << name;
  EXPECT_THROW(cp::asciiCompatible("NO-SUCH-PAGE"), cp::UnknownCodePage);
}

TEST(CodePage, Utf8ByAnyOfItsSpellings) {
  for (const char* name : {"UTF-8", "utf-8", "UTF8", "utf8"}) EXPECT_TRUE(cp::isUtf8(name)) << name;
  for (const char* name : {"GBK", "936", "UTF-16", "CP1252"}) EXPECT_FALSE(cp::isUtf8(name)) << name;
  qvtest::LocaleEnv env;
  env.set("LC_ALL", "C");
  EXPECT_TRUE(cp::isUtf8(""));  // the system's, UTF-8 under the C locale
}

TEST(CodePage, SystemNameIsTheLocalesCharacterSetOrUtf8) {
  qvtest::LocaleEnv env;
  env.set("LC_ALL", "C");
  EXPECT_EQ(cp::systemName(), "UTF-8");
  env.set("LC_ALL", "POSIX");
  EXPECT_EQ(cp::systemName(), "UTF-8");
  env.set("LC_ALL", "C.UTF-8");
  EXPECT_EQ(cp::systemName(), "UTF-8");
  env.set("LC_ALL", "xx_NOWHERE.NOPE");  // not installed
  EXPECT_EQ(cp::systemName(), "UTF-8");

  qvtest::TempFolder folder;
  if (!env.useGbkLocale(folder)) GTEST_SKIP() << "no locale sources to build zh_CN.GBK";
  EXPECT_EQ(cp::systemName(), "GBK");
  EXPECT_EQ(cp::toAnsi("中文"), "\xD6\xD0\xCE\xC4");
  EXPECT_EQ(cp::fromAnsi("\xD6\xD0\xCE\xC4"), "中文");
  // LC_CTYPE alone decides, as it does for the C library's own conversions
  env.set("LC_ALL", "");
  env.set("LANG", "C");
  env.set("LC_CTYPE", "zh_CN.GBK");
  EXPECT_EQ(cp::systemName(), "GBK");
}

}  // namespace
