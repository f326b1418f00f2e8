// Test helpers: a temporary folder, files of given bytes, md5sum's verdict, a locale of our own.
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace qvtest {

namespace fs = std::filesystem;

// A fresh folder for one test, removed afterwards.
struct TempFolder {
  fs::path path;
  TempFolder() {
    std::string pattern = (fs::path(::testing::TempDir()) / "qv-digest-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path = pattern;
  }
  ~TempFolder() {
    std::error_code ec;
    fs::permissions(path, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path, ec);
  }
  std::string file(const std::string& name, const std::string& bytes) const {
    fs::path p = path / name;
    std::ofstream(p, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return p.string();
  }
};

// Bytes of every value in a fixed pseudo-random order, so a test fails the same way each run.
inline std::string someBytes(std::size_t n, std::uint32_t seed = 1) {
  std::string s(n, '\0');
  for (auto& c : s) {
    seed = seed * 1664525u + 1013904223u;
    c = static_cast<char>(seed >> 24);
  }
  return s;
}

// Printable ASCII text of n bytes.
inline std::string someText(std::size_t n) {
  std::string s(n, ' ');
  for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>(' ' + (i * 7 + i / 95) % 95);
  return s;
}

// What the system's md5sum says of these bytes, in upper case.
inline std::string md5sumOf(const std::string& bytes) {
  TempFolder dir;
  std::string path = dir.file("message", bytes);
  std::string cmd = "md5sum '" + path + "'";  // our own folder name: no quote inside
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return "popen failed";
  char buf[33] = {};
  std::size_t got = fread(buf, 1, 32, p);
  int rc = pclose(p);
  if (got != 32 || rc != 0) return "md5sum failed";
  std::string hex(buf, 32);
  for (auto& c : hex) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return hex;
}

// Sets the locale variables for one test and puts them back afterwards.
class LocaleEnv {
 public:
  LocaleEnv() {
    for (const char* name : kNames) {
      const char* v = getenv(name);
      saved_.push_back(v ? std::optional<std::string>(v) : std::nullopt);
      unsetenv(name);
    }
  }
  ~LocaleEnv() {
    for (std::size_t i = 0; i < std::size(kNames); ++i) {
      if (saved_[i]) setenv(kNames[i], saved_[i]->c_str(), 1);
      else unsetenv(kNames[i]);
    }
  }
  void set(const char* name, const std::string& value) { setenv(name, value.c_str(), 1); }

  // Builds the zh_CN.GBK locale into folder and points LC_ALL at it; false where the machine
  // has no locale sources to build it from.
  bool useGbkLocale(const TempFolder& folder) {
    fs::path out = folder.path / "zh_CN.GBK";
    std::string cmd = "localedef -i zh_CN -f GBK '" + out.string() + "' >/dev/null 2>&1";
    if (std::system(cmd.c_str()) != 0 && !fs::exists(out)) return false;
    set("LOCPATH", folder.path.string());
    set("LC_ALL", "zh_CN.GBK");
    return true;
  }

 private:
  static constexpr const char* kNames[] = {"LC_ALL", "LC_CTYPE", "LANG", "LOCPATH"};
  std::vector<std::optional<std::string>> saved_;
};

}  // namespace qvtest
