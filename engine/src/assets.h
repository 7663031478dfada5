#pragma once
// Asset lookup shared by the display list and the renderer (engine-internal).
#include <string>
#include <utility>

namespace engine::detail {

/// The plain size of an image in content units (its plain file's pixel size). Reads the file on first use (a
/// PNG's header only; other files are decoded); a missing or unreadable image throws FatalError naming the
/// file and the folder looked in. A PNG damaged past its header fails when it is first drawn.
struct ImageInfo {
  int width = 0, height = 0;
};
ImageInfo imageInfo(const std::string& path);

/// The size of `text` drawn in the named font at `size` content units. An unknown font name or a missing font
/// file throws FatalError.
std::pair<float, float> measureText(const std::string& text, const std::string& font, float size);

/// Where assets are read from when no folder is given, found from the running program's own place: the
/// installed folder (the program in bin/, the assets under share/) where there is one, else the "assets"
/// beside the program (a build folder links it to the source tree's). No path is built into the program.
std::string defaultAssetDir();

/// Drops every cached image, texture and font (the runtime calls it when it is destroyed).
void releaseAssets();

}  // namespace engine::detail
