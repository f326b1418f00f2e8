// A selectable player character: what the character screen shows and what the rules key on.
#pragma once
#include <cstdint>
#include <string>

class Character {
 public:
  const std::string& name() const { return name_; }
  void name(std::string v) { name_ = std::move(v); }
  const std::string& detail() const { return detail_; }
  void detail(std::string v) { detail_ = std::move(v); }
  const std::string& title() const { return title_; }
  void title(std::string v) { title_ = std::move(v); }
  // The name colour is kept as decimal text; a number given to it is stored as its text.
  const std::string& color() const { return color_; }
  void color(std::string v) { color_ = std::move(v); }
  void color(std::int64_t number) { color_ = std::to_string(number); }

 private:
  std::string name_, detail_, title_, color_;
};
