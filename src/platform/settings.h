// The settings file beside NAME.DAT: score server, score salt, code page and network time-outs.
#pragma once
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace qv {

// What the game reads once at start-up. The defaults are the shipped ones: a missing file or a
// missing key leaves them.
struct Settings {
  // The score server, as a host name, an IPv4 address or an IPv6 address (without brackets),
  // and its port.
  std::string scoreHost = "scores.quorvale.invalid";
  std::uint16_t scorePort = 80;
  // Mixed into every score digest, never written, sent or shown: five letters a to z.
  std::string salt = "lomwe";
  // The ANSI code page of files and digests; empty means the system's.
  std::string codePage;
  // Bounds of one HTTP request: reaching the server, and the whole exchange.
  std::chrono::milliseconds connectTimeout{3000};
  std::chrono::milliseconds totalTimeout{10000};

  // The host and port as they stand in a URL after "http://": the port only when it is not
  // 80, an IPv6 address in brackets.
  std::string scoreAuthority() const;

  bool operator==(const Settings&) const = default;
};

// A settings file that is there but cannot be used. The message names the file, the line and
// the key, and says what is wrong; it never holds the salt's value. line() is 0 and key() empty
// for a file that cannot be read at all.
class SettingsError : public std::runtime_error {
 public:
  SettingsError(std::filesystem::path file, int line, std::string key, const std::string& problem);
  const std::filesystem::path& file() const { return file_; }
  int line() const { return line_; }
  const std::string& key() const { return key_; }  // "section.key", e.g. "score.salt"

 private:
  std::filesystem::path file_;
  int line_;
  std::string key_;
};

// The settings file's name in the program folder.
inline constexpr const char* kSettingsFileName = "quorvale.ini";

// Reads programFolder/quorvale.ini. Throws SettingsError for a file that is present but bad.
Settings loadSettings(const std::filesystem::path& programFolder);

// Reads the settings from this file; a file that does not exist gives the defaults. Throws
// SettingsError for a file that is present but bad, a symbolic link in its place included.
Settings loadSettingsFile(const std::filesystem::path& file);

}  // namespace qv
