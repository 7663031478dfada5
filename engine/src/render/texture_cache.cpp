/*
 * Turns image files and strings into SDL textures for one renderer and keeps them for reuse. An
 * image request picks a file for its variant, loads it at most once through the file map, and
 * stores the scale against the plain image. The image maps hold bare pointers into textures the
 * file map owns, so both are emptied together. Texts sit in a fixed number of slots, and a new
 * text takes the least recently used one when all are full.
 */
#include "render/texture_cache.h"

#include <SDL_ttf.h>

#include <cstring>
#include <filesystem>

#include "asset_cache.h"
#include "assets.h"
#include "engine/runtime.h"

namespace engine::detail {
namespace {

// Null or empty selects map 0, "@4x" map 2, and any other string map 1.
int variantIndex(const char* variant) {
  if (!variant || !*variant) return 0;
  return std::strcmp(variant, "@4x") == 0 ? 2 : 1;
}

// A surface whose every pixel is opaque can be drawn as a plain copy, which the software renderer does far
// faster than a blend.
bool isOpaque(SDL_Surface* s) {
  // False is the cautious answer: the image is then blended, which is slower but still draws
  // correctly.
  const SDL_PixelFormat* f = s->format;
  if (SDL_HasColorKey(s)) return false;
  if (f->palette) {
    for (int i = 0; i < f->palette->ncolors; ++i)
      if (f->palette->colors[i].a != 255) return false;
    return true;
  }
  if (!f->Amask) return true;
  // The scan below reads whole Uint32 pixels, so other pixel sizes with alpha count as not opaque.
  if (f->BytesPerPixel != 4) return false;
  if (SDL_MUSTLOCK(s)) return false;
  for (int y = 0; y < s->h; ++y) {
    // Pitch is in bytes and may exceed the row's pixels, so the offset is applied before the cast.
    const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
    for (int x = 0; x < s->w; ++x)
      if ((row[x] & f->Amask) != f->Amask) return false;
  }
  return true;
}

}  // namespace

TextureCache::TextureCache(SDL_Renderer* renderer, bool smoothScaling)
    : renderer_(renderer), smooth_(smoothScaling) {
  // With the full capacity reserved, adding a slot never moves the others, so pointers returned by
  // text() keep pointing at their slots.
  texts_.reserve(kMaxTexts);
}

TextureCache::~TextureCache() {
  clear();
}

void TextureCache::destroy(Texture& t) {
  if (t.texture) SDL_DestroyTexture(t.texture);
  t = Texture{};
}

void TextureCache::setSmooth(bool smooth) {
  if (smooth == smooth_) return;
  smooth_ = smooth;
  const SDL_ScaleMode mode = smooth ? SDL_ScaleModeLinear : SDL_ScaleModeNearest;
  for (auto& [path, t] : files_)
    if (t->texture) SDL_SetTextureScaleMode(t->texture, mode);
  for (auto& e : texts_)
    if (e.texture.texture) SDL_SetTextureScaleMode(e.texture.texture, mode);
}

void TextureCache::clear() {
  // These entries point into files_, so they go before the textures do.
  for (auto& m : images_) m.clear();
  for (auto& [path, t] : files_) destroy(*t);
  files_.clear();
  for (auto& e : texts_) destroy(e.texture);
  texts_.clear();
}

const Texture& TextureCache::file(const std::string& path) {
  if (auto it = files_.find(path); it != files_.end()) return *it->second;
  SDL_Surface* surface = loadImageSurface(path);
  auto t = std::make_unique<Texture>();
  t->opaque = isOpaque(surface);
  if (t->opaque && surface->format->format != SDL_PIXELFORMAT_RGB888) {
    // The screen's own format: the software renderer then copies rows without converting.
    if (SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGB888, 0)) {
      // If the conversion fails, the original surface is still uploaded.
      SDL_FreeSurface(surface);
      surface = converted;
    }
  }
  t->width = surface->w;
  t->height = surface->h;
  t->texture = SDL_CreateTextureFromSurface(renderer_, surface);
  SDL_FreeSurface(surface);
  if (!t->texture)
    throw FatalError("cannot load image '" + path + "' from '" + assetDir().string() +
                     "': " + SDL_GetError());
  if (smooth_) SDL_SetTextureScaleMode(t->texture, SDL_ScaleModeLinear);
  return *files_.emplace(path, std::move(t)).first->second;
}

