#pragma once
// Asset files as the renderer needs them: the asset folder, image variants and open fonts (engine-internal).
#include <SDL.h>
#include <SDL_ttf.h>

#include <filesystem>
#include <string>

namespace engine::detail {

/// The folder assets are read from: the runtime's, else the one set by `setFallbackAssetDir`, else the
/// built-in one.
std::filesystem::path assetDir();

/// The folder used while no runtime exists (tests and tools that draw without one); "" restores the built-in
/// one.
void setFallbackAssetDir(std::string dir);

/// `path` with `suffix` put before its extension: ("images/a.png", "@2x") gives "images/a@2x.png".
std::string variantPath(const std::string& path, const char* suffix);

/// Decodes the image file at `file` (a regular file only; a JPEG cut short is refused); the caller frees the
/// surface. Null, with `error` naming the file and why, otherwise.
SDL_Surface* loadImageFile(const std::string& file, std::string* error);

/// Decodes an image file named relative to the asset folder; the caller frees the surface. Throws FatalError
/// naming the file and the folder when it is missing or undecodable.
SDL_Surface* loadImageSurface(const std::string& path);

/// The pixel size a font is opened at for `size` units: rounded, at least 1, capped so that a runaway scale
/// cannot exhaust memory.
int fontPixelSize(float size);

/// The open font of that name at `pixelSize` pixels, owned by the font cache until `releaseAssets`. Throws
/// FatalError for a name the fonts table lacks or a font file that cannot be opened.
TTF_Font* openFont(const std::string& name, int pixelSize);

/// Renderers register so that `releaseAssets` can drop their textures.
class TextureOwner {
 public:
  virtual void releaseTextures() = 0;

 protected:
  TextureOwner();
  ~TextureOwner();
  TextureOwner(const TextureOwner&) = delete;
  TextureOwner& operator=(const TextureOwner&) = delete;
};

}  // namespace engine::detail
