// The window's construction and the services it passes on.
#include "game/form1.h"

#include <string>

Form1::Form1(FormServices services) : tk::Window("Form1"), services_(std::move(services)) {
  design();
  designPictures();
}

Form1::~Form1() = default;

tk::PicturePtr Form1::picture(const std::string& file) { return tk::loadPicture(programFolder(), programFolder() + file); }
