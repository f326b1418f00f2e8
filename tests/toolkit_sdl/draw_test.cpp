// Drawing tests: the model rendered offscreen and its pixels read back.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <unistd.h>

#include "toolkit/sdl/capture.h"
#include "toolkit/sdl/painter.h"

namespace {

using tk::rgb;
constexpr tk::Colour Back = rgb(10, 20, 200);
constexpr tk::Colour Red = rgb(255, 0, 0);
constexpr tk::Colour White = rgb(255, 255, 255);

float px(int pixels) { return float(pixels) * tk::TwipsPerPixel; }

// A window whose client area is w x h pixels, filled with a colour no control uses.
struct Scene : ::testing::Test {
  tk::Window window;
  void SetUp() override { size(240, 180); }
  void size(int w, int h) {
    window.Width = px(w) + 2 * tk::Window::BorderTwips;
    window.Height = px(h) + tk::Window::CaptionTwips + 2 * tk::Window::BorderTwips;
    window.BackColor = Back;
  }
  tk::sdl::FrameImage frame() { return tk::sdl::renderFrame(window); }
  // The pixels unlike the background, split by whether they lie inside the rectangle.
  static std::pair<int, int> ink(const tk::sdl::FrameImage& f, int x, int y, int w, int h, tk::Colour bg) {
    int in = 0, out = 0;
    for (int j = 0; j < f.height; ++j)
      for (int i = 0; i < f.width; ++i)
        if (f.at(i, j) != bg) (i >= x && i < x + w && j >= y && j < y + h ? in : out)++;
    return {in, out};
  }
  // Runs of rows that hold ink inside a rectangle: the lines of a text.
  static int bands(const tk::sdl::FrameImage& f, int x0, int y0, int x1, int y1, tk::Colour bg) {
    int n = 0;
    bool prev = false;
    for (int j = y0; j < y1; ++j) {
      bool any = false;
      for (int i = x0; i < x1 && !any; ++i) any = f.at(i, j) != bg;
      if (any && !prev) ++n;
      prev = any;
    }
    return n;
  }
};

// A filled rectangle in pixels.
void solid(tk::Shape& s, tk::Colour c, int x, int y, int w, int h, int border = 1) {
  s.FillStyle = tk::Shape::FillSolid;
  s.FillColor = c;
  s.BorderStyle = border;
  s.Move(px(x), px(y), px(w), px(h));
}

tk::PicturePtr picture(int w, int h, std::function<std::uint32_t(int, int)> argb) {
  auto p = std::make_shared<tk::Picture>();
  p->width = w, p->height = h, p->path = "test";
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) p->pixels.push_back(argb(x, y));
  return p;
}

TEST_F(Scene, WindowIsItsClientSizeInItsBackColour) {
  auto f = frame();
  EXPECT_EQ(f.width, 240);
  EXPECT_EQ(f.height, 180);
  EXPECT_EQ(f.at(0, 0), Back);
  EXPECT_EQ(f.at(239, 179), Back);
}

TEST_F(Scene, FilledCircleIsTheLargestCircleCentredInItsBox) {
  tk::Shape c("c");
  c.Style = tk::Shape::Circle;
  c.FillStyle = tk::Shape::FillSolid;
  c.FillColor = Red;
  c.BorderColor = White;
  c.Move(px(20), px(20), px(100), px(60));
  window.add(c);
  auto f = frame();
  EXPECT_EQ(f.at(70, 50), Red);   // centre
  EXPECT_EQ(f.at(20, 20), Back);  // the box's corner
  EXPECT_EQ(f.at(30, 50), Back);  // inside the box, left of the circle: not an ellipse
  EXPECT_EQ(f.at(39, 50), Back);  // the circle is 60 wide, centred: x 40..99
  EXPECT_EQ(f.at(40, 50), White);  // its border
  EXPECT_EQ(f.at(41, 50), Red);
  EXPECT_EQ(f.at(99, 50), White);
  EXPECT_EQ(f.at(70, 20), White);
  auto [in, out] = ink(f, 40, 20, 60, 60, Back);
  EXPECT_GT(in, 2700);  // about pi * 30^2
  EXPECT_EQ(out, 0);
}

