// Control behaviour that is more than data: stacking, Tag numbers, picture sizing.
#include "toolkit/controls.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>

namespace tk {

Control::~Control() {
  if (parent_) {
    auto& v = parent_->children_;
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
  }
}

namespace {

double tagnumber(const std::string& Tag) {
  // A plain decimal number, the usual Tag of play, read fast; the same value strtod gives.
  double fast = 0;
  auto [end0, err] = std::from_chars(Tag.data(), Tag.data() + Tag.size(), fast);
  if (err == std::errc() && end0 == Tag.data() + Tag.size() && !Tag.empty()) return fast;
  // Like a forgiving numeric read: blanks first, then the longest number at the start.
  const char* s = Tag.c_str();
  while (*s == ' ' || *s == '\t') ++s;
  char* end = nullptr;
  double v = std::strtod(s, &end);
  return end == s ? 0.0 : v;
}

}  // namespace

double Control::TagValue() const {
  if (Tag == tagText_) return tagValue_;
  tagValue_ = tagnumber(Tag);
  tagText_ = Tag;
  return tagValue_;
}

void Control::ZOrder(int position) {
  if (!parent_) return;
  auto& v = parent_->children_;
  v.erase(std::find(v.begin(), v.end(), this));
  if (position == 0)
    v.push_back(this);
  else
    v.insert(v.begin(), this);
}

void Image::setPicture(PicturePtr picture) {
  picture_ = std::move(picture);
  if (picture_ && !Stretch) {
    Width = picture_->width * TwipsPerPixel;
    Height = picture_->height * TwipsPerPixel;
  }
}

Container::~Container() {
  for (Control* c : children_) c->parent_ = nullptr;
}

void Container::add(Control& child) {
  if (child.parent_) {
    auto& v = child.parent_->children_;
    v.erase(std::remove(v.begin(), v.end(), &child), v.end());
  }
  child.parent_ = this;
  children_.push_back(&child);
}

std::vector<Control*> Container::drawingOrder() const {
  std::vector<Control*> order(children_);
  std::stable_partition(order.begin(), order.end(), [](Control* c) { return !c->windowed(); });
  return order;
}

}  // namespace tk
