// The motion of one pool slot: the twips its shape moves each play tick.
#pragma once

class danmaku {
 public:
  double xspeed() const { return xspeed_; }
  void xspeed(double v) { xspeed_ = v; }
  double yspeed() const { return yspeed_; }
  void yspeed(double v) { yspeed_ = v; }

 private:
  double xspeed_ = 0, yspeed_ = 0;
};
