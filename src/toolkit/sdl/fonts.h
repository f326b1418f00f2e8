// Fonts for the SDL backend: a face name, points, bold and italic, found through fontconfig
// (asking for Chinese) and opened with SDL_ttf, each once per run.
#pragma once
#include <map>
#include <stdexcept>
#include <string>
#include <tuple>

#include "toolkit/controls.h"

typedef struct _TTF_Font TTF_Font;
typedef struct _FcConfig FcConfig;

namespace tk::sdl {

// No installed face can draw Chinese, or SDL_ttf cannot open the one found.
class FontError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Points at 96 dots per inch, as the window measures them.
int fontPixels(float points);

class Fonts {
 public:
  // config: the fontconfig configuration to search; null for the system's.
  explicit Fonts(FcConfig* config = nullptr);
  ~Fonts();
  Fonts(const Fonts&) = delete;
  Fonts& operator=(const Fonts&) = delete;

  // The one set of fonts of the run, shared by every renderer.
  static Fonts& shared();

  struct Match {
    std::string file;
    int index = 0;       // face inside a collection file
    std::string family;  // what fontconfig settled on
    bool fakeBold = false, fakeItalic = false;  // drawn by SDL_ttf: the face has no such file
  };
  // The installed face that stands for the name; one that lacks Chinese gives way to one that
  // has it. Throws FontError when none has.
  const Match& find(const std::string& face, bool bold, bool italic);
  // The open font for a control's font, opened on first use. Throws FontError.
  TTF_Font* get(const tk::Font& font);
  // How many faces and sizes are open.
  std::size_t opened() const { return open_.size(); }

 private:
  Match search(const std::string& face, bool bold, bool italic);
  FcConfig* config_;
  std::map<std::tuple<std::string, bool, bool>, Match> matches_;
  std::map<std::tuple<std::string, int, int, int>, TTF_Font*> open_;  // file, index, px, style
};

}  // namespace tk::sdl
