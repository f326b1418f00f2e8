// Reads and checks the settings file with inih; every refusal names the file, line and key.
#include "platform/settings.h"

#include <arpa/inet.h>
#include <ini.h>

#include <cmath>
#include <cstring>
#include <locale>
#include <optional>
#include <sstream>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/codepage.h"
#include "platform/plainfile.h"

namespace qv {

namespace fs = std::filesystem;

namespace {

// A settings file is a few hundred bytes; anything this large is not one.
constexpr std::size_t kMaxFileBytes = 64 * 1024;
// Longer waits are a typing slip, and keep the milliseconds far from overflow.
constexpr double kMaxTimeoutSeconds = 3600;

std::string describe(const fs::path& file, int line, const std::string& key, const std::string& problem) {
  std::string s = file.string();
  if (line > 0) s += ", line " + std::to_string(line);
  if (!key.empty()) s += ", key \"" + key + "\"";
  return s + ": " + problem;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isLower(char c) { return c >= 'a' && c <= 'z'; }
bool isAlnum(char c) { return isDigit(c) || isLower(c) || (c >= 'A' && c <= 'Z'); }

// A DNS name or an IPv4 address: labels of letters, digits, "-" and "_", none empty, none
// starting or ending with "-". Nothing that could change the rest of a URL gets through.
bool isHostName(std::string_view s) {
  if (s.empty() || s.size() > 253) return false;
  std::size_t start = 0;
  while (start <= s.size()) {
    std::size_t end = s.find('.', start);
    if (end == std::string_view::npos) end = s.size();
    std::string_view label = s.substr(start, end - start);
    if (label.empty() || label.size() > 63 || label.front() == '-' || label.back() == '-') return false;
    for (char c : label)
      if (!isAlnum(c) && c != '-' && c != '_') return false;
    start = end + 1;
  }
  return true;
}

bool isIpv6(const std::string& s) {
  in6_addr addr;
  return inet_pton(AF_INET6, s.c_str(), &addr) == 1;
}

std::optional<std::uint16_t> parsePort(std::string_view s) {
  if (s.empty() || s.size() > 5) return std::nullopt;
  unsigned v = 0;
  for (char c : s) {
    if (!isDigit(c)) return std::nullopt;
    v = v * 10 + static_cast<unsigned>(c - '0');
  }
  if (v < 1 || v > 65535) return std::nullopt;
  return static_cast<std::uint16_t>(v);
}

// Plain decimal seconds ("3", "2.5", ".5"): no sign, exponent, "inf" or "nan".
std::optional<double> parseSeconds(std::string_view s) {
  std::size_t digits = 0, dots = 0;
  for (char c : s) {
    if (isDigit(c)) ++digits;
    else if (c == '.') ++dots;
    else return std::nullopt;
  }
  if (digits == 0 || dots > 1 || digits > 12) return std::nullopt;
  std::istringstream in{std::string(s)};
  in.imbue(std::locale::classic());
  double v = 0;
  in >> v;
  if (!in || !(v > 0) || v > kMaxTimeoutSeconds) return std::nullopt;
  return v;
}

// Rounded up, so a tiny positive time-out never becomes 0, which would mean "no limit".
std::chrono::milliseconds toMilliseconds(double seconds) {
  auto ms = static_cast<std::int64_t>(std::ceil(seconds * 1000.0));
  return std::chrono::milliseconds(ms < 1 ? 1 : ms);
}

// inih pulls the file one line at a time through this, so the line count is ours. A line ends
// at LF, CR LF or a lone CR: a file saved with CR-only line ends is read line by line as its
// editor shows it, instead of as one line whose keys after the first would be lost. A comment,
// whole-line or after a value, may be as long as it likes: only what comes before it is handed
// on. A line whose setting itself is too long for inih's buffer is refused, not split in two.
struct LineSource {
  const std::string& text;
  std::size_t pos = 0;
  std::size_t lineStart = 0;
  int line = 0;
  bool tooLong = false;
  bool indented() const { return text[lineStart] == ' ' || text[lineStart] == '\t'; }
};

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f'; }

// Where the comment of this line starts, as inih reads comments: ";" or "#" first on the line,
// or ";" after a blank; the line's length when it has none.
std::size_t commentStart(std::string_view line) {
  std::size_t first = 0;
  while (first < line.size() && isSpace(line[first])) ++first;
  if (first < line.size() && (line[first] == ';' || line[first] == '#')) return first;
  for (std::size_t i = first + 1; i < line.size(); ++i)
    if (line[i] == ';' && isSpace(line[i - 1])) return i;
  return line.size();
}

char* readLine(char* buf, int size, void* stream) {
  auto& src = *static_cast<LineSource*>(stream);
  if (src.pos >= src.text.size() || size < 2) return nullptr;
  std::size_t end = src.text.find_first_of("\r\n", src.pos);
  std::size_t next = src.text.size();
  if (end == std::string::npos) end = src.text.size();
  else next = end + (src.text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
  ++src.line;
  src.lineStart = src.pos;
  std::string_view line(src.text.data() + src.pos, end - src.pos);
  const std::size_t room = static_cast<std::size_t>(size - 2);  // the line end and the NUL
  if (line.size() > room) {
    line = line.substr(0, commentStart(line));
    while (!line.empty() && isSpace(line.back())) line.remove_suffix(1);
  }
  if (line.size() > room) {
    src.tooLong = true;
    return nullptr;
  }
  std::memcpy(buf, line.data(), line.size());
  buf[line.size()] = '\n';
  buf[line.size() + 1] = '\0';
  src.pos = next;
  return buf;
}

struct Problem {
  int line;
  std::string key;
  std::string what;
};

struct Parse {
  Settings settings;
  LineSource& source;
  std::optional<Problem> problem;  // the first one; parsing goes on but its verdict stands
  std::string lastKey;
  std::vector<std::string> seen;
};

// Parts of a URL that people copy into the host by habit; each named, so the message says what
// to take out instead of complaining about a port.
std::string notAHost(std::string_view value) {
  const std::string expected = "must be a host name or address with an optional :port, ";
  if (value.find("://") != std::string_view::npos) return expected + "without a scheme such as \"http://\"";
  if (value.find('@') != std::string_view::npos) return expected + "without a user name and \"@\"";
  if (value.find('/') != std::string_view::npos) return expected + "without a path";
  if (value.find_first_of("?#") != std::string_view::npos) return expected + "without a query or fragment";
  return {};
}

// Returns the problem with the value, or empty when the value was taken.
std::string apply(Settings& s, const std::string& key, const std::string& value) {
  if (key == "score.host") {
    if (std::string what = notAHost(value); !what.empty()) return what;
    std::string host = value;
    std::optional<std::uint16_t> port = 80;
    bool ok;
    if (!host.empty() && host.front() == '[') {
      std::size_t close = host.find(']');
      ok = close != std::string::npos;
      if (ok) {
        std::string rest = host.substr(close + 1);
        host = host.substr(1, close - 1);
        ok = isIpv6(host) && (rest.empty() || rest.front() == ':');
        if (ok && !rest.empty()) port = parsePort(std::string_view(rest).substr(1));
      }
    } else {
      std::size_t colon = host.find(':');
      if (colon != std::string::npos) {
        port = parsePort(std::string_view(host).substr(colon + 1));
        host.resize(colon);
      }
      ok = isHostName(host);
    }
    if (!ok) return "must be a host name or address, with an optional :port";
    if (!port) return "the port must be a whole number from 1 to 65535";
    s.scoreHost = host;
    s.scorePort = *port;
  } else if (key == "score.salt") {
    bool ok = value.size() == 5;
    for (char c : value) ok = ok && isLower(c);
    if (!ok) return "must be exactly five lower-case letters a to z";
    s.salt = value;
  } else if (key == "text.code_page") {
    // Checked now, so a mistyped name stops the game at its line and not at the first digest.
    if (!value.empty() && !codepage::known(value)) return "is not a code page this system can convert";
    // Records, lists and digests are read and cut by their ASCII bytes, and a name's own
    // bytes must not cut a record line.
    if (!value.empty() && !codepage::asciiCompatible(value))
      return "must be one that keeps ASCII as it is, such as GBK or UTF-8";
    s.codePage = value;
  } else if (key == "network.connect_timeout" || key == "network.total_timeout") {
    std::optional<double> seconds = parseSeconds(value);
    if (!seconds) return "must be a positive number of seconds, at most 3600";
    (key == "network.connect_timeout" ? s.connectTimeout : s.totalTimeout) = toMilliseconds(*seconds);
  } else {
    return "is not a setting of this game";
  }
  return {};
}

int onValue(void* user, const char* section, const char* name, const char* value) {
  auto& p = *static_cast<Parse*>(user);
  std::string key = *section ? std::string(section) + "." + name : std::string(name);
  if (key == p.lastKey && p.source.indented()) {
    // inih reads an indented line as more of the key above it.
    if (!p.problem)
      p.problem = Problem{p.source.line, key, "goes on to an indented line; begin each line at its start"};
    return 0;
  }
  std::string what;
  for (const std::string& k : p.seen)
    if (k == key) what = "is given twice";
  if (what.empty()) what = apply(p.settings, key, value);
  p.seen.push_back(key);
  p.lastKey = key;
  if (what.empty()) return 1;
  if (!p.problem) p.problem = Problem{p.source.line, key, what};
  return 0;
}

}  // namespace

std::string Settings::scoreAuthority() const {
  std::string a = scoreHost.find(':') != std::string::npos ? "[" + scoreHost + "]" : scoreHost;
  if (scorePort != 80) a += ":" + std::to_string(scorePort);
  return a;
}

SettingsError::SettingsError(fs::path file, int line, std::string key, const std::string& problem)
    : std::runtime_error(describe(file, line, key, problem)), file_(std::move(file)), line_(line), key_(std::move(key)) {}

Settings loadSettings(const fs::path& programFolder) { return loadSettingsFile(programFolder / kSettingsFileName); }

Settings loadSettingsFile(const fs::path& file) {
  // The file lies right in its folder, the program folder: the file itself is the one
  // component below it.
  const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
  PlainFile read = readPlainFile(folder.string(), (folder / file.filename()).string(), kMaxFileBytes);
  switch (read.failure) {
    case PlainFile::None: break;
    case PlainFile::Missing: return Settings{};
    case PlainFile::NotPlain: throw SettingsError(file, 0, "", "is not a file that can be read");
    case PlainFile::TooLarge: throw SettingsError(file, 0, "", "is too large for a settings file");
    case PlainFile::Error: throw SettingsError(file, 0, "", "cannot be read: " + read.error);
  }
  const std::string& text = read.bytes;
  if (std::size_t nul = text.find('\0'); nul != std::string::npos) {
    int line = 1;
    for (std::size_t i = 0; i < nul; ++i) line += text[i] == '\n' || (text[i] == '\r' && text[i + 1] != '\n');
    throw SettingsError(file, line, "", "holds a NUL byte");
  }

  LineSource source{text};
  Parse parse{Settings{}, source, std::nullopt, {}, {}};
  int bad = ini_parse_stream(readLine, &source, onValue, &parse);
  if (bad < 0) throw SettingsError(file, 0, "", "cannot be read");
  // The first fault in the file is the one reported, whichever kind it is.
  if (bad > 0 && (!parse.problem || bad < parse.problem->line))
    parse.problem = Problem{bad, "", "is neither \"key = value\" nor \"[section]\""};
  if (source.tooLong && !parse.problem) parse.problem = Problem{source.line, "", "is too long for a setting"};
  if (parse.problem) throw SettingsError(file, parse.problem->line, parse.problem->key, parse.problem->what);
  return parse.settings;
}

}  // namespace qv
