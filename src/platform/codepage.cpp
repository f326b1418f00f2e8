// Code page conversion through iconv, with "?" for what the other side cannot hold.
#include "platform/codepage.h"

#include <iconv.h>
#include <langinfo.h>
#include <locale.h>

#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <mutex>
#include <vector>

namespace qv::codepage {
namespace {

constexpr std::string_view kUtf8 = "UTF-8";

// One open iconv descriptor; closed on every way out.
class Converter {
 public:
  Converter(const std::string& to, const std::string& from, std::string_view shownName)
      : cd_(iconv_open(to.c_str(), from.c_str())) {
    if (cd_ == reinterpret_cast<iconv_t>(-1)) throw UnknownCodePage(std::string(shownName));
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;
  ~Converter() { iconv_close(cd_); }

  // Converts all of in. skipBad(rest) says how many bytes to drop at a place iconv refused;
  // each such place becomes one "?" of the target.
  template <class SkipBad>
  std::string run(std::string_view in, SkipBad skipBad) {
    out_.assign(in.size() + in.size() / 2 + 16, '\0');
    used_ = 0;
    while (!in.empty()) {
      if (!feed(in)) {
        std::size_t drop = skipBad(in);
        in.remove_prefix(drop < 1 ? 1 : drop);
        std::string_view q = "?";
        feed(q);
      }
    }
    flush();
    out_.resize(used_);
    return std::move(out_);
  }

 private:
  // Converts as much of in as iconv takes; false where it stops at a bad or foreign sequence.
  bool feed(std::string_view& in) {
    for (;;) {
      char* src = const_cast<char*>(in.data());
      std::size_t srcLeft = in.size();
      char* dst = out_.data() + used_;
      std::size_t dstLeft = out_.size() - used_;
      std::size_t rc = iconv(cd_, &src, &srcLeft, &dst, &dstLeft);
      int err = errno;
      used_ = out_.size() - dstLeft;
      in.remove_prefix(in.size() - srcLeft);
      if (rc != static_cast<std::size_t>(-1)) return true;
      if (err == E2BIG) {
        grow();
        continue;
      }
      return false;  // EILSEQ, or EINVAL for a sequence cut off at the end
    }
  }

  // Writes the shift sequence that returns a stateful code page to its initial state.
  void flush() {
    for (;;) {
      char* dst = out_.data() + used_;
      std::size_t dstLeft = out_.size() - used_;
      std::size_t rc = iconv(cd_, nullptr, nullptr, &dst, &dstLeft);
      int err = errno;
      used_ = out_.size() - dstLeft;
      if (rc == static_cast<std::size_t>(-1) && err == E2BIG) {
        grow();
        continue;
      }
      return;
    }
  }

  void grow() { out_.resize(out_.size() * 2 + 16); }

  iconv_t cd_;
  std::string out_;
  std::size_t used_ = 0;
};

bool isContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Length of the well-formed UTF-8 character at the start of s, 0 if there is none.
std::size_t utf8Length(std::string_view s) {
  auto at = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  unsigned char c = at(0);
  std::size_t n;
  unsigned char lo = 0x80, hi = 0xBF;  // range of the second byte
  if (c < 0x80) return 1;
  if (c >= 0xC2 && c <= 0xDF) {
    n = 2;
  } else if (c >= 0xE0 && c <= 0xEF) {
    n = 3;
    if (c == 0xE0) lo = 0xA0;  // no overlong forms
    if (c == 0xED) hi = 0x9F;  // no surrogates
  } else if (c >= 0xF0 && c <= 0xF4) {
    n = 4;
    if (c == 0xF0) lo = 0x90;
    if (c == 0xF4) hi = 0x8F;  // nothing above U+10FFFF
  } else {
    return 0;
  }
  if (s.size() < n || at(1) < lo || at(1) > hi) return 0;
  for (std::size_t i = 2; i < n; ++i)
    if (!isContinuation(at(i))) return 0;
  return n;
}

// Names reach iconv_open as they stand, so nothing that could pick its error modes
// ("//TRANSLIT", "//IGNORE") or a module path gets through.
bool plainName(std::string_view name) {
  if (name.empty() || name.size() > 64) return false;
  for (char c : name) {
    bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
              c == '-' || c == '_' || c == '.' || c == ':';
    if (!ok) return false;
  }
  return true;
}

bool allDigits(std::string_view name) {
  for (char c : name)
    if (c < '0' || c > '9') return false;
  return !name.empty();
}

}  // namespace

std::string systemName() {
  // Loading the locale costs tens of microseconds, so the answer is kept for as long as the
  // variables that choose it stay the same.
  std::string key;
  for (const char* var : {"LC_ALL", "LC_CTYPE", "LANG", "LOCPATH"}) {
    const char* v = std::getenv(var);
    key += v ? v : "";
    key += '\0';
  }
  static std::mutex mutex;
  static std::string cachedKey, cachedName;
  std::lock_guard lock(mutex);
  if (!cachedName.empty() && key == cachedKey) return cachedName;

  std::string name;
  if (locale_t loc = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(0))) {
    const char* set = nl_langinfo_l(CODESET, loc);
    name = set ? set : "";
    freelocale(loc);
  }
  // The C/POSIX locale reports plain ASCII, which would turn every non-ASCII character into "?".
  if (name.empty() || name == "ANSI_X3.4-1968" || name == "ASCII" || name == "US-ASCII")
    name = kUtf8;
  cachedKey = std::move(key);
  cachedName = name;
  return name;
}

namespace {
// The name handed to iconv, not yet checked against what iconv knows.
std::string iconvName(std::string_view codePageName) {
  if (codePageName.empty()) return systemName();
  if (!plainName(codePageName)) throw UnknownCodePage(std::string(codePageName));
  return allDigits(codePageName) ? "CP" + std::string(codePageName) : std::string(codePageName);
}
}  // namespace

std::string resolve(std::string_view codePageName) {
  std::string name = iconvName(codePageName);
  Converter probe(name, std::string(kUtf8), codePageName);
  return name;
}

bool known(std::string_view codePageName) {
  try {
    resolve(codePageName);
    return true;
  } catch (const UnknownCodePage&) {
    return false;
  }
}

bool isUtf8(std::string_view codePageName) {
  std::string name = resolve(codePageName);
  std::string upper;
  for (char c : name)
    if (c != '-' && c != '_') upper += char(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  return upper == "UTF8";
}

namespace {
// UTF-8 to the page's bytes: a well-formed character the page lacks is dropped whole; a
// stray byte alone.
std::string encode(Converter& conv, std::string_view utf8) {
  return conv.run(utf8, [](std::string_view rest) { return utf8Length(rest); });
}

// Every character of the Basic Multilingual Plane past ASCII, as UTF-8 (what a name may hold),
// in pieces of 16 characters: iconv redoes the rest of its input after each character that a
// page lacks, so small pieces keep a page with few characters from taking seconds.
const std::vector<std::string>& pastAscii() {
  static const std::vector<std::string> pieces = [] {
    std::vector<std::string> out(1);
    for (char32_t c = 0x80; c <= 0xFFFF; ++c) {
      if (c >= 0xD800 && c <= 0xDFFF) continue;  // surrogates are no characters
      std::string& s = out.back();
      if (c < 0x800) {
        s += char(0xC0 | (c >> 6));
      } else {
        s += char(0xE0 | (c >> 12));
        s += char(0x80 | ((c >> 6) & 0x3F));
      }
      s += char(0x80 | (c & 0x3F));
      if (c % 16 == 15) out.emplace_back();
    }
    return out;
  }();
  return pieces;
}
}  // namespace

bool asciiCompatible(std::string_view codePageName) {
  static const std::string kProbe =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789 #\r\n";
  if (toAnsi(kProbe, codePageName) != kProbe || fromAnsi(kProbe, codePageName) != kProbe) return false;
  // A page that writes other characters with the bytes a line is cut at (the escapes of the
  // 7-bit pages, their "#" and space) would tear a record line holding them. Trail bytes that
  // are letters or digits, as in GBK, Big5, Shift_JIS and GB18030, cut nothing.
  const std::string name = iconvName(codePageName);
  static std::mutex mutex;
  static std::string lastName;
  static bool lastAnswer = false;
  std::lock_guard lock(mutex);
  if (name == lastName) return lastAnswer;
  Converter conv(name, std::string(kUtf8), codePageName);
  bool folds = false;
  for (const std::string& piece : pastAscii()) {
    for (unsigned char c : encode(conv, piece))
      folds = folds || c <= 0x20 || c == '#' || c == 0x7F;
    if (folds) break;
  }
  lastName = name;
  lastAnswer = !folds;
  return lastAnswer;
}

std::string toAnsi(std::string_view utf8, std::string_view codePageName) {
  Converter conv(iconvName(codePageName), std::string(kUtf8), codePageName);
  return encode(conv, utf8);
}

std::string fromAnsi(std::string_view bytes, std::string_view codePageName) {
  Converter conv(std::string(kUtf8), iconvName(codePageName), codePageName);
  return conv.run(bytes, [](std::string_view) { return std::size_t{1}; });
}

}  // namespace qv::codepage
