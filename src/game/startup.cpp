// The Load event: everything the game builds once, in order, before the window is first seen.
#include "game/form1.h"
#include "game/texts.h"

void Form1::Load() {
  startupchecks();
  // The design's pictures are listed resources too: none is read before the checks passed,
  // so a changed one, or one reached through a link, is refused as a changed resource.
  designPictures();
  xmlhttp = services_.http;
  readplayername();
  for (auto& b : bigstar) b.Visible = false;
  rankbox.Picture = titlepic_;
  Manualbox.Picture = titlepic_;
  optionbox.Picture = titlepic_;
  openmusic();
  for (auto& s : sheeps) s.Visible = false;
  menudirection = "Left";
  Height = 7800;
  Width = 9100;
  buildmanual();
  loadpictures();
  fillcharacters();
  characterindex = 1;
  services_.random->seedFromClock();
  makeenemypool();
  makeplayerpool();
  namecharacters();
}

void Form1::buildmanual() {
  auto pages = texts::manualpages();
  manual_body.Caption = pages[0];
  for (std::size_t k = 0; k < pages.size(); ++k) manualtext[k] = pages[k];
}

void Form1::loadpictures() {
  const std::pair<tk::PicturePtr*, const char*> table[] = {
      {&character1pic[1], "/picture/tessalyl.bmp"},      {&character1pic[2], "/picture/tessaly.bmp"},
      {&character1pic[3], "/picture/tessalyr.bmp"},      {&character2pic[1], "/picture/vorlanel.bmp"},
      {&character2pic[2], "/picture/vorlane.bmp"},       {&character2pic[3], "/picture/vorlaner.bmp"},
      {&sheeppics[1], "/picture/sheepl.bmp"},            {&sheeppics[2], "/picture/sheepr.bmp"},
      {&enemypics[1], "/picture/quenna.bmp"},            {&enemypics[2], "/picture/quenna_in_shock.bmp"},
      {&bigstarpics[1], "/picture/bigstar_yellow.bmp"},  {&bigstarpics[2], "/picture/bigstar_red.bmp"},
      {&bigstarpics[3], "/picture/bigstar_green.bmp"},
  };
  for (auto [field, file] : table) *field = picture(file);
}

void Form1::fillcharacters() {
  character1.detail(texts::lines({"     射击速度:★★★★", "  高速移动速度:★★★", "  低速移动速度:★★★",
                                  "      弹幕伤害:★★", "        判定点:小"}));
  character2.detail(texts::lines({"     射击速度:★★", "  高速移动速度:★★★★", "  低速移动速度:★★",
                                  "      弹幕伤害:★★★★★", "        判定点:大"}));
  character2.color(65535);
  character1.color(255);
  character1.title(texts::title1);
  character2.title(texts::title2);
}

void Form1::namecharacters() {
  // startspell and runspell pass these exact spellings to playing(), so keep them in step.
  character1.name("Tessaly");
  character2.name("Vorlane");
}
