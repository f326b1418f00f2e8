// Drawing one frame of a busy play field offscreen: 60 circles, 64 rectangles, 30 images and
// 30 labels; a step of the title menu's swing; and the fingerprint the loop takes to skip
// unchanged frames.
#include <benchmark/benchmark.h>

#include <deque>
#include <memory>
#include <string>

#include "toolkit/sdl/capture.h"
#include "toolkit/sdl/painter.h"

namespace {

tk::PicturePtr sprite(int w, int h) {
  auto p = std::make_shared<tk::Picture>();
  p->width = w, p->height = h, p->path = "sprite";
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) p->pixels.push_back(0xFF000000u | std::uint32_t(x * 9) << 16 | std::uint32_t(y * 4) << 8);
  return p;
}

struct Field {
  tk::Window window;
  std::deque<tk::Shape> circles, rects;
  std::deque<tk::Image> images;
  std::deque<tk::Label> labels;

  Field(int circleCount, int rectCount, int imageCount, int labelCount) {
    window.Width = 9100, window.Height = 7800;
    auto pic = sprite(27, 52);
    const tk::Colour palette[] = {tk::rgb(255, 0, 0), tk::rgb(0, 0, 255), tk::rgb(255, 128, 0), tk::rgb(0, 192, 0)};
    for (int i = 0; i < rectCount; ++i) {
      auto& r = rects.emplace_back("rect", i);
      r.FillStyle = i % 2 ? tk::Shape::FillSolid : tk::Shape::FillTransparent;
      r.FillColor = palette[i % 4];
      r.Move(float(120 + (i % 8) * 700), float(200 + (i / 8) * 800), 600, 300);
      window.add(r);
    }
    for (int i = 0; i < imageCount; ++i) {
      auto& im = images.emplace_back("image", i);
      im.Stretch = i % 2 == 0;
      im.setPicture(pic);
      im.Move(float(300 + (i % 10) * 550), float(500 + (i / 10) * 2000), 405, 780);
      window.add(im);
    }
    for (int i = 0; i < labelCount; ++i) {
      auto& l = labels.emplace_back("label", i);
      l.Caption = i % 2 ? "Graze: " + std::to_string(i * 37) : std::string("适合STG熟练玩家") + std::to_string(i);
      l.BackStyle = tk::Label::Transparent;
      l.font.Size = i % 3 ? 12 : 15;
      l.font.Bold = true;
      l.Move(float(120 + (i % 5) * 1700), float(300 + (i / 5) * 1200), 1700, 495);
      window.add(l);
    }
    for (int i = 0; i < circleCount; ++i) {
      auto& c = circles.emplace_back("bullet", i);
      c.Style = tk::Shape::Circle;
      c.FillStyle = tk::Shape::FillSolid;
      c.FillColor = palette[i % 4];
      c.BorderColor = tk::rgb(255, 255, 255);
      c.Move(float(200 + (i % 12) * 500), float(200 + (i / 12) * 1300), 220, 220);
      window.add(c);
    }
  }
  // Everything moves a little, as in play.
  void step(int n) {
    float d = float(n % 20) * 15;
    for (auto& c : circles) c.Top += n % 40 < 20 ? 15.0f : -15.0f;
    for (auto& im : images) im.Left = float(int(im.Left) / 550 * 550) + d;
  }
};

// Arg 1: drawn only where it changed, over the last frame (most of it changes in play).
void BM_DrawFrame(benchmark::State& state) {
  Field f(60, 64, 30, 30);
  tk::sdl::Offscreen off;
  off.draw(f.window);  // first frame fills the caches
  int n = 0;
  for (auto _ : state) {
    f.step(n++);
    off.draw(f.window, state.range(0) != 0);
  }
}
BENCHMARK(BM_DrawFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// A title screen: one picture over the whole window and six menu labels, one of which moves
// a step; the whole frame (arg 0) or only what changed (arg 1).
void BM_DrawSwingStep(benchmark::State& state) {
  tk::Window window;
  window.Width = 9100, window.Height = 7800;
  tk::PictureBox back("back");
  back.Picture = sprite(820, 660);
  back.Move(0, 0, 9100, 7800);
  window.add(back);
  std::deque<tk::Label> items;
  for (int i = 0; i < 6; ++i) {
    auto& l = items.emplace_back("main_menu", i);
    l.Caption = i ? "Extra Start" : "Start";
    l.BackStyle = tk::Label::Transparent;
    l.font.Size = 12, l.font.Bold = true;
    l.Move(float(6000 + 180 * i), float(4440 + 240 * i), 1815, 375);
    back.add(l);
  }
  tk::sdl::Offscreen off;
  off.draw(window);
  int n = 0;
  for (auto _ : state) {
    items[std::size_t(n % 6)].Left += n % 12 < 6 ? -35.0f : 35.0f;
    ++n;
    off.draw(window, state.range(0) != 0);
  }
}
BENCHMARK(BM_DrawSwingStep)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The same, with a score label whose caption changes every frame.
void BM_DrawFrameNewScore(benchmark::State& state) {
  Field f(60, 64, 30, 30);
  tk::sdl::Offscreen off;
  off.draw(f.window);
  int n = 0;
  for (auto _ : state) {
    f.labels[1].Caption = std::to_string(298740 + 10 * n);
    f.step(n++);
    off.draw(f.window);
  }
}
BENCHMARK(BM_DrawFrameNewScore)->Unit(benchmark::kMicrosecond);

// The check the loop makes before each frame, on a model the game's size (its pools make
// about 1300 controls).
void BM_Signature(benchmark::State& state) {
  Field f(1024 + 64, 64, 100, 60);
  for (auto _ : state) benchmark::DoNotOptimize(tk::sdl::Painter::signature(f.window));
}
BENCHMARK(BM_Signature)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
