// The screen switcher, the splash and the title-menu swing.
#include "tests/game/fixture.h"

namespace {

struct Screens : GameFixture {
  void SetUp() override { start(); }
  std::vector<tk::PictureBox*> boxes() {
    Form1& f = *form;
    return {&f.Splashbox, &f.Mainbox, &f.rankbox, &f.characterbox, &f.Panelbox,
            &f.gameoverbox, &f.Manualbox, &f.optionbox, &f.recordbox};
  }
  // Copies the positions, so a list taken before a tick can be compared with one taken after it.
  std::vector<float> menuLefts() {
    std::vector<float> v;
    for (auto& m : form->main_menu) v.push_back(m.Left);
    return v;
  }
};

TEST_F(Screens, ShowingABoxHidesTheOthersAndRestartsTheSwing) {
  Form1& f = *form;
  // rankbox comes twice running, so showing the box already on screen must reset everything as
  // well.
  for (tk::PictureBox* shown : {&f.Panelbox, &f.rankbox, &f.rankbox, &f.gameoverbox, &f.Mainbox}) {
    // Puts the boxes out of place, so the position checked below must have been set by
    // showactivity.
    for (auto* b : boxes()) b->Move(333, 444);
    f.main_menu[2].Left = 100;
    f.menutick = 7, f.swingtick = 9, f.menudirection = "Right";
    f.showactivity(*shown);
    for (auto* b : boxes()) EXPECT_EQ(b->Visible, b == shown) << b->Name;
    EXPECT_EQ(f.nowactivity, shown->Name);
    if (shown == &f.Panelbox)
      EXPECT_EQ(std::make_pair(shown->Left, shown->Top), std::make_pair(6240.0f, 120.0f));
    else
      EXPECT_EQ(std::make_pair(shown->Left, shown->Top), std::make_pair(0.0f, 0.0f));
    EXPECT_EQ(menuLefts(), std::vector<float>(6, 6960));
    EXPECT_EQ(f.menutick, 0);
    EXPECT_EQ(f.swingtick, 0);
    EXPECT_EQ(f.menudirection, "Left");
  }
}

TEST_F(Screens, SplashShowsTheTitleOnTheFourthTick) {
  Form1& f = *form;
  EXPECT_EQ(f.nowactivity, "");
  EXPECT_TRUE(f.Splashbox.Visible);
  loop->advance(800 * 3);
  EXPECT_EQ(f.传统加载.Caption, "正在加载中...");
  EXPECT_EQ(f.nowactivity, "");
  EXPECT_TRUE(f.Splashbox.Visible);
  loop->advance(800);
  EXPECT_EQ(f.nowactivity, "Mainbox");
  EXPECT_TRUE(f.Mainbox.Visible);
  EXPECT_FALSE(f.Splashbox.Visible);
  EXPECT_FALSE(f.Timer4.Enabled);
  EXPECT_EQ(f.loadtick, 4);
  // Five more intervals leave loadtick at 4, since the splash's timer is off.
  loop->advance(800 * 5);
  EXPECT_EQ(f.loadtick, 4);
}

TEST_F(Screens, TitleMenuSwing) {
  Form1& f = *form;
  f.showactivity(f.Mainbox);
  // Entry 0 holds the start, which lets the loops below take the step of tick t as at[t] minus
  // at[t - 1].
  std::vector<std::vector<float>> at{menuLefts()};  // at[t]: after tick t
  for (int t = 1; t <= 83 + 2 * 82; ++t) {
    f.Timer3_Timer();
    at.push_back(menuLefts());
  }
  for (int k = 0; k < 6; ++k) {
    SCOPED_TRACE(k);
    for (int t = 1; t <= 40; ++t)  // item k sets off on tick 5k + 1
      EXPECT_EQ(at[t][k], at[t - 1][k] - (t >= 5 * k + 1 ? 35 : 0)) << t;
    // Item 0 makes 40 steps of 35, from 6960 to 5560. Each later item starts five ticks later and
    // so falls 5 * 35 = 175 short: item 5 makes 15 steps and stands at 6435.
    EXPECT_EQ(at[40][k], 5560 + 175 * k);
    EXPECT_EQ(at[41][k], at[40][k]);
    for (int t = 42; t <= 81; ++t) EXPECT_EQ(at[t][k], at[t - 1][k] + 35) << t;
    // All items go right by the full 1400, so the stagger gained on the way out stays: item 5 ends
    // at 7835, not at 6960.
    EXPECT_EQ(at[81][k], 6960 + 175 * k);
    EXPECT_EQ(at[82][k], at[81][k]);
    // From tick 83 every item swings together: 40 left, one still, 40 right, one still.
    EXPECT_EQ(at[122][k], 5560 + 175 * k);
    EXPECT_EQ(at[123][k], at[122][k]);
    EXPECT_EQ(at[163][k], 6960 + 175 * k);
    EXPECT_EQ(at[164][k], at[163][k]);
    // A full swing is 40 + 1 + 40 + 1 = 82 ticks, so each step must equal the one 82 ticks before;
    // tick 165 repeats tick 83.
    for (int t = 165; t <= 83 + 2 * 82; ++t)
      EXPECT_EQ(at[t][k] - at[t - 1][k], at[t - 82][k] - at[t - 83][k]) << t;
  }
}

// Counting on behind another screen does not shift the title's swing, because showactivity sets
// both counters back to 0 when the title is shown.
TEST_F(Screens, SwingWaitsForTheTitleScreenButCountsAllTheTime) {
  Form1& f = *form;
  f.showactivity(f.rankbox);
  for (int t = 0; t < 10; ++t) f.Timer3_Timer();
  EXPECT_EQ(menuLefts(), std::vector<float>(6, 6960));
  EXPECT_EQ(f.menutick, 10);
  EXPECT_EQ(f.swingtick, 10);
}

}  // namespace
