#pragma once
// The content area per device class, and the content metrics every position is written in.
#include <string>

namespace game {

struct DeviceClass {
  int id = 4;
  int fps = 60;
  float cw = 570, ch = 320;
  bool antialias = true;
};

/// The first class whose condition holds, for a model name and the screen's pixel size held upright (the long side
/// is the height).
DeviceClass chooseDeviceClass(const std::string& model, int pixelHeight, int pixelWidth);

/// The content metrics of the running game: centre, content size and visible width.
float cx();
float cy();
float cw();
float ch();
float vw();

}  // namespace game
