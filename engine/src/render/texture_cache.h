#pragma once
// Textures of one SDL renderer: image files by variant, and drawn texts (engine-internal).
#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine::detail {

/// An image file's texture.
struct Texture {
  SDL_Texture* texture = nullptr;
  int width = 0, height = 0;  ///< pixels
  bool opaque = false;        ///< every pixel opaque: drawn without blending at full alpha
};

/// An image as drawn in one variant: the texture and its pixels per content unit of the plain image.
struct ImageTexture {
  const Texture* texture = nullptr;
  float unitX = 1, unitY = 1;
};

/// Owns every texture made for one renderer. Lookups in the drawing path do not allocate once an entry
/// exists.
class TextureCache {
 public:
  explicit TextureCache(SDL_Renderer* renderer, bool smoothScaling);
  ~TextureCache();
  TextureCache(const TextureCache&) = delete;
  TextureCache& operator=(const TextureCache&) = delete;

  /// The image at `path` (relative to the asset folder) in `variant` ("", "@2x", "@4x"), falling back to the
  /// plain file when the variant is missing. Throws FatalError when the file cannot be loaded.
  const ImageTexture& image(const std::string& path, const char* variant);

  /// The texture of `text` in font `font` at `pixelSize`, colour 0xRRGGBB; null for text that draws nothing.
  /// Kept in a small least-recently-used cache.
  const Texture* text(const std::string& text, const std::string& font, int pixelSize, std::uint32_t rgb);

  /// Linear or nearest scaling, for the textures made so far and every later one.
  void setSmooth(bool smooth);

  void clear();

 private:
  struct TextEntry {
    std::string text, font;
    int pixelSize = 0;
    std::uint32_t rgb = 0;
    Texture texture;
    std::uint64_t lastUsed = 0;
  };
  static constexpr std::size_t kMaxTexts = 128;

  const Texture& file(const std::string& path);
  void destroy(Texture& t);

  SDL_Renderer* renderer_;
  bool smooth_;
  std::unordered_map<std::string, std::unique_ptr<Texture>> files_;  // by file path
  // By plain path, one map per variant: "", "@2x", "@4x".
  std::unordered_map<std::string, ImageTexture> images_[3];
  std::vector<TextEntry> texts_;
  std::uint64_t textClock_ = 0;
};

}  // namespace engine::detail