TEST_F(Scene, ShapeFillBorderAndBackStyles) {
  struct Case {
    const char* what;
    int style, fill, border, back;
    tk::Colour corner, centre;
  } cases[] = {
      {"outline only", tk::Shape::Rectangle, tk::Shape::FillTransparent, 1, tk::Shape::Transparent, White, Back},
      {"solid, no border", tk::Shape::Rectangle, tk::Shape::FillSolid, 0, tk::Shape::Transparent, Red, Red},
      // The back fills the figure, not its box: the box's corner stays the window's.
      {"opaque back inside a hollow circle", tk::Shape::Circle, tk::Shape::FillTransparent, 1, tk::Shape::Opaque,
       Back, rgb(0, 200, 0)},
      {"solid fill over an opaque back", tk::Shape::Circle, tk::Shape::FillSolid, 1, tk::Shape::Opaque, Back, Red},
      {"nothing at all", tk::Shape::Circle, tk::Shape::FillTransparent, 0, tk::Shape::Transparent, Back, Back},
  };
  for (const Case& k : cases) {
    tk::Shape s("s");
    s.Style = k.style, s.FillStyle = k.fill, s.BorderStyle = k.border, s.BackStyle = k.back;
    s.FillColor = Red, s.BorderColor = White, s.BackColor = rgb(0, 200, 0);
    s.Move(px(10), px(10), px(40), px(40));
    window.add(s);
    auto f = frame();
    EXPECT_EQ(f.at(10, 10), k.corner) << k.what;
    EXPECT_EQ(f.at(30, 30), k.centre) << k.what;
  }
}

TEST_F(Scene, ChineseBoldLabelDrawsInsideItsRectangleOnly) {
  window.BackColor = White;
  tk::Label l("l");
  l.Caption = "传统加载中文字样";  // wider than the label: the rest is clipped
  l.BackStyle = tk::Label::Transparent;
  l.ForeColor = rgb(0, 0, 0);
  l.font.Size = 15;
  l.font.Bold = true;
  l.Move(px(30), px(40), px(100), px(24));
  window.add(l);
  auto f = frame();
  auto [in, out] = ink(f, 30, 40, 100, 24, White);
  EXPECT_GT(in, 300);  // strokes of several Han characters at 20 px
  EXPECT_EQ(out, 0);
}

TEST_F(Scene, LongChineseCaptionWrapsWithinItsWidth) {
  size(300, 300);
  tk::Label l("l");
  l.Caption = "这是一个很长的中文说明文字，它必须在标签的宽度之内折成好几行才能显示完整";
  l.BackStyle = tk::Label::Transparent;
  l.ForeColor = rgb(0, 0, 0);
  l.font.Size = 12;  // 16 px: six characters to a 100 px line
  l.Move(px(20), px(20), px(100), px(260));
  window.add(l);
  auto f = frame();
  auto [in, out] = ink(f, 20, 20, 100, 260, Back);
  EXPECT_EQ(out, 0);
  EXPECT_GE(bands(f, 20, 20, 120, 280, Back), 5);
}

// A record list of any length: only what the box can show is drawn, and it looks the same.
TEST_F(Scene, HugeCaptionDrawsAsItsVisibleLines) {
  size(300, 200);
  auto draw = [&](const std::string& caption) {
    tk::Window w;
    w.Width = window.Width, w.Height = window.Height, w.BackColor = Back;
    tk::Label l("l");
    l.Caption = caption;
    l.BackStyle = tk::Label::Transparent;
    l.ForeColor = rgb(0, 0, 0);
    l.font.Size = 12;
    l.Move(px(10), px(10), px(280), px(150));
    w.add(l);
    return tk::sdl::renderFrame(w);
  };
  std::string few, many;
  for (int k = 0; k < 20; ++k) few += "5000          玩家" + std::to_string(k) + "\r\n";
  many = few;
  for (int k = 0; k < 200000; ++k) many += "3900          tester        Vorlane       Lunatic       \r\n";
  auto a = draw(few), b = draw(many);
  ASSERT_EQ(a.pixels.size(), b.pixels.size());
  EXPECT_TRUE(a.pixels == b.pixels);
  // One line of a megabyte wraps into far more rows than the box holds.
  auto c = draw(std::string(1 << 20, 'x'));
  EXPECT_EQ(ink(c, 10, 10, 280, 150, Back).second, 0);
}

