// Image sizes, the fonts table and open fonts, cached for the life of the runtime.
#include "assets.h"

#include <SDL_image.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "asset_cache.h"
#include "engine/runtime.h"
#include "files.h"

#ifndef TUMBRA_INSTALLED_ASSETS
#define TUMBRA_INSTALLED_ASSETS "../share/tumbra/assets"
#endif

namespace engine::detail {
namespace {

constexpr const char* kFontTable = "fonts/fonts.json";
constexpr std::size_t kMaxFontTableBytes = 1u << 20;

struct AssetCache {
  std::string fallbackDir;
  std::unordered_map<std::string, ImageInfo> images;  // by full path
  // The fonts table of the folder it was read from: name -> file.
  std::string fontTableDir;
  bool fontTableLoaded = false;
  std::map<std::string, std::string, std::less<>> fontFiles;
  std::map<std::pair<std::string, int>, TTF_Font*> fonts;  // by (full file path, pixel size)
  // Sizes of texts already measured, by font name, pixel size and text: shaping a text costs some
  // microseconds, and the countdown sets one every second.
  std::unordered_map<std::string, std::pair<float, float>> measures;
  std::vector<TextureOwner*> textureOwners;
  bool ttfStarted = false;
};

// Never destroyed: renderers may outlive static destruction.
AssetCache& cache() {
  static auto* c = new AssetCache;
  return *c;
}

void startTtf() {
  auto& c = cache();
  if (c.ttfStarted) return;
  if (!TTF_WasInit() && TTF_Init() != 0)
    throw FatalError(std::string("cannot start the font library: ") + TTF_GetError());
  c.ttfStarted = true;
}

void loadFontTable(const std::filesystem::path& dir) {
  auto& c = cache();
  if (c.fontTableLoaded && c.fontTableDir == dir.string()) return;
  c.fontFiles.clear();
  c.fontTableLoaded = false;
  const auto file = dir / kFontTable;
  std::error_code ec;
  if (!std::filesystem::exists(file, ec))
    throw FatalError("cannot load the fonts table '" + std::string(kFontTable) + "' from '" + dir.string() +
                     "': no such file");
  std::string error;
  const std::optional<std::string> text = readRegularFile(file.string(), kMaxFontTableBytes, &error);
  if (!text) throw FatalError("cannot load the fonts table '" + std::string(kFontTable) + "': " + error);
  nlohmann::json table;
  try {
    table = nlohmann::json::parse(*text);
  } catch (const nlohmann::json::exception& e) {
    throw FatalError("cannot read the fonts table '" + file.string() + "': " + e.what());
  }
  if (!table.is_object())
    throw FatalError("cannot read the fonts table '" + file.string() + "': not an object");
  for (const auto& [name, value] : table.items()) {
    if (!value.is_string())
      throw FatalError("cannot read the fonts table '" + file.string() + "': the entry '" + name +
                       "' is not a file name");
    c.fontFiles[name] = value.get<std::string>();
  }
  c.fontTableDir = dir.string();
  c.fontTableLoaded = true;
}

}  // namespace

int fontPixelSize(float size) {
  if (!(size >= 1)) return 1;  // NaN too
  return static_cast<int>(std::lround(std::fmin(size, 1024.0f)));
}

std::filesystem::path assetDir() {
  if (Runtime::exists()) {
    const std::string& dir = Runtime::current().assetDir();
    if (!dir.empty()) return dir;
  }
  const auto& c = cache();
  if (!c.fallbackDir.empty()) return c.fallbackDir;
  return defaultAssetDir();
}

std::string defaultAssetDir() {
  std::error_code ec;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return "assets";
  const std::filesystem::path installed = program.parent_path() / TUMBRA_INSTALLED_ASSETS;
  if (std::filesystem::is_directory(installed / "images", ec)) return installed.lexically_normal().string();
  return (program.parent_path() / "assets").string();  // a build folder's link to the source tree's
}

void setFallbackAssetDir(std::string dir) {
  // Cached files are named relative to the folder: a new folder starts afresh.
  if (dir != cache().fallbackDir) releaseAssets();
  cache().fallbackDir = std::move(dir);
}

std::string variantPath(const std::string& path, const char* suffix) {
  if (!suffix || !*suffix) return path;
  const auto slash = path.find_last_of('/');
  const auto dot = path.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return path + suffix;
  return path.substr(0, dot) + suffix + path.substr(dot);
}

namespace {

// The largest image file read: well above any 16384-pixel-a-side PNG a level could hold.
constexpr std::size_t kMaxImageBytes = std::size_t(256) << 20;

// A JPEG ends with its end-of-image marker (bytes of padding after it aside). The decoder fills what a file
// cut short lacks with grey, without failing.
bool isCutShortJpeg(const std::string& bytes) {
  if (bytes.size() < 2 || static_cast<unsigned char>(bytes[0]) != 0xFF ||
      static_cast<unsigned char>(bytes[1]) != 0xD8)
    return false;
  std::size_t end = bytes.size();
  while (end > 2 && bytes[end - 1] == '\0') --end;
  return end < 4 || static_cast<unsigned char>(bytes[end - 2]) != 0xFF ||
         static_cast<unsigned char>(bytes[end - 1]) != 0xD9;
}

}  // namespace

SDL_Surface* loadImageFile(const std::string& file, std::string* error) {
  std::optional<std::string> bytes = readRegularFile(file, kMaxImageBytes, error);
  if (!bytes) return nullptr;
  if (isCutShortJpeg(*bytes)) {
    if (error) *error = file + " is a JPEG cut short (it has no end marker)";
    return nullptr;
  }
  SDL_Surface* surface = IMG_Load_RW(SDL_RWFromConstMem(bytes->data(), int(bytes->size())), /*freesrc=*/1);
  if (!surface && error) *error = file + ": " + IMG_GetError();
  return surface;
}

SDL_Surface* loadImageSurface(const std::string& path) {
  const auto dir = assetDir();
  const auto file = dir / path;
  std::error_code ec;
  if (!std::filesystem::exists(file, ec))
    throw FatalError("cannot load image '" + path + "' from '" + dir.string() + "': no such file");
  std::string error;
  SDL_Surface* surface = loadImageFile(file.string(), &error);
  if (!surface) throw FatalError("cannot load image '" + path + "' from '" + dir.string() + "': " + error);
  return surface;
}

namespace {

// A PNG's size is in its header: reading it spares decoding the whole image only to place it (most of the
// cost of building a level the first time). Its pixels are decoded when it is first drawn.
std::optional<ImageInfo> pngHeaderSize(const std::filesystem::path& file) {
  constexpr std::uint32_t kMaxSide = 16384;  // beyond this the decoder decides
  static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  unsigned char h[24];
  const int fd = openRegularFile(file.string(), nullptr);
  if (fd < 0) return std::nullopt;
  const bool whole = ::read(fd, h, sizeof h) == ssize_t(sizeof h);
  ::close(fd);
  if (!whole) return std::nullopt;
  if (std::memcmp(h, kSignature, 8) != 0 || std::memcmp(h + 12, "IHDR", 4) != 0) return std::nullopt;
  const auto be32 = [&h](int at) {
    return std::uint32_t{h[at]} << 24 | std::uint32_t{h[at + 1]} << 16 | std::uint32_t{h[at + 2]} << 8 |
           h[at + 3];
  };
  const std::uint32_t w = be32(16), ht = be32(20);
  if (w == 0 || ht == 0 || w > kMaxSide || ht > kMaxSide) return std::nullopt;
  return ImageInfo{static_cast<int>(w), static_cast<int>(ht)};
}

}  // namespace

ImageInfo imageInfo(const std::string& path) {
  auto& c = cache();
  const auto file = assetDir() / path;
  std::string key = file.string();
  if (auto it = c.images.find(key); it != c.images.end()) return it->second;
  std::error_code ec;
  if (std::filesystem::is_regular_file(file, ec)) {
    if (const std::optional<ImageInfo> header = pngHeaderSize(file)) {
      c.images.emplace(std::move(key), *header);
      return *header;
    }
  }
  SDL_Surface* surface = loadImageSurface(path);
  ImageInfo info{surface->w, surface->h};
  SDL_FreeSurface(surface);
  c.images.emplace(std::move(key), info);
  return info;
}

TTF_Font* openFont(const std::string& name, int pixelSize) {
  auto& c = cache();
  const auto dir = assetDir();
  loadFontTable(dir);
  const auto entry = c.fontFiles.find(name);
  if (entry == c.fontFiles.end())
    throw FatalError("unknown font '" + name + "': not in the fonts table '" + (dir / kFontTable).string() +
                     "'");
  const auto file = dir / entry->second;  // an absolute entry stands as it is
  auto key = std::make_pair(file.string(), pixelSize);
  if (auto it = c.fonts.find(key); it != c.fonts.end()) return it->second;
  startTtf();
  std::string error;
  SDL_RWops* stream = openRegularStream(file.string(), &error);
  if (!stream) throw FatalError("cannot load font '" + name + "' from '" + file.string() + "': " + error);
  TTF_Font* font = TTF_OpenFontRW(stream, /*freesrc=*/1, pixelSize);
  if (!font)
    throw FatalError("cannot load font '" + name + "' from '" + file.string() + "': " + TTF_GetError());
  c.fonts.emplace(std::move(key), font);
  return font;
}

std::pair<float, float> measureText(const std::string& text, const std::string& font, float size) {
  constexpr std::size_t kMaxMeasures = 4096;
  auto& c = cache();
  const int pixels = fontPixelSize(size);
  std::string key = font;
  key += '\n';
  key += std::to_string(pixels);
  key += '\n';
  key += text;
  if (auto it = c.measures.find(key); it != c.measures.end()) return it->second;
  TTF_Font* f = openFont(font, pixels);
  int w = 0, h = 0;
  if (TTF_SizeUTF8(f, text.c_str(), &w, &h) != 0) {
    // Text that is not valid UTF-8 draws nothing; keep the line height so layouts hold.
    w = 0;
    h = TTF_FontHeight(f);
  }
  if (c.measures.size() >= kMaxMeasures) c.measures.clear();
  const std::pair<float, float> measured{static_cast<float>(w), static_cast<float>(h)};
  c.measures.emplace(std::move(key), measured);
  return measured;
}

void releaseAssets() {
  auto& c = cache();
  for (TextureOwner* owner : c.textureOwners) owner->releaseTextures();
  c.images.clear();
  c.fontFiles.clear();
  c.fontTableLoaded = false;
  c.fontTableDir.clear();
  for (auto& [key, font] : c.fonts) TTF_CloseFont(font);
  c.fonts.clear();
  c.measures.clear();
  if (c.ttfStarted) {
    TTF_Quit();
    c.ttfStarted = false;
  }
}

TextureOwner::TextureOwner() {
  cache().textureOwners.push_back(this);
}

TextureOwner::~TextureOwner() {
  std::erase(cache().textureOwners, this);
}

}  // namespace engine::detail
