#pragma once
// Drawing the display list (engine-internal). Only engine/src includes SDL.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "engine/display.h"
#include "engine/runtime.h"

namespace engine::detail {

/// The window a windowed run asks for.
struct WindowRequest {
  int width = 1136, height = 640;  ///< the screen's size; a window larger than the desktop's usable area is
                                   ///< scaled down to fit it, keeping its proportions, and centred on it
  bool fullscreen = false;
  std::string title;
  std::string iconPath;  ///< an image file for the window's icon; "" or unreadable: none
  int fps = 60;          ///< presents wait for the display where it refreshes at this rate
};

/// The desktop's size in pixels on the first display; {0, 0} when there is no display.
std::pair<int, int> desktopSize();

/// Draws the stage into a window or an offscreen surface, letterboxed: one scale factor, centred; the margins
/// show what lies outside the content area.
class Renderer {
 public:
  virtual ~Renderer() = default;
  /// An offscreen software renderer of `width` x `height` pixels (headless screenshots, benchmarks).
  static std::unique_ptr<Renderer> createSoftware(int width, int height);
  /// A resizable window; null, with the reason in `error`, when no window can be opened, or when the video
  /// driver is one that shows nothing (no display) and SDL_VIDEODRIVER did not ask for it. See WindowRequest.
  static std::unique_ptr<Renderer> createWindow(const WindowRequest& request, std::string* error = nullptr);

  /// Draws one frame of `stage` with the content area of `metrics`.
  virtual void draw(const Group& stage, const ContentMetrics& metrics) = 0;
  /// Waits until the last drawn frame is complete, so that `present` has only to show it.
  virtual void finish() {}
  /// Shows the last drawn frame (windows only).
  virtual void present() = 0;
  /// Saves the last drawn frame as PNG, whole or not at all (see `writeWholeFile`); false with the reason in
  /// `error`. A window's frame can be read only between `draw` and `present`.
  virtual bool savePng(const std::string& path, std::string* error = nullptr) = 0;
  /// The colour of a pixel of the last drawn frame as 0xRRGGBB (tests); 0 outside the screen.
  virtual std::uint32_t pixelAt(int x, int y) = 0;
  virtual int pixelWidth() const = 0;
  virtual int pixelHeight() const = 0;
  virtual void toggleFullscreen() = 0;
  /// Whether `present` waits for the display's refresh (vsync).
  virtual bool presentsWithDisplay() const { return false; }
};

/// Letterbox placement of the content area on a screen of `pw` x `ph` pixels.
struct Letterbox {
  float scale;    ///< pixels per content unit
  float offsetX;  ///< pixel x of content x 0
  float offsetY;  ///< pixel y of content y 0
};
Letterbox letterbox(float cw, float ch, int pw, int ph);

/// The image variant drawn at `scale` device pixels per content unit: "@4x" from 3.0, "@2x" from 1.5, else
/// "".
const char* imageVariant(float scale);

}  // namespace engine::detail