TEST_F(Scene, CrLfBreaksALineAndCentredTextIsCentred) {
  tk::Label l("l");
  l.Caption = "START\r\nEXIT";
  l.Alignment = tk::Label::Center;
  l.BackStyle = tk::Label::Opaque;
  l.BackColor = White;
  l.ForeColor = rgb(0, 0, 0);
  l.font.Size = 12;
  l.Move(px(40), px(40), px(160), px(80));
  window.add(l);
  auto f = frame();
  EXPECT_EQ(f.at(41, 119), White);  // the opaque back fills the whole label
  EXPECT_EQ(bands(f, 40, 40, 200, 120, White), 2);
  int left = 200, right = 40;
  for (int j = 40; j < 120; ++j)
    for (int i = 40; i < 200; ++i)
      if (f.at(i, j) != White) left = std::min(left, i), right = std::max(right, i);
  EXPECT_NEAR((left + right) / 2.0, 120.0, 3.0);
}

TEST_F(Scene, SelfSizingLabelTakesTheSizeOfItsText) {
  size(400, 180);
  tk::Label l("l");
  l.Caption = "Character Select";
  l.AutoSize = true;
  l.BackStyle = tk::Label::Opaque;
  l.BackColor = White;
  l.font.Size = 21.75f;
  l.Move(px(10), px(10), px(5), px(5));
  window.add(l);
  auto f = frame();
  int w = tk::sdl::toPixels(l.Width), h = tk::sdl::toPixels(l.Height);
  EXPECT_GT(w, 150);
  EXPECT_GE(h, 29);
  EXPECT_LT(h, 45);
  EXPECT_EQ(f.at(10 + w - 1, 10 + h - 1), White);
  EXPECT_EQ(f.at(10 + w, 10), Back);
}

TEST_F(Scene, StretchedImageFillsItsControl) {
  tk::Image im("im");
  im.Stretch = true;
  im.setPicture(picture(2, 2, [](int x, int y) { return x == y ? 0xFFFF0000u : 0xFF00FF00u; }));
  im.Move(px(50), px(30), px(40), px(60));
  window.add(im);
  auto f = frame();
  EXPECT_EQ(f.at(50, 30), Red);
  EXPECT_EQ(f.at(89, 89), Red);
  EXPECT_EQ(f.at(89, 30), rgb(0, 255, 0));
  EXPECT_EQ(f.at(50, 89), rgb(0, 255, 0));
  auto [in, out] = ink(f, 50, 30, 40, 60, Back);
  EXPECT_EQ(in, 40 * 60);
  EXPECT_EQ(out, 0);
}

TEST_F(Scene, UnstretchedImageShowsThePictureAtItsOwnSize) {
  tk::Image im("im");
  im.setPicture(picture(7, 5, [](int, int) { return 0xFFFF0000u; }));
  im.Move(px(3), px(4));
  window.add(im);
  auto f = frame();
  auto [in, out] = ink(f, 3, 4, 7, 5, Back);
  EXPECT_EQ(in, 35);
  EXPECT_EQ(out, 0);
}

