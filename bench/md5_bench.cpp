// Md5_File_Calc of a 64 MiB file against the system's md5sum on the same file.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "digest/md5.h"

namespace {

constexpr std::size_t kFileSize = 64u << 20;

// One file for the whole run, written once and removed at exit.
const std::string& bigFile() {
  static const std::string path = [] {
    std::string dir = (std::filesystem::temp_directory_path() / "qv-md5-bench-XXXXXX").string();
    if (!mkdtemp(dir.data())) std::abort();
    std::string file = dir + "/big.bin";
    std::vector<char> bytes(kFileSize);
    std::uint32_t seed = 12345;
    for (auto& c : bytes) {
      seed = seed * 1664525u + 1013904223u;
      c = static_cast<char>(seed >> 24);
    }
    std::ofstream(file, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    std::atexit([] { std::filesystem::remove_all(std::filesystem::path(bigFile()).parent_path()); });
    return file;
  }();
  return path;
}

// The folder that holds it, which the digest reads below.
std::string bigFolder() { return std::filesystem::path(bigFile()).parent_path().string(); }

std::string md5sum(const std::string& path) {
  std::string cmd = "md5sum '" + path + "'";  // our own temporary name: no quote inside
  FILE* p = popen(cmd.c_str(), "r");
  char buf[33] = {};
  std::size_t got = p ? fread(buf, 1, 32, p) : 0;
  if (p) pclose(p);
  return std::string(buf, got);
}

double seconds(auto&& f) {
  auto t0 = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void BM_Md5_File_Calc(benchmark::State& state) {
  qv::md5 m;
  const std::string& path = bigFile();
  const std::string folder = bigFolder();
  for (auto _ : state) benchmark::DoNotOptimize(m.Md5_File_Calc(folder, path));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kFileSize));
}
BENCHMARK(BM_Md5_File_Calc)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_md5sum(benchmark::State& state) {
  const std::string& path = bigFile();
  for (auto _ : state) benchmark::DoNotOptimize(md5sum(path));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kFileSize));
}
BENCHMARK(BM_md5sum)->Unit(benchmark::kMillisecond)->UseRealTime();

// Both on the same file in each iteration; "ratio" is our time over md5sum's (goal: <= 1.5).
void BM_RatioToMd5sum(benchmark::State& state) {
  qv::md5 m;
  const std::string& path = bigFile();
  const std::string folder = bigFolder();
  double ours = 0, theirs = 0;
  for (auto _ : state) {
    std::string a, b;
    ours += seconds([&] { a = m.Md5_File_Calc(folder, path); });
    theirs += seconds([&] { b = md5sum(path); });
    for (auto& c : b) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (a != b) state.SkipWithError("digests differ");
  }
  state.counters["ratio"] = ours / theirs;
}
BENCHMARK(BM_RatioToMd5sum)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

// The text front end on a long text: conversion plus digest.
void BM_Md5_String_Calc(benchmark::State& state) {
  qv::md5 m;
  std::string text(static_cast<std::size_t>(state.range(0)), 'q');
  for (auto _ : state) benchmark::DoNotOptimize(m.Md5_String_Calc(text));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * state.range(0)));
}
BENCHMARK(BM_Md5_String_Calc)->Arg(64)->Arg(1 << 20);

}  // namespace

BENCHMARK_MAIN();
