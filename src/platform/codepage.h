// Text and the ANSI code page: UTF-8 inside the program, code-page bytes in files and digests.
#pragma once
#include <stdexcept>
#include <string>
#include <string_view>

namespace qv::codepage {

// A code page name that the converter does not know; the message names it.
class UnknownCodePage : public std::invalid_argument {
 public:
  explicit UnknownCodePage(std::string name)
      : std::invalid_argument("unknown code page: \"" + name + "\""), name_(std::move(name)) {}
  const std::string& name() const { return name_; }

 private:
  std::string name_;
};

// The system ANSI code page: the character set of the environment's locale (LC_ALL, LC_CTYPE,
// LANG), or UTF-8 where that locale is plain C/POSIX or cannot be loaded. Follows those
// variables as they stand at each call; the process's own locale is left as it is.
std::string systemName();

// The name handed to the converter for codePageName: the system's for an empty name, "CP936"
// for a bare Windows number such as "936", the name itself otherwise. Throws UnknownCodePage
// for a name the converter does not know.
std::string resolve(std::string_view codePageName);

// True when codePageName (empty = the system's) can be used for conversion.
bool known(std::string_view codePageName);

// True when the code page (empty = the system's) is UTF-8 by another spelling or not.
bool isUtf8(std::string_view codePageName);

// True when ASCII letters, digits, space, "#", CR and LF are the same bytes in the code page
// as in ASCII, both ways, and no other character of the Basic Multilingual Plane is written
// with a control byte, a space or "#": the record file, the lists and the digests rely on it.
// UTF-16, UTF-32, the EBCDIC pages and the 7-bit ISO-2022 pages are not; GBK, Big5,
// Shift_JIS, GB18030 and UTF-8 are. Throws UnknownCodePage like resolve.
bool asciiCompatible(std::string_view codePageName);

// UTF-8 text to the code page's bytes (empty name = the system's). A character that has no
// form in the code page, and each byte that is not part of a valid UTF-8 character, becomes "?".
std::string toAnsi(std::string_view utf8, std::string_view codePageName = {});

// The code page's bytes back to UTF-8 text; each byte that does not start a valid character of
// the code page becomes "?".
std::string fromAnsi(std::string_view bytes, std::string_view codePageName = {});

}  // namespace qv::codepage