TEST_F(Scene, PictureBoxCoversShapesAndHoldsItsChildren) {
  tk::Shape under("under");
  solid(under, Red, 0, 0, 240, 180);
  tk::PictureBox box("box");
  box.BackColor = White;
  box.BorderStyle = 1;
  box.Picture = picture(10, 10, [](int, int) { return 0xFF00FF00u; });
  box.Move(px(100), px(50), px(60), px(40));
  tk::Shape child("child");
  solid(child, rgb(0, 0, 0), 50, 30, 40, 40, 0);  // runs past the box's edge
  window.add(box);
  window.add(under);  // made after the box, still drawn behind it
  box.add(child);
  auto f = frame();
  EXPECT_EQ(f.at(5, 5), Red);
  EXPECT_EQ(f.at(100, 50), rgb(0, 0, 0));      // the border
  EXPECT_EQ(f.at(101, 51), rgb(0, 255, 0));    // the picture, from inside the border
  EXPECT_EQ(f.at(111, 51), White);             // past the picture: the back colour
  EXPECT_EQ(f.at(151, 81), rgb(0, 0, 0));      // the child, placed inside the border
  EXPECT_EQ(f.at(158, 88), rgb(0, 0, 0));
  EXPECT_EQ(f.at(159, 89), rgb(0, 0, 0));      // the box's own border
  EXPECT_EQ(f.at(160, 85), Red);               // the child is clipped to the box

  box.Move(px(0), px(0));  // the child moves with its box
  f = frame();
  EXPECT_EQ(f.at(51, 31), rgb(0, 0, 0));
  EXPECT_EQ(f.at(151, 81), Red);

  box.Visible = false;  // and hides with it
  child.Visible = true;
  f = frame();
  EXPECT_EQ(f.at(51, 31), Red);
}

TEST_F(Scene, FrameShowsItsCaptionAndPlacesChildrenInsideIt) {
  window.BackColor = White;
  tk::Frame fr("fr");
  fr.Caption = "角色特性";
  fr.BackColor = rgb(240, 240, 240);
  fr.Move(px(20), px(20), px(150), px(120));
  tk::Label l("l");
  l.BackColor = Red;
  l.Move(px(8), px(24), px(300), px(20));  // wider than the frame
  window.add(fr);
  fr.add(l);
  auto f = frame();
  EXPECT_EQ(f.at(40, 50), Red);
  EXPECT_EQ(f.at(169, 50), Red);
  EXPECT_EQ(f.at(170, 50), White);
  auto [in, out] = ink(f, 20, 20, 150, 120, White);
  EXPECT_EQ(out, 0);
  int caption = 0;  // dark strokes of the caption in the top rows
  for (int j = 20; j < 40; ++j)
    for (int i = 28; i < 100; ++i) caption += tk::red(f.at(i, j)) < 128;
  EXPECT_GT(caption, 40);
}

// Drawing only what changed, over the last frame, gives the frame a whole redraw gives: moved,
// recoloured, shown, hidden, reordered and self-sizing controls, inside and outside boxes.
TEST_F(Scene, DrawingOnlyWhatChangedMatchesAWholeFrame) {
  size(300, 200);
  tk::PictureBox back("back");  // a picture over the whole window, like a title screen
  back.Picture = picture(300, 200, [](int x, int y) { return 0xFF000000u | std::uint32_t(x * 0x010203 + y * 0x030100); });
  back.Move(0, 0, px(300), px(200));
  tk::Label item("item"), grows("grows"), outside("outside");
  item.Caption = "Start";
  item.BackStyle = tk::Label::Transparent;
  item.ForeColor = White;
  item.Move(px(200), px(120), px(80), px(25));
  grows.Caption = "1";
  grows.AutoSize = true;
  grows.BackStyle = tk::Label::Opaque;
  grows.BackColor = Red;
  grows.Move(px(10), px(10), px(5), px(5));
  outside.Caption = "clipped";
  outside.BackColor = White;
  outside.Move(px(280), px(180), px(100), px(40));  // runs past the box
  tk::Shape ball("ball"), block("block");
  ball.Style = tk::Shape::Circle;
  solid(ball, rgb(0, 200, 0), 50, 50, 30, 30);
  solid(block, rgb(0, 0, 0), 40, 60, 30, 30);
  tk::Frame fr("fr");
  fr.Caption = "框";
  fr.BackColor = rgb(240, 240, 240);
  fr.Move(px(120), px(20), px(60), px(50));
  tk::Label inFrame("inFrame");
  inFrame.BackColor = rgb(0, 0, 255);
  inFrame.Move(px(5), px(20), px(20), px(10));
  window.add(back);
  back.add(item);
  back.add(grows);
  back.add(outside);
  back.add(ball);
  back.add(block);
  back.add(fr);
  fr.add(inFrame);

  tk::sdl::Offscreen screen;
  screen.draw(window);
  const std::pair<const char*, std::function<void()>> steps[] = {
      {"nothing", [] {}},
      {"a swing step", [&] { item.Left -= 35; }},
      {"another", [&] { item.Left -= 35; }},
      {"a caption that grows its label", [&] { grows.Caption = "12345678"; }},
      {"and shrinks it", [&] { grows.Caption = "1"; }},
      {"a shape hidden", [&] { ball.Visible = false; }},
      {"and shown elsewhere", [&] { ball.Visible = true, ball.Move(px(60), px(55)); }},
      {"brought to the front", [&] { block.ZOrder(0); }},
      {"recoloured", [&] { block.FillColor = Red; }},
      {"a child of a frame moved", [&] { inFrame.Left += px(7); }},
      {"the frame moved", [&] { fr.Move(px(150), px(90)); }},
      {"two far apart at once", [&] { item.Top = px(20), grows.Left = px(200); }},
      {"a clipped label moved", [&] { outside.Left = px(250); }},
      {"the box hidden", [&] { back.Visible = false; }},
      {"and shown", [&] { back.Visible = true; }},
      {"the window's colour", [&] { window.BackColor = White, back.Visible = false; }},
  };
  for (auto& [what, change] : steps) {
    change();
    screen.draw(window, true);
    auto partial = screen.image();
    auto whole = frame();
    ASSERT_EQ(partial.pixels.size(), whole.pixels.size());
    int differ = 0;
    for (std::size_t i = 0; i < whole.pixels.size(); ++i) differ += partial.pixels[i] != whole.pixels[i];
    EXPECT_EQ(differ, 0) << what;
  }
}

