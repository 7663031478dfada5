#pragma once
// The content area per device class, and the content metrics every position is written in.
#include <string>

namespace engine {
class Runtime;
}

namespace game {

struct DeviceClass {
  int id = 4;
  int fps = 60;
  float cw = 570, ch = 320;
  bool antialias = true;
};

/// The first class whose condition holds, for a model name and the screen's pixel size held upright (the long
/// side is the height).
DeviceClass chooseDeviceClass(const std::string& model, int pixelHeight, int pixelWidth);

/// The widest visible area, as width over height: beyond it the sides show black bars, so that positions
/// measured from `vw` stay on screen.
inline constexpr float kMaxVisibleAspect = 2.0f;

/// The number of levels, "level1" to "level20"; the last one leads to "TheEnd".
inline constexpr int kLevelCount = 20;

/// Every move from one scene to another is a cross-fade of this length.
inline constexpr int kSceneMoveMs = 333;

/// Chooses the class from the runtime's device model and screen pixel size and fixes the runtime's content
/// area, frame rate and widest visible area. Called once, before start-up.
DeviceClass setUpContentArea(engine::Runtime& runtime);
/// The class chosen by `setUpContentArea` (the default class before it).
const DeviceClass& deviceClass();

/// The content metrics of the running game: centre, content size and visible width.
float cx();
float cy();
float cw();
float ch();
float vw();

}  // namespace game
