// The one uniform random source in [0, 1) that every rule draws from, handed in so tests can
// script the draws.
#pragma once
#include <cstdint>
#include <deque>
#include <optional>
#include <random>
#include <stdexcept>

namespace qv {

class Random {
 public:
  virtual ~Random() = default;
  virtual void seedFromClock() = 0;
  virtual double next() = 0;  // [0, 1)
};

class ClockRandom : public Random {
 public:
  void seedFromClock() override;
  // 53 random bits: never 1, which a library distribution may round to.
  double next() override { return double(gen_() >> 11) * 0x1.0p-53; }

 private:
  std::mt19937_64 gen_{0};
};

// Gives the draws it was given, in order; then the fallback, if one is set, or an error, so a
// test sees a rule that draws more than it should.
class ScriptedRandom : public Random {
 public:
  void seedFromClock() override { ++seeds; }
  double next() override {
    ++drawn;
    if (!draws.empty()) {
      double d = draws.front();
      draws.pop_front();
      return d;
    }
    if (fallback) return *fallback;
    throw std::logic_error("no scripted draw left");
  }
  void push(std::initializer_list<double> ds) { draws.insert(draws.end(), ds); }

  std::deque<double> draws;
  std::optional<double> fallback;
  int seeds = 0;
  std::int64_t drawn = 0;
};

}  // namespace qv