TEST_F(Scene, HiddenControlsAreNotDrawn) {
  tk::Shape s("s");
  solid(s, Red, 10, 10, 20, 20);
  s.Visible = false;
  window.add(s);
  EXPECT_EQ(ink(frame(), 0, 0, 0, 0, Back).second, 0);
}

TEST_F(Scene, WhatACoveringBoxHidesIsNotRendered) {
  tk::Label under("under");
  under.Caption = "下面的字";
  under.font.Size = 30;
  under.Move(px(0), px(0), px(240), px(180));
  tk::PictureBox cover("cover");
  cover.BackColor = White;
  tk::Label on("on");
  on.Caption = "上面";
  on.BackStyle = tk::Label::Transparent;
  on.Move(px(10), px(10), px(100), px(30));
  window.add(under);
  window.add(cover);
  cover.add(on);
  // The cover exactly the client area, then a pixel short of it.
  for (int width : {240, 239}) {
    const bool seen = width < 240;
    cover.Move(0, 0, px(width), px(180));
    tk::sdl::Fonts fonts;
    tk::sdl::Offscreen off(fonts);
    off.draw(window);
    EXPECT_EQ(fonts.opened(), seen ? 2u : 1u) << width << ": a font opened for a text unseen";
    EXPECT_EQ(off.cachedTexts(), seen ? 2u : 1u) << width;
    EXPECT_GT(ink(off.image(), 10, 10, 100, 30, White).first, 0) << width << ": the text on the cover";
    under.Caption += "!";  // a frame of changes only
    off.draw(window, true);
    EXPECT_EQ(off.cachedTexts(), seen ? 3u : 1u) << width;
  }
}

TEST(Signature, FollowsWhatIsVisibleAndOnlyThat) {
  tk::Window w;
  tk::Shape a("a"), b("b");
  tk::PictureBox box("box");
  tk::Label inside("inside");
  w.add(a);
  w.add(b);
  w.add(box);
  box.add(inside);
  auto sig = [&] { return tk::sdl::Painter::signature(w); };
  auto s0 = sig();
  EXPECT_EQ(sig(), s0);
  a.Left += 0.5f;  // a fraction of a twip still counts
  auto s1 = sig();
  EXPECT_NE(s1, s0);
  a.ZOrder(0);
  auto s2 = sig();
  EXPECT_NE(s2, s1);
  inside.Caption = "x";
  auto s3 = sig();
  EXPECT_NE(s3, s2);
  box.Visible = false;
  auto s4 = sig();
  EXPECT_NE(s4, s3);
  inside.Caption = "y";  // inside a hidden box: the frame is the same
  EXPECT_EQ(sig(), s4);
  b.Visible = false;
  auto s5 = sig();
  b.FillColor = Red;
  EXPECT_EQ(sig(), s5);
}

