// The window's construction and the services it passes on.
#include "game/form1.h"

#include <string>

#include "game/texts.h"
#include "toolkit/app.h"

Form1::Form1(FormServices services) : tk::Window("Form1"), services_(std::move(services)) { design(); }

Form1::~Form1() = default;

tk::PicturePtr Form1::picture(const std::string& file) {
  // The game cannot go on without its pictures: say which one, then end.
  try {
    return tk::loadPicture(programFolder(), programFolder() + file);
  } catch (const tk::PictureError& e) {
    msgBox(texts::cannotloadpicture(e.path(), e.reason()));
    tk::endNow(1);
  }
}