const ImageTexture& TextureCache::image(const std::string& path, const char* variant) {
  auto& images = images_[variantIndex(variant)];
  if (auto it = images.find(path); it != images.end()) return it->second;
  const ImageInfo plain = imageInfo(path);
  const Texture* t = nullptr;
  if (variantIndex(variant) != 0) {
    const std::string name = variantPath(path, variant);
    // The error_code overload does not throw on a file system error; the variant then counts as
    // missing.
    std::error_code ec;
    if (std::filesystem::is_regular_file(assetDir() / name, ec)) t = &file(name);
  }
  if (!t) t = &file(path);
  ImageTexture entry;
  entry.texture = t;
  // A plain width of 100 and a variant file 200 wide give unitX 2. A zero plain size gives 1
  // rather than a division by zero.
  entry.unitX = plain.width > 0 ? static_cast<float>(t->width) / plain.width : 1.0f;
  entry.unitY = plain.height > 0 ? static_cast<float>(t->height) / plain.height : 1.0f;
  // A fallback is stored under the requested variant too, so the disk is not checked again until
  // clear().
  return images.emplace(path, entry).first->second;
}

const Texture* TextureCache::text(const std::string& text, const std::string& font, int pixelSize,
                                  std::uint32_t rgb) {
  if (text.empty()) return nullptr;
  ++textClock_;
  for (auto& e : texts_) {
    if (e.pixelSize == pixelSize && e.rgb == rgb && e.text == text && e.font == font) {
      e.lastUsed = textClock_;
      return e.texture.texture ? &e.texture : nullptr;
    }
  }
  // Opened before a slot is taken, so an exception here leaves the cached texts as they were.
  TTF_Font* f = openFont(font, pixelSize);
  TextEntry* slot = nullptr;
  if (texts_.size() < kMaxTexts) {
    slot = &texts_.emplace_back();
  } else {
    // A full cache reuses the slot with the smallest lastUsed. A pointer returned earlier for that
    // slot then refers to the new text, so callers should not hold one across further text()
    // calls.
    slot = &texts_.front();
    for (auto& e : texts_)
      if (e.lastUsed < slot->lastUsed) slot = &e;
    destroy(slot->texture);
  }
  slot->text = text;
  slot->font = font;
  slot->pixelSize = pixelSize;
  slot->rgb = rgb;
  slot->lastUsed = textClock_;
  // The casts keep the low byte: 0xFF8040 gives red 0xFF, green 0x80 and blue 0x40.
  const SDL_Color color{static_cast<Uint8>(rgb >> 16), static_cast<Uint8>(rgb >> 8), static_cast<Uint8>(rgb),
                        255};
  // A failed render (text that is not UTF-8) is remembered as drawing nothing, so it is not retried
  // every frame.
  if (SDL_Surface* s = TTF_RenderUTF8_Blended(f, text.c_str(), color)) {
    slot->texture.width = s->w;
    slot->texture.height = s->h;
    slot->texture.texture = SDL_CreateTextureFromSurface(renderer_, s);
    SDL_FreeSurface(s);
    if (slot->texture.texture) {
      SDL_SetTextureBlendMode(slot->texture.texture, SDL_BLENDMODE_BLEND);
      if (smooth_) SDL_SetTextureScaleMode(slot->texture.texture, SDL_ScaleModeLinear);
    }
  }
  return slot->texture.texture ? &slot->texture : nullptr;
}

}  // namespace engine::detail
