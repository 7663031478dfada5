// The device-class table and the content metrics read from the runtime.
#include "common/config.h"

#include <algorithm>
#include <cstdint>

#include "engine/runtime.h"

namespace game {

namespace {
DeviceClass gChosen;
}

DeviceClass chooseDeviceClass(const std::string& model, int pixelHeight, int pixelWidth) {
  // The table is written for the screen held upright: the height is the long side.
  const std::int64_t longSide = std::max(pixelHeight, pixelWidth);
  const std::int64_t shortSide = std::min(pixelHeight, pixelWidth);
  if (model.starts_with("iPad")) return {1, 30, 480, 360, false};
  if (model.starts_with("iP")) {
    if (longSide > 960) return {2, 60, 568, 320, true};
    return {3, 60, 480, 320, true};
  }
  // Integer comparison so that a proportion of exactly 1.72 stays in class 5.
  if (shortSide > 0 && longSide * 100 > shortSide * 172) return {4, 60, 570, 320, true};
  return {5, 60, 512, 320, true};
}

DeviceClass setUpContentArea(engine::Runtime& runtime) {
  const engine::System& system = runtime.system();
  gChosen = chooseDeviceClass(system.model(), system.pixelHeight(), system.pixelWidth());
  runtime.setContentArea(gChosen.cw, gChosen.ch, gChosen.fps, kMaxVisibleAspect);
  runtime.setImageSmoothing(gChosen.antialias);
  return gChosen;
}

const DeviceClass& deviceClass() {
  return gChosen;
}

float cx() {
  return engine::rt().metrics().cx;
}
float cy() {
  return engine::rt().metrics().cy;
}
float cw() {
  return engine::rt().metrics().cw;
}
float ch() {
  return engine::rt().metrics().ch;
}
float vw() {
  return engine::rt().metrics().vw;
}

}  // namespace game
