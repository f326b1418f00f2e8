// The keys of the menus: title, rank, character, manual, option, record and game over.
#include <array>
#include <charconv>
#include <cstdint>
#include <string>

#include "game/form1.h"
#include "toolkit/app.h"
#include "toolkit/keys.h"

namespace {

constexpr tk::Colour Black = 0, Red = 255, Blue = 0xFF0000;
constexpr std::int64_t ExtraStart = 1, LastItem = 5, LastRank = 3, LastPage = 4;

// Only the frame of rank `at` is red.
void markframe(std::array<tk::Shape, 4>& frames, std::int64_t at) {
  for (std::int64_t k = 0; k <= LastRank; ++k) frames[std::size_t(k)].BorderColor = k == at ? Red : Black;
}

// Only title item `at` is red; "Extra Start" keeps its grey.
void markitem(std::array<tk::Label, 6>& items, std::int64_t at) {
  for (std::int64_t k = 0; k <= LastItem; ++k)
    if (k != ExtraStart) items[std::size_t(k)].ForeColor = k == at ? Red : Black;
}

}  // namespace

// A colour kept as text, read as its leading digits.
tk::Colour Form1::colournumber(const std::string& text) {
  std::uint32_t value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

// The game-over sequence puts the cursor back on its first entry when its wait ends, while
// the player may already be on a menu: the highlight of every screen that shares the cursor
// follows, so the two never disagree.
void Form1::resetcursor() {
  menuindex = 0;
  markitem(main_menu, 0);
  if (nowactivity == "Manualbox") {
    for (auto& title : manual_menu) title.ForeColor = Black;
    manual_menu[0].ForeColor = Blue;
    manual_body.Caption = manualtext[0];
  }
}

void Form1::menukeydown(int Keycode, int) {
  // Qualified: the window's own Left and Top would hide the key codes.
  namespace vk = tk::vk;
  if (nowactivity == "Mainbox") {
    // The cursor never rests on "Extra Start". Every other item is uncoloured before the new
    // one is marked, so the highlight always follows the cursor.
    if (Keycode == vk::Up && menuindex > 0) {
      menuindex = menuindex - 1;
      if (menuindex == ExtraStart) menuindex = menuindex - 1;
      markitem(main_menu, menuindex);
    } else if (Keycode == vk::Down && menuindex < LastItem) {
      menuindex = menuindex + 1;
      if (menuindex == ExtraStart) menuindex = menuindex + 1;
      markitem(main_menu, menuindex);
    } else if (Keycode == vk::Z) {
      switch (menuindex) {
        case 0:
          // On "Easy": after an Esc during a game-over's upload wait the frames may still
          // mark the rank of the game just played.
          markframe(rank_shapes, 0);
          showactivity(rankbox);
          break;
        case 2:
          main_menu[2].ForeColor = Black;
          main_menu[0].ForeColor = Red;
          menuindex = 0;
          // Every visit opens on the first page.
          for (auto& title : manual_menu) title.ForeColor = Black;
          manual_menu[0].ForeColor = Blue;
          manual_body.Caption = manualtext[0];
          showactivity(Manualbox);
          break;
        case 3:
        case 4:
          showactivity(menuindex == 3 ? optionbox : recordbox);
          main_menu[menuindex].ForeColor = Black;
          main_menu[0].ForeColor = Red;
          menuindex = 0;
          break;
        case 5:
          // At once: no closing steps of the window run.
          stoptitlemusic();
          tk::endNow(0);
      }
    }
  } else if (nowactivity == "rankbox") {
    if (Keycode == vk::Up && menuindex > 0) {
      rank_shapes[menuindex].BorderColor = Black;
      menuindex = menuindex - 1;
      rank_shapes[menuindex].BorderColor = Red;
    } else if (Keycode == vk::Down && menuindex < LastRank) {
      rank_shapes[menuindex].BorderColor = Black;
      menuindex = menuindex + 1;
      rank_shapes[menuindex].BorderColor = Red;
    } else if (Keycode == vk::Z) {
      difficult = menuindex;
      nowcharacter = &character1;
      characterindex = 1;
      characterpic.setPicture(character1pic[1]);
      showcharacter();
      showactivity(characterbox);
    } else if (Keycode == vk::X) {
      menuindex = 0;
      markframe(rank_shapes, 0);
      showactivity(Mainbox);
    }
  } else if (nowactivity == "characterbox") {
    if (Keycode == vk::Left || Keycode == vk::Right) {
      changeCharacter(Keycode == vk::Left ? "-1" : "1");
      // A start held during the wait plays the character shown when it begins.
      if (heldstart != 0) heldstart = characterindex;
    } else if (Keycode == vk::Z) {
      // While a game-over sequence still waits, the game starts when it has ended.
      if (gameoverrunning)
        heldstart = characterindex;
      else
        choosecharacter();
    } else if (Keycode == vk::X) {
      heldstart = 0;  // backing out drops a start that was held
      menuindex = 0;
      markframe(rank_shapes, 0);
      showactivity(rankbox);
    }
  } else if (nowactivity == "Manualbox") {
    if (Keycode == vk::Up && menuindex > 0) {
      manual_menu[menuindex].ForeColor = Black;
      menuindex = menuindex - 1;
      manual_menu[menuindex].ForeColor = Blue;
      manual_body.Caption = manualtext[menuindex];
    } else if (Keycode == vk::Down && menuindex < LastPage) {
      manual_menu[menuindex].ForeColor = Black;
      menuindex = menuindex + 1;
      manual_menu[menuindex].ForeColor = Blue;
      manual_body.Caption = manualtext[menuindex];
    } else if (Keycode == vk::X) {
      showactivity(Mainbox);
      // Back on the item the player came from, cursor and highlight alike.
      main_menu[0].ForeColor = Black;
      main_menu[2].ForeColor = Red;
      menuindex = 2;
    }
  } else if (nowactivity == "optionbox") {
    if (Keycode == vk::X) {
      menuindex = 0;
      showactivity(Mainbox);
    }
  } else if (nowactivity == "recordbox") {
    if (Keycode == vk::X) {
      menuindex = 0;
      showactivity(Mainbox);
      scorelabel.Caption = "";
    }
  }
}

// An Esc still held from play counts when it is released here. During the upload wait the
// cursor may still hold the rank of the game just played: it goes back to Start, where the
// highlight is.
void Form1::gameoverkeyup(int Keycode, int) {
  if (Keycode != tk::vk::Escape) return;
  showactivity(Mainbox);
  menuindex = 0;
  markitem(main_menu, 0);
}

void Form1::changeCharacter(const std::string& direct) {
  characterindex = characterindex + (direct == "-1" ? -1 : 1);
  if (characterindex > 2) characterindex = 1;
  if (characterindex < 1) characterindex = 2;
  if (characterindex == 1) {
    nowcharacter = &character1;
    characterpic.setPicture(character1pic[1]);
  }
  if (characterindex == 2) {
    characterpic.setPicture(character2pic[1]);
    nowcharacter = &character2;
  }
  showcharacter();
}

void Form1::showcharacter() {
  characterdetail.Caption = nowcharacter->detail();
  charactername.Caption = nowcharacter->name();
  charactertitle.Caption = nowcharacter->title();
  charactername.ForeColor = colournumber(nowcharacter->color());
}

// Also the end of a held start: the sequence that held it has reset the selection to the
// first character since, so the character held is taken back first.
void Form1::choosecharacter() {
  if (heldstart != 0) {
    characterindex = heldstart;
    heldstart = 0;
  }
  nowcharacter = characterindex == 2 ? &character2 : &character1;
  playcharacter = characterindex;
  showactivity(Panelbox);
  gamestart();
}
