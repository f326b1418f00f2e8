// Font lookup through fontconfig and font opening through SDL_ttf, cached for the run.
#include "toolkit/sdl/fonts.h"

#include <SDL2/SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <cmath>
#include <memory>

namespace tk::sdl {

namespace {

constexpr FcChar32 HanProbe = 0x4E2D;  // 中: a face without it cannot show the game's texts

struct PatternFree {
  void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
using Pattern = std::unique_ptr<FcPattern, PatternFree>;

bool drawsChinese(FcPattern* p) {
  FcCharSet* cs = nullptr;
  return FcPatternGetCharSet(p, FC_CHARSET, 0, &cs) == FcResultMatch && FcCharSetHasChar(cs, HanProbe);
}

Fonts::Match describe(FcPattern* p, bool bold, bool italic) {
  Fonts::Match m;
  FcChar8* s = nullptr;
  if (FcPatternGetString(p, FC_FILE, 0, &s) == FcResultMatch) m.file = reinterpret_cast<char*>(s);
  if (FcPatternGetString(p, FC_FAMILY, 0, &s) == FcResultMatch) m.family = reinterpret_cast<char*>(s);
  int v = 0;
  if (FcPatternGetInteger(p, FC_INDEX, 0, &v) == FcResultMatch) m.index = v;
  // Fontconfig marks a face it would thicken or slant itself (embolden, a skew matrix);
  // SDL_ttf does that work here.
  int weight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN;
  FcPatternGetInteger(p, FC_WEIGHT, 0, &weight);
  FcPatternGetInteger(p, FC_SLANT, 0, &slant);
  FcBool embolden = FcFalse;
  FcPatternGetBool(p, FC_EMBOLDEN, 0, &embolden);
  FcMatrix* skew = nullptr;
  bool skewed = FcPatternGetMatrix(p, FC_MATRIX, 0, &skew) == FcResultMatch && skew && skew->xy != 0;
  m.fakeBold = bold && (embolden || weight < FC_WEIGHT_DEMIBOLD);
  m.fakeItalic = italic && (skewed || slant == FC_SLANT_ROMAN);
  return m;
}

}  // namespace

int fontPixels(float points) {
  long px = std::lround(double(points) * 96.0 / 72.0);
  return px < 1 ? 1 : int(px);
}

Fonts::Fonts(FcConfig* config) : config_(config) {
  if (!FcInit()) throw FontError("fontconfig cannot start");
  if (TTF_Init() != 0) throw FontError(std::string("SDL_ttf cannot start: ") + TTF_GetError());
}

Fonts::~Fonts() {
  for (auto& [key, font] : open_) TTF_CloseFont(font);
  TTF_Quit();
}

Fonts& Fonts::shared() {
  // Fontconfig's own tables go last, after the fonts of the run are closed.
  static struct Finish {
    ~Finish() { FcFini(); }
  } finish;
  static Fonts fonts;
  return fonts;
}

Fonts::Match Fonts::search(const std::string& face, bool bold, bool italic) {
  Pattern want(FcPatternCreate());
  if (!face.empty()) FcPatternAddString(want.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(face.c_str()));
  FcPatternAddString(want.get(), FC_LANG, reinterpret_cast<const FcChar8*>("zh-cn"));
  FcPatternAddInteger(want.get(), FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(want.get(), FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcConfigSubstitute(config_, want.get(), FcMatchPattern);
  FcDefaultSubstitute(want.get());

  FcResult result = FcResultNoMatch;
  Pattern best(FcFontMatch(config_, want.get(), &result));
  if (best && drawsChinese(best.get())) return describe(best.get(), bold, italic);

  // The name matched a face without Chinese (or nothing): take the nearest face that has it.
  FcFontSet* sorted = FcFontSort(config_, want.get(), FcFalse, nullptr, &result);
  Match m;
  bool found = false;
  for (int i = 0; sorted && i < sorted->nfont && !found; ++i) {
    if (!drawsChinese(sorted->fonts[i])) continue;
    Pattern full(FcFontRenderPrepare(config_, want.get(), sorted->fonts[i]));
    if (!full) continue;
    m = describe(full.get(), bold, italic);
    found = !m.file.empty();
  }
  if (sorted) FcFontSetDestroy(sorted);
  if (!found)
    throw FontError("no installed font can draw Chinese text (wanted \"" + face +
                    "\"); install a CJK font such as fonts-arphic-uming");
  return m;
}

const Fonts::Match& Fonts::find(const std::string& face, bool bold, bool italic) {
  auto key = std::make_tuple(face, bold, italic);
  auto it = matches_.find(key);
  if (it == matches_.end()) it = matches_.emplace(key, search(face, bold, italic)).first;
  return it->second;
}

TTF_Font* Fonts::get(const tk::Font& font) {
  const Match& m = find(font.Name, font.Bold, font.Italic);
  int px = fontPixels(font.Size);
  int style = (m.fakeBold ? TTF_STYLE_BOLD : 0) | (m.fakeItalic ? TTF_STYLE_ITALIC : 0);
  auto key = std::make_tuple(m.file, m.index, px, style);
  auto it = open_.find(key);
  if (it != open_.end()) return it->second;
  // Opened at 72 dpi so that the size asked for is the pixel size, fractions of points kept.
  TTF_Font* f = TTF_OpenFontIndexDPI(m.file.c_str(), px, m.index, 72, 72);
  if (!f) throw FontError("cannot open the font " + m.file + ": " + TTF_GetError());
  TTF_SetFontStyle(f, style);
  open_.emplace(key, f);
  return f;
}

}  // namespace tk::sdl
