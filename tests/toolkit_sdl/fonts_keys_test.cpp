// Face lookup through fontconfig, and SDL keys as virtual-key codes.
#include <SDL2/SDL_keyboard.h>
#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "toolkit/keys.h"
#include "toolkit/sdl/fonts.h"
#include "toolkit/sdl/keymap.h"

namespace {

using tk::sdl::Fonts;

// These tests pin down how requested face names, point sizes and SDL keys are turned into what the
// toolkit works with. The font cases go through the shared Fonts, which reads the installed fonts,
// so they need a UMing face on the machine. Both Song names must land on it, with bold faked
// because bold was asked for and italic left alone because it was not.
TEST(Fonts, SongFacesResolveToAFaceThatDrawsChinese) {
  for (const char* face : {"宋体", "新宋体"}) {
    const auto& m = Fonts::shared().find(face, true, false);
    EXPECT_FALSE(m.file.empty()) << face;
    EXPECT_NE(m.family.find("UMing"), std::string::npos) << face << " gave " << m.family;
    EXPECT_TRUE(m.fakeBold) << "the Song face has no bold file, so SDL_ttf thickens it";
    EXPECT_FALSE(m.fakeItalic);
  }
  EXPECT_TRUE(Fonts::shared().find("宋体", false, true).fakeItalic);
  EXPECT_NE(Fonts::shared().get(tk::Font{"宋体", 21.75f, true, true, 134}), nullptr);
}

TEST(Fonts, AFaceWithoutChineseGivesWayToOneWithIt) {
  // One name is an installed face without Chinese glyphs, the other matches nothing; both must
  // fall through to the same UMing family.
  for (const char* face : {"DejaVu Sans", "No Such Face At All"}) {
    const auto& m = Fonts::shared().find(face, false, false);
    EXPECT_NE(m.family.find("UMing"), std::string::npos) << face << " gave " << m.family;
  }
}

TEST(Fonts, NoChineseFaceInstalledIsAClearError) {
  const char* latin = "/usr/share/fonts/truetype/dejavu";
  if (!std::filesystem::is_directory(latin)) GTEST_SKIP() << "no DejaVu fonts to build a Latin-only set from";
  // A fresh configuration holds no fonts, so the directory added next is all that the lookup can
  // see, whatever the machine has installed.
  FcConfig* config = FcConfigCreate();
  ASSERT_TRUE(FcConfigAppFontAddDir(config, reinterpret_cast<const FcChar8*>(latin)));
  {
    // Fonts works on the caller's configuration, so this inner scope ends its life before
    // FcConfigDestroy below.
    Fonts fonts(config);
    try {
      fonts.find("宋体", false, false);
      ADD_FAILURE() << "a Latin-only set cannot show the game's texts";
    } catch (const tk::sdl::FontError& e) {
      EXPECT_NE(std::string(e.what()).find("Chinese"), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find("宋体"), std::string::npos) << e.what();
    }
  }
  FcConfigDestroy(config);
}

// Pixels are points * 96 / 72: 21.75 * 4 / 3 = 29.
TEST(Fonts, PointsArePixelsAt96Dpi) {
  EXPECT_EQ(tk::sdl::fontPixels(9), 12);
  EXPECT_EQ(tk::sdl::fontPixels(10.5f), 14);
  EXPECT_EQ(tk::sdl::fontPixels(15.75f), 21);
  EXPECT_EQ(tk::sdl::fontPixels(21.75f), 29);
  EXPECT_EQ(tk::sdl::fontPixels(36), 48);
}

// Letters give their capital's code (SDLK_z is 122, the result 90), and left and right modifiers
// share one code. A keysym with no code of its own, like the Cyrillic one, is settled by the
// scancode; 0 means that neither gave a code.
TEST(Keys, SdlKeysBecomeVirtualKeyCodes) {
  struct Case {
    SDL_Keycode key;
    SDL_Scancode scan;
    int code;
  } cases[] = {
      {SDLK_LEFT, SDL_SCANCODE_LEFT, 37},   {SDLK_UP, SDL_SCANCODE_UP, 38},
      {SDLK_RIGHT, SDL_SCANCODE_RIGHT, 39}, {SDLK_DOWN, SDL_SCANCODE_DOWN, 40},
      {SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, 27}, {SDLK_z, SDL_SCANCODE_Z, 90},
      {SDLK_x, SDL_SCANCODE_X, 88},         {SDLK_a, SDL_SCANCODE_A, 65},
      {SDLK_0, SDL_SCANCODE_0, 48},         {SDLK_9, SDL_SCANCODE_9, 57},
      {SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, 16}, {SDLK_RSHIFT, SDL_SCANCODE_RSHIFT, 16},
      {SDLK_LCTRL, SDL_SCANCODE_LCTRL, 17}, {SDLK_RALT, SDL_SCANCODE_RALT, 18},
      {SDLK_RETURN, SDL_SCANCODE_RETURN, 13}, {SDLK_SPACE, SDL_SCANCODE_SPACE, 32},
      {SDLK_F1, SDL_SCANCODE_F1, 112},      {SDLK_F12, SDL_SCANCODE_F12, 123},
      {SDLK_KP_0, SDL_SCANCODE_KP_0, 96},   {SDLK_KP_9, SDL_SCANCODE_KP_9, 105},
      {SDLK_PAGEDOWN, SDL_SCANCODE_PAGEDOWN, 34},
      {0x44F /* я on a Cyrillic layout */, SDL_SCANCODE_Z, 90},
      {SDLK_VOLUMEUP, SDL_SCANCODE_VOLUMEUP, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(tk::sdl::virtualKey(c.key, c.scan), c.code) << SDL_GetKeyName(c.key);
}

// Shift counts 1, Ctrl 2 and Alt 4, from either side of the keyboard, and the lock keys add
// nothing: Alt + Shift + Caps Lock is 4 + 1 = 5.
TEST(Keys, ModifiersBecomeTheShiftMask) {
  EXPECT_EQ(tk::sdl::shiftMask(KMOD_NONE), 0);
  EXPECT_EQ(tk::sdl::shiftMask(KMOD_LSHIFT), tk::shiftmask::Shift);
  EXPECT_EQ(tk::sdl::shiftMask(KMOD_RSHIFT | KMOD_NUM), 1);
  EXPECT_EQ(tk::sdl::shiftMask(KMOD_RCTRL), 2);
  EXPECT_EQ(tk::sdl::shiftMask(KMOD_LALT | KMOD_LSHIFT | KMOD_CAPS), 5);
  EXPECT_EQ(tk::sdl::shiftMask(KMOD_CTRL | KMOD_ALT | KMOD_SHIFT), 7);
}

}  // namespace
