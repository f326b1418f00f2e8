// The window's design: every control of every screen with its place, size, caption, colours
// and font, in stacking order (what is added later lies in front).
#include <string>

#include "game/form1.h"
#include "game/texts.h"

namespace {

using tk::Colour;
namespace sys = tk::sys;

// Colours hold red in the lowest byte, then green, then blue: 0xFF0000 is blue, and 0x0080FF is
// full red with half green, an orange.
constexpr Colour Red = 255, Blue = 0xFF0000, White = 0xFFFFFF, Black = 0, Green = 0x00C000,
                 Orange = 0x0080FF;

tk::Font pt(float size, bool bold, bool italic = false, const char* face = "宋体") {
  tk::Font f;
  f.Name = face;
  f.Size = size;
  f.Bold = bold;
  f.Italic = italic;
  return f;
}

// A label as the design tables give it; transparent unless made opaque afterwards.
tk::Label& label(tk::Container& in, tk::Label& l, float left, float top, float width, float height,
                 std::string caption, Colour fore, tk::Font f) {
  l.Move(left, top, width, height);
  l.Caption = std::move(caption);
  l.ForeColor = fore;
  l.font = std::move(f);
  l.BackStyle = tk::Label::Transparent;
  in.add(l);
  return l;
}

// Changes only the background of a label that is already placed, so it can wrap a label() call.
// Where a label overlaps an earlier one, this is what makes it hide the text behind.
tk::Label& opaque(tk::Label& l, Colour back = sys::ButtonFace) {
  l.BackStyle = tk::Label::Opaque;
  l.BackColor = back;
  return l;
}

// Starts as a rectangle; callers that want a circle overwrite Style through the returned
// reference.
tk::Shape& outline(tk::Container& in, tk::Shape& s, float left, float top, float width, float height,
                   Colour border = sys::WindowText) {
  s.Move(left, top, width, height);
  s.Style = tk::Shape::Rectangle;
  s.BorderColor = border;
  in.add(s);
  return s;
}

tk::Image& image(tk::Container& in, tk::Image& im, float left, float top, float width, float height) {
  im.Move(left, top, width, height);
  in.add(im);
  return im;
}

// Adding the box also fixes its depth: among overlapping screens that are visible, the one added
// last is seen. Controls put into a box are placed relative to its corner, not the window's.
tk::PictureBox& screen(tk::Container& in, tk::PictureBox& box, float left, float top, float width,
                       float height, Colour back = sys::ButtonFace, int border = 0) {
  box.Move(left, top, width, height);
  box.BackColor = back;
  box.BorderStyle = border;
  in.add(box);
  return box;
}

template <typename T, std::size_t N>
void nameArray(std::array<T, N>& a, const char* name) {
  // The array members are default-constructed and so lack the names that single controls get in
  // their initialisers. The elements share one name and are told apart by Index, which counts from
  // 0.
  for (std::size_t k = 0; k < N; ++k) {
    a[k].Name = name;
    a[k].Index = int(k);
  }
}

}  // namespace

