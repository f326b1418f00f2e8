// A program folder of a test's or benchmark's own: a copy of the shipped data with a player
// name set, made without touching the sources.
#pragma once
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

// Each call makes a new one, so a test can write records and edit files; all are removed when
// the process ends.
inline std::string freshProgramFolder(const std::string& name = "tester") {
  namespace fs = std::filesystem;
  static std::atomic<int> count{0};
  static const fs::path root = [] {
    fs::path r = fs::temp_directory_path() / ("qv_game_" + std::to_string(::getpid()));
    fs::remove_all(r);
    std::atexit([] { std::error_code ec; fs::remove_all(fs::temp_directory_path() / ("qv_game_" + std::to_string(::getpid())), ec); });
    return r;
  }();
  fs::path dir = root / std::to_string(count++);
  fs::create_directories(dir);
  fs::copy(QV_DATA_DIR, dir, fs::copy_options::recursive);
  std::ofstream(dir / "NAME.DAT", std::ios::binary) << name << "\r\n";
  return dir.string();
}
