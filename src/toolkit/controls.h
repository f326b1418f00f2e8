// The controls of the window toolkit: plain data that the game reads and writes directly and
// the backend draws. Places and sizes are twips, in the coordinates of the container.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "toolkit/colour.h"
#include "toolkit/picture.h"

namespace tk {

constexpr float TwipsPerPixel = 15.0f;

class Container;

struct Font {
  std::string Name = "宋体";
  float Size = 9.0f;  // points
  bool Bold = false;
  bool Italic = false;
  int Charset = 134;  // GB2312; kept for the design's sake, the face lookup asks for Chinese anyway
};

enum class ControlType { Label, Shape, Image, PictureBox, Frame, Window };

class Control {
 public:
  Control(ControlType type, std::string name, int index = -1)
      : Name(std::move(name)), Index(index), type_(type) {}
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;
  virtual ~Control();

  std::string Name;
  int Index;  // place in its control array, -1 when it stands alone
  float Left = 0, Top = 0, Width = 0, Height = 0;
  bool Visible = true;
  std::string Tag;

  void Move(float left, float top) { Left = left, Top = top; }
  void Move(float left, float top, float width, float height) {
    Left = left, Top = top, Width = width, Height = height;
  }
  // The Tag read back as a number: its leading numeric part, 0 when there is none. The last
  // text read is kept with its number, so a Tag read every tick is parsed once; the game writes
  // Tag directly, so the kept text is compared each time.
  double TagValue() const;
  // 0 brings the control to the front of its kind's layer in its container, 1 sends it back.
  void ZOrder(int position = 0);

  ControlType type() const { return type_; }
  // Picture boxes and frames always stand in front of the windowless kinds.
  bool windowed() const { return type_ == ControlType::PictureBox || type_ == ControlType::Frame; }
  Container* parent() const { return parent_; }

 private:
  friend class Container;
  ControlType type_;
  Container* parent_ = nullptr;
  mutable std::string tagText_;  // "" reads as 0, so the empty cache is already right
  mutable double tagValue_ = 0;
};

class Label : public Control {
 public:
  explicit Label(std::string name = "", int index = -1) : Control(ControlType::Label, std::move(name), index) {}
  enum { Transparent = 0, Opaque = 1 };
  enum { LeftJustify = 0, RightJustify = 1, Center = 2 };
  std::string Caption;  // UTF-8; CR LF breaks a line
  Colour ForeColor = sys::ButtonText;
  Colour BackColor = sys::ButtonFace;
  int BackStyle = Opaque;
  int Alignment = LeftJustify;
  bool AutoSize = false;  // the backend sizes the label to its text when drawn
  Font font;
};

class Shape : public Control {
 public:
  explicit Shape(std::string name = "", int index = -1) : Control(ControlType::Shape, std::move(name), index) {}
  enum Figure { Rectangle = 0, Square = 1, Oval = 2, Circle = 3 };
  enum { FillSolid = 0, FillTransparent = 1 };
  enum { Transparent = 0, Opaque = 1 };
  int Style = Rectangle;  // the figure: rectangle, or the largest circle centred in the box
  Colour FillColor = 0;
  int FillStyle = FillTransparent;
  Colour BorderColor = sys::WindowText;
  int BorderStyle = 1;  // 0: no border
  Colour BackColor = sys::Window;
  int BackStyle = Transparent;
};

class Image : public Control {
 public:
  explicit Image(std::string name = "", int index = -1) : Control(ControlType::Image, std::move(name), index) {}
  bool Stretch = false;
  // Without Stretch the control takes the picture's size, 15 twips a pixel.
  void setPicture(PicturePtr picture);
  const PicturePtr& picture() const { return picture_; }

 private:
  PicturePtr picture_;
};

class Container : public Control {
 public:
  using Control::Control;
  ~Container() override;
  // Adds a control in front of the others of its layer. A control belongs to one container.
  void add(Control& child);
  // Back to front, as drawn: the windowless controls first, then the windowed ones.
  const std::vector<Control*>& children() const { return children_; }
  std::vector<Control*> drawingOrder() const;

 private:
  friend class Control;
  std::vector<Control*> children_;
};

class PictureBox : public Container {
 public:
  explicit PictureBox(std::string name = "") : Container(ControlType::PictureBox, std::move(name)) {}
  Colour BackColor = sys::ButtonFace;
  int BorderStyle = 1;  // 1: fixed single, 0: none
  // The background picture, drawn at its own pixel size from the top-left corner and clipped.
  PicturePtr Picture;
};

class Frame : public Container {
 public:
  explicit Frame(std::string name = "") : Container(ControlType::Frame, std::move(name)) {}
  std::string Caption;
  Colour ForeColor = sys::ButtonText;
  Colour BackColor = sys::ButtonFace;
  Font font;
};

}  // namespace tk
