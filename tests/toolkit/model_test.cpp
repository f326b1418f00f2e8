// The toolkit model: stacking, places, tags and hidden controls.
#include <gtest/gtest.h>

#include "toolkit/window.h"

namespace {

std::vector<std::string> names(const std::vector<tk::Control*>& v) {
  std::vector<std::string> out;
  for (auto* c : v) out.push_back(c->Name);
  return out;
}

TEST(Stacking, PictureBoxCoversShapesWhateverTheOrderTheyWereMadeIn) {
  tk::Window w;
  tk::PictureBox box("box");
  tk::Shape before("before"), after("after");
  w.add(before);
  w.add(box);
  w.add(after);  // made after the box, still behind it
  EXPECT_EQ(names(w.drawingOrder()), (std::vector<std::string>{"before", "after", "box"}));
  before.ZOrder(0);
  EXPECT_EQ(names(w.drawingOrder()), (std::vector<std::string>{"after", "before", "box"}));
}

TEST(Stacking, BringingAShapeForwardPutsItOverShapesOnly) {
  tk::Window w;
  tk::Shape a("a"), b("b");
  tk::Label l("l");
  tk::PictureBox p1("p1"), p2("p2");
  w.add(p1);
  w.add(a);
  w.add(p2);
  w.add(l);
  w.add(b);
  a.ZOrder(0);
  EXPECT_EQ(names(w.drawingOrder()), (std::vector<std::string>{"l", "b", "a", "p1", "p2"}));
  p1.ZOrder(0);  // windowed controls keep their own order among themselves
  EXPECT_EQ(names(w.drawingOrder()), (std::vector<std::string>{"l", "b", "a", "p2", "p1"}));
  a.ZOrder(1);
  EXPECT_EQ(names(w.drawingOrder()).front(), "a");
}

TEST(Stacking, RunTimeShapesComeInFrontAndNeedUniqueNames) {
  tk::Window w;
  tk::Label design("design");
  w.add(design);
  auto& s1 = w.addShape("w1");
  auto& s2 = w.addShape("w2");
  EXPECT_EQ(names(w.drawingOrder()), (std::vector<std::string>{"design", "w1", "w2"}));
  EXPECT_EQ(s1.parent(), &w);
  EXPECT_NE(&s1, &s2);
  EXPECT_THROW(w.addShape("w1"), std::invalid_argument);
  EXPECT_THROW(w.addShape("design"), std::invalid_argument);
}

TEST(Control, MoveKeepsFractionsAndHiddenControlsKeepTheirProperties) {
  tk::Shape s("s");
  s.Move(2527.5f, 1240.25f, 220, 220);
  s.Visible = false;
  s.Move(s.Left + 0.5f, s.Top);
  EXPECT_FLOAT_EQ(s.Left, 2528.0f);
  EXPECT_FLOAT_EQ(s.Top, 1240.25f);
  EXPECT_FLOAT_EQ(s.Width, 220.0f);
  EXPECT_FALSE(s.Visible);
}

TEST(Control, TagReadsBackAsANumber) {
  struct Case {
    const char* tag;
    double value;
  } cases[] = {{"-80", -80}, {"1", 1}, {"0", 0}, {"", 0}, {"12.5", 12.5}, {" 7", 7}, {"abc", 0}, {"3x", 3},
               // the fast read of plain decimals and the forgiving one agree
               {"8.000001", 8.000001}, {"-0.75", -0.75}, {"+2.5", 2.5}, {"0x10", 16}};
  for (auto& c : cases) {
    tk::Label l;
    l.Tag = c.tag;
    EXPECT_EQ(l.TagValue(), c.value) << c.tag;
  }
  // One control whose Tag is rewritten directly between reads reads each new text, read
  // once or twice, back to the empty text and to texts it read before.
  tk::Shape s;
  for (int round = 0; round < 2; ++round)
    for (auto& c : cases) {
      s.Tag = c.tag;
      EXPECT_EQ(s.TagValue(), c.value) << c.tag;
      EXPECT_EQ(s.TagValue(), c.value) << c.tag;
    }
  s.Tag = "-0.75";
  EXPECT_EQ(s.TagValue(), -0.75);
  s.Tag[0] = ' ';  // edited in place, same length
  EXPECT_EQ(s.TagValue(), 0.75);
  s.Tag += "5";
  EXPECT_EQ(s.TagValue(), 0.755);
  s.Tag.clear();
  EXPECT_EQ(s.TagValue(), 0);
}

TEST(Image, TakesThePictureSizeUnlessStretched) {
  auto pic = std::make_shared<tk::Picture>();
  pic->width = 27;
  pic->height = 52;
  tk::Image plain, stretched;
  stretched.Stretch = true;
  stretched.Move(0, 0, 405, 780);
  plain.setPicture(pic);
  stretched.setPicture(pic);
  EXPECT_EQ(plain.Width, 405);
  EXPECT_EQ(plain.Height, 780);
  EXPECT_EQ(stretched.Width, 405);
  EXPECT_EQ(stretched.picture().get(), pic.get());  // shared, not copied
}

TEST(Window, ClientAreaIsTheOuterSizeLessTheFrame) {
  tk::Window w;
  w.Width = 9100;
  w.Height = 7800;
  EXPECT_EQ(w.clientWidth(), 9100 - 120);
  EXPECT_EQ(w.clientHeight(), 7335);
}

TEST(Container, ControlsLeaveTheirContainerWhenDestroyedOrMoved) {
  tk::Window w;
  tk::PictureBox box("box");
  w.add(box);
  {
    tk::Label l("l");
    box.add(l);
    EXPECT_EQ(box.children().size(), 1u);
    w.add(l);  // moved to another container
    EXPECT_TRUE(box.children().empty());
    EXPECT_EQ(l.parent(), &w);
  }
  EXPECT_EQ(w.children().size(), 1u);
}

}  // namespace