TEST_F(Scene, TextCacheStaysBoundedWhileCaptionsChange) {
  tk::Label l("l");
  l.Move(px(0), px(0), px(100), px(20));
  window.add(l);
  tk::sdl::Offscreen off;
  for (int i = 0; i < 3000; ++i) {
    l.Caption = std::to_string(i);
    off.draw(window);
  }
  EXPECT_LE(off.cachedTexts(), 200u);
  std::size_t before = off.cachedTexts();
  off.draw(window);  // the same frame again renders no new text
  EXPECT_EQ(off.cachedTexts(), before);
  EXPECT_EQ(off.image().at(0, 0), tk::sys::ButtonFace);
}

// A figure of a new size every frame, as a spell card's circle grows: the sizes no longer drawn
// are let go, by age over many frames and past the budget within a few; a size let go draws
// as before when it comes back.
TEST_F(Scene, FigureCacheLetsGoOfSizesNoLongerDrawn) {
  struct Case {
    const char* what;
    int style, first, step, frames;
  };
  const Case cases[] = {
      {"a thin oval a pixel wider each frame", tk::Shape::Oval, 1, 1, 600},  // small: only age bounds it
      {"a circle growing as the card's", tk::Shape::Circle, 17, 16, 50},     // 45 MB if all were kept
  };
  for (const Case& c : cases) {
    tk::Shape s("s");
    s.Style = c.style;
    s.BorderColor = Red;  // an outline, as the card's circle
    window.add(s);
    auto place = [&](int k) {  // the figure's bytes
      int w = c.first + c.step * k, h = c.style == tk::Shape::Oval ? 3 : w;
      s.Move(px(0), px(0), px(w), px(h));
      return 4 * std::size_t(w) * std::size_t(h);
    };
    tk::sdl::Offscreen off;
    std::size_t most = 0, mostBesideNow = 0;  // entries, and bytes beside the frame's own figure
    for (int k = 0; k < c.frames; ++k) {
      const std::size_t now = place(k);
      off.draw(window, true);
      most = std::max(most, off.cachedFigures());
      mostBesideNow = std::max(mostBesideNow, off.figureBytes() - std::min(off.figureBytes(), now));
    }
    EXPECT_LE(most, 200u) << c.what;
    EXPECT_LE(mostBesideNow, tk::sdl::Painter::FigureLimits.bytes) << c.what;
    for (int k : {0, c.frames / 2}) {
      place(k);
      off.draw(window, true);
      EXPECT_TRUE(off.image().pixels == frame().pixels) << c.what << ", size " << k << " again";
    }
  }
}

TEST_F(Scene, FramesSaveAsBmpAndPng) {
  tk::Shape s("s");
  solid(s, Red, 0, 0, 3, 2, 0);
  window.add(s);
  auto dir = std::filesystem::temp_directory_path() / ("qv_capture_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  auto bmp = (dir / "f.bmp").string(), png = (dir / "f.png").string();
  tk::sdl::captureFrame(window, bmp);
  auto pic = tk::loadPicture(dir.string(), bmp);  // read back by the toolkit's own loader
  EXPECT_EQ(pic->width, 240);
  EXPECT_EQ(pic->height, 180);
  EXPECT_EQ(pic->pixels[0] & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(pic->pixels[3] & 0xFFFFFF, 0x0A14C8u);  // Back as 0xRRGGBB
  tk::sdl::captureFrame(window, png);
  if (std::system("command -v convert >/dev/null 2>&1") == 0) {
    auto out = (dir / "p.txt").string();
    std::string cmd = "convert " + png + " -format '%[pixel:p{0,0}] %[pixel:p{3,0}] %w %h' info: >" + out;
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    std::ifstream in(out);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(text, "srgb(255,0,0) srgb(10,20,200) 240 180");
  }
  EXPECT_THROW(tk::sdl::captureFrame(window, (dir / "no" / "such" / "f.png").string()), tk::sdl::CaptureError);
  std::filesystem::remove_all(dir);
}

}  // namespace