// The constructor runs this before designPictures, which only fills in pictures. The order of the
// calls below is the stacking order, so moving a line can hide a control or bring it to the front.
void Form1::design() {
  Caption = "Quorvale预览版";
  // The Load event sets the real outer size; the design's own is only a little off from it.
  Width = 9135;
  Height = 7815;
  BackColor = sys::ButtonFace;

  nameArray(manual_menu, "manual_menu");
  nameArray(Label7, "Label7");
  nameArray(i_bomb, "i_bomb");
  nameArray(i_life, "i_life");
  nameArray(rank_shapes, "rank_shapes");
  nameArray(Rank_showdiff, "Rank_showdiff");
  nameArray(rank_text, "rank_text");
  nameArray(main_menu, "main_menu");
  nameArray(sheeps, "sheeps");
  nameArray(star, "star");
  nameArray(grass, "grass");
  nameArray(bigstar, "bigstar");

  // ---- The play field and its surroundings, back to front ----
  for (auto& b : bigstar) image(*this, b, 0, 0, 720, 720);
  // The pool is piled up at 0, 0 and only element 0 gets a place of its own; grass and star below
  // follow the same pattern, but hidden.
  bigstar[0].Move(960, 600);
  for (auto& g : grass) {
    g.Stretch = true;
    g.Visible = false;
    image(*this, g, 0, 0, 225, 405);
  }
  grass[0].Move(720, 3600);
  for (auto& s : star) {
    s.Visible = false;
    image(*this, s, 0, 0, 525, 525);
  }
  star[0].Move(5040, 600);
  outline(*this, dulbobomb, 240, 3000, 255, 255, sys::Window).Style = tk::Shape::Circle;
  dulbobomb.Visible = false;
  outline(*this, gamebox, 120, 135, 6255, 7200);
  gamebox.BackColor = sys::ActiveBorder;  // set, but the transparent back never shows it
  outline(*this, bomb, 360, 2400, 255, 255, Red).Style = tk::Shape::Circle;
  bomb.FillColor = Red;
  bomb.FillStyle = tk::Shape::FillTransparent;
  bomb.Visible = false;
  // Left grows by 180 a sheep while top runs through eight steps of 90 and starts again: sheep 9
  // stands at 600 + 1620 = 2220, 1800 + 90 = 1890.
  for (std::size_t k = 0; k < sheeps.size(); ++k)  // spread out; the Load event hides them
    image(*this, sheeps[k], 600 + 180.0f * float(k), 1800 + 90.0f * float(k % 8), 480, 330);
  // The sprite goes in before player, so the small hit circle lies in front of it when shown.
  playercover.Stretch = true;
  image(*this, playercover, 2640, 5280, 405, 780);
  outline(*this, player, 2800, 5640, 130, 130, sys::ButtonText).Style = tk::Shape::Circle;
  player.FillColor = White;
  player.FillStyle = tk::Shape::FillSolid;
  player.Visible = false;
  label(*this, showfps, 5160, 6720, 1095, 495, "Label1", sys::ButtonText, pt(12, true)).Alignment =
      tk::Label::Center;
  label(*this, Label1, 4680, 6720, 1095, 495, "FPS:", sys::ButtonText, pt(12, false));
  // The filled bar has no border and goes in before totalhpbox, which has the same place and size;
  // the frame is therefore drawn over the bar and stays whole at any bar width.
  outline(*this, nowhpbox, 720, 240, 5295, 135);
  nowhpbox.BorderStyle = 0;
  nowhpbox.FillStyle = tk::Shape::FillSolid;
  nowhpbox.FillColor = 0xC0E0FF;
  outline(*this, totalhpbox, 720, 240, 5295, 135);
  label(*this, showenemyname, 120, 240, 735, 255, "Quenna", sys::ButtonText, pt(9, false, true));
  image(*this, dulbo, 2520, 720, 765, 990);
  label(*this, pause, 240, 6600, 1455, 615, "PAUSE!", sys::Highlight, pt(21.75f, true)).Visible = false;
  label(*this, Enemypoint, 2280, 7080, 975, 255, "| ENEMY |", Red, pt(9, true));
  label(*this, quittip, 240, 6960, 1455, 255, "按下X键以退出", sys::ButtonText, pt(10.5f, false)).Visible =
      false;

  // ---- Screen boxes, back to front; picture boxes always cover the controls above ----
  screen(*this, optionbox, 0, 0, 9015, 7575);
  // The brighter copy goes in first, 30 to the right and below, so that it shows as a shadow
  // behind the darker Label7[2]. Swapping the two lines would turn the effect round.
  label(optionbox, Label7[3], 30, 30, 2805, 810, "Option", Red, pt(36, true, true));
  label(optionbox, Label7[2], 0, 0, 2775, 735, "Option", 0x0000C0, pt(36, true, true));

  screen(*this, Mainbox, 0, 0, 9255, 7575);
  label(Mainbox, Label12, 120, 240, 3975, 735, "Quorvale", 0x004080, pt(36, true, true));
  {
    const char* items[] = {"Start", "Extra Start", "Manual", "Option", "Record", "Exit"};
    const float widths[] = {975, 1815, 1095, 975, 1095, 975};
    // Rows are only 240 apart while some labels are 375 high, so neighbours overlap: entry 1 ends
    // at 5055 and entry 2 begins at 4920. The labels must stay transparent, or a later one would
    // cut into the text above it.
    const float heights[] = {255, 375, 375, 255, 375, 255};
    for (int k = 0; k < 6; ++k)
      label(Mainbox, main_menu[k], 6960, 4440 + 240.0f * float(k), widths[k], heights[k], items[k],
            sys::ButtonText, pt(12, true));
    // The first entry starts out highlighted, as the first rank box does with its red border; both
    // have to agree with a cursor that begins on entry 0.
    main_menu[0].ForeColor = Red;
    main_menu[1].ForeColor = sys::GrayText;
  }

  screen(*this, rankbox, 0, 0, 9015, 7575);
  label(rankbox, Label5, 360, 120, 2640, 435, "Rank Select", Red, pt(21.75f, true)).AutoSize = true;
  {
    // By its declaration in form1.h, rankword() hands these captions to the record line and the
    // score upload, so new wording here would reach further than the screen.
    const char* words[] = {"Easy", "Normal", "Hard", "Lunatic"};
    const Colour colours[] = {Green, sys::Highlight, Orange, Red};
    for (int k = 0; k < 4; ++k) {
      // Boxes are 1335 high and 1680 apart, leaving gaps of 345. The last one starts at 840 + 5040
      // = 5880 and ends at 7215, inside the 7575 of rankbox.
      float row = 1680.0f * float(k);
      outline(rankbox, rank_shapes[k], 1920, 840 + row, 5055, 1335, k == 0 ? Red : sys::WindowText);
      label(rankbox, Rank_showdiff[k], 2160, 960 + row, k == 3 ? 1695 : 1455, 495, words[k], colours[k],
            pt(21.75f, false, true));
      label(rankbox, rank_text[k], 2160, 1560 + row, k == 2 ? 1935 : 1815, 495, texts::ranktext[k],
            sys::ButtonText, pt(12, true));
    }
  }

  screen(*this, Panelbox, 6240, 120, 2655, 7215, sys::ButtonFace, 1);
  label(Panelbox, Label2, 240, 240, 735, 495, "Bomb:", Green, pt(10.5f, true));
  // Icons are 405 wide but 360 apart, so each overlaps the one before by 45; the life icons below
  // overlap by 15.
  for (int k = 0; k < 5; ++k) image(Panelbox, i_bomb[k], 840 + 360.0f * float(k), 120, 405, 405);
  label(Panelbox, Label3, 0, 720, 855, 495, "Player:", Red, pt(10.5f, true));
  for (int k = 0; k < 5; ++k) image(Panelbox, i_life[k], 840 + 360.0f * float(k), 600, 375, 405);
  label(Panelbox, Label8, 120, 1200, 855, 495, "Graze:", Blue, pt(10.5f, true));
  label(Panelbox, showgraze, 840, 1200, 855, 255, "0", Blue, pt(12, true));
  label(Panelbox, Label6, 1200, 1200, 855, 375, "Sheep:", sys::ButtonText, pt(12, true, true));
  label(Panelbox, showsheep, 2040, 1200, 855, 255, "0", sys::ButtonText, pt(12, true, true));
  label(Panelbox, Label4, 0, 1560, 855, 255, "Nextbomb:", sys::ButtonText, this->font);
  outline(Panelbox, bombbar, 840, 1560, 1455, 255);
  // Starts as a sliver 15 wide at the left end of bombbar. Unlike the health bar, the fill goes in
  // after its frame and lies in front of it.
  outline(Panelbox, nowbombbar, 840, 1560, 15, 255);
  nowbombbar.FillStyle = tk::Shape::FillSolid;
  nowbombbar.FillColor = Green;
  label(Panelbox, showdifficult, 0, 2040, 1575, 375, "Label4", sys::ButtonText, pt(12, false, true));

  screen(*this, 挡弹幕用的, 120, 7440, 6135, 135);

  screen(*this, characterbox, 0, 0, 9015, 7575).Visible = false;
  label(characterbox, Label13, 360, 120, 3840, 435, "Character Select", Blue, pt(21.75f, true)).AutoSize =
      true;
  // Frame1 is a container inside characterbox, so characterdetail at 120, 360 is measured from the
  // frame and not from the screen box.
  Frame1.Move(360, 720, 5055, 6495);
  Frame1.Caption = "角色特性";
  Frame1.ForeColor = sys::ButtonText;
  Frame1.font = this->font;
  characterbox.add(Frame1);
  label(Frame1, characterdetail, 120, 360, 4695, 3735, "", sys::ButtonText, pt(15, true, false, "新宋体"));
  label(characterbox, charactertitle, 5880, 840, 2055, 375, texts::title1, 0x404040, pt(12, true));
  label(characterbox, charactername, 5760, 1200, 3735, 735, "Tessaly", Red, pt(24, true, true));
  characterpic.Stretch = true;
  image(characterbox, characterpic, 6480, 2400, 1245, 2460);

  screen(*this, gameoverbox, 0, 0, 8775, 7335);
  label(gameoverbox, Label9, 2760, 2280, 3495, 1335, "满身疮痍!", sys::Highlight, pt(36, true, true));
  // Label9 reaches down to 2280 + 1335 = 3615, past the top of this label at 3240. Being added
  // later and opaque, this one covers that part of the headline's area.
  opaque(label(gameoverbox, Label10, 3720, 3240, 855, 375, "score:", sys::ButtonText, pt(12, true)));
  label(gameoverbox, showscore, 4800, 3240, 855, 375, "0", sys::ButtonText, pt(10.5f, true));
  opaque(label(gameoverbox, Label11, 3720, 3600, 1095, 375, "劫获羊只:", sys::ButtonText, pt(10.5f, true)));
  label(gameoverbox, showsheep_final, 4800, 3600, 855, 375, "0", sys::ButtonText, pt(10.5f, true));
  opaque(label(gameoverbox, Label14, 3120, 3960, 2655, 375, "按ESC键返回！", sys::ButtonText,
               pt(18, true, true)));
  label(gameoverbox, uploadtip, 3600, 4440, 3375, 735, "Lorrin记账中...", Red, pt(12, true));

  screen(*this, Manualbox, 0, 0, 9015, 7575);
  {
    const char* titles[] = {"故事背景", "操作方法", "游戏机制", "操作技巧", "关于"};
    const Colour colours[] = {Blue, sys::WindowText, Black, Black, Black};
    // The step of 480 is less than the height of 615, so these entries overlap too and rely on
    // transparent backs. The first one alone is blue, the colour of the entry shown as chosen at
    // the start.
    for (int k = 0; k < 5; ++k)
      label(Manualbox, manual_menu[k], 120, 1080 + 480.0f * float(k), 1575, 615, titles[k], colours[k],
            pt(15.75f, true));
  }
  label(Manualbox, manual_body, 2280, 1080, 6495, 5775, "body", sys::ButtonText, pt(15, true));
  // The same shadow effect as on the option screen: Label7[0] lies behind, 30 to the right and
  // below Label7[1].
  label(Manualbox, Label7[0], 120, 240, 2775, 735, "Manual", Blue, pt(36, true, true));
  label(Manualbox, Label7[1], 90, 210, 2775, 735, "Manual", sys::Highlight, pt(36, true, true));

  screen(*this, recordbox, 0, 0, 9255, 7575);
  label(recordbox, Label15, 3480, 360, 3615, 615, texts::recordtitle, Orange, pt(21.75f, true, true));
  opaque(label(recordbox, scorelabel, 240, 960, 8655, 6375, "", Orange, pt(12, true)));

  // Added last, so it covers the other screens for as long as it is visible. A screen added after
  // it would show through the splash.
  screen(*this, Splashbox, 0, 0, 9255, 7575, sys::ButtonText);
  // The label's back is set to the box's own colour, so its opaque area does not stand out.
  opaque(label(Splashbox, Label17, 3000, 2760, 2895, 1815, texts::splashnotice, White, pt(12, true)),
         sys::ButtonText);
  label(Splashbox, 传统加载, 6840, 6960, 2175, 615, texts::loading, White, pt(15, true, true));

  // ---- Timers ----
  Timer1.Interval = 10;
  Timer1.Enabled = false;
  // startheld runs only once Timer1_Timer has returned, so a held game start never begins inside
  // the tick that was still finishing the last game. Calling it from within the tick would break
  // that.
  Timer1.onTimer = [this] {
    Timer1_Timer();
    startheld();
  };
  // Off until die() enables it. Six toggles at 70 ms take about 420 ms, and their even number
  // leaves playercover as visible as it was before.
  Timer2.Interval = 70;
  Timer2.Enabled = false;
  Timer2.onTimer = [this] { Timer2_Timer(); };
  // Timer3 and Timer4 get no Enabled value here, so they keep the toolkit's default. The handlers
  // capture this, so the form must stay at one address while the timers can fire.
  Timer3.Interval = 50;
  Timer3.onTimer = [this] { Timer3_Timer(); };
  Timer4.Interval = 800;
  Timer4.onTimer = [this] { Timer4_Timer(); };
  for (tk::Timer* t : {&Timer1, &Timer2, &Timer3, &Timer4}) addTimer(*t);
}

void Form1::designPictures() {
  // Gives one loaded picture to a whole array: the 32 sheep share a single picture object instead
  // of loading the file 32 times.
  auto every = [](auto& images, const tk::PicturePtr& pic) {
    for (tk::Image& im : images) im.setPicture(pic);
  };
  titlepic_ = picture("/picture/title.bmp");
  Mainbox.Picture = titlepic_;
  // One portrait serves both the character screen and the sprite in play. Both images have Stretch
  // set in design(), which fits it to 1245 by 2460 in one and 405 by 780 in the other.
  auto portrait = picture("/picture/tessalyl.bmp");
  characterpic.setPicture(portrait);
  playercover.setPicture(portrait);
  dulbo.setPicture(picture("/picture/quenna.bmp"));
  every(sheeps, picture("/picture/sheepl.bmp"));
  every(star, picture("/picture/star.bmp"));
  every(grass, picture("/picture/grass.bmp"));
  every(bigstar, picture("/picture/bigstar_yellow.bmp"));
  every(i_bomb, picture("/picture/spellcard.bmp"));
  every(i_life, picture("/picture/life.bmp"));
}
