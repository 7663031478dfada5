// Drawing a level-sized scene (100 images, 5 sprites, 2 texts) in the software renderer at 1136 x 640, beside
// plain SDL code that copies the same textures to the same places, so the renderer's own cost can be read
// off.
#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/display.h"
#include "engine/runtime.h"
#include "render/asset_cache.h"
#include "render/renderer.h"
#include "render/texture_cache.h"
#include "shell/main.h"

namespace fs = std::filesystem;

namespace {

constexpr int kPixelWidth = 1136, kPixelHeight = 640;
constexpr float kContentWidth = 570, kContentHeight = 320;
constexpr const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

struct ImageKind {
  const char* name;
  int width, height;
  bool cutOut;  // transparent corners, as most sprites of the game have
};
// Sizes of the game's own kinds of image.
const ImageKind kKinds[] = {
    {"images/bg.png", 720, 400, false},  {"images/ground.png", 720, 70, false},
    {"images/block.png", 36, 36, false}, {"images/yellow6.png", 216, 36, false},
    {"images/tree.png", 96, 124, true},  {"images/icecream.png", 26, 34, true},
    {"images/exit.png", 60, 60, true},   {"images/button.png", 60, 60, true},
};
constexpr const char* kSheet = "images/player.png";  // 10 frames of 44 x 63

void writePng(const fs::path& file, int w, int h, bool cutOut, std::uint32_t seed) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  for (int y = 0; y < h; ++y) {
    auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
    for (int x = 0; x < w; ++x) {
      const float dx = (x + 0.5f) / w - 0.5f, dy = (y + 0.5f) / h - 0.5f;
      const bool clear = cutOut && dx * dx + dy * dy > 0.25f;
      row[x] = clear ? 0 : 0xFF000000u | ((x * 7 + seed) & 0xFF) << 16 | ((y * 5 + seed) & 0xFF) << 8 | 0x40;
    }
  }
  fs::create_directories(file.parent_path());
  IMG_SavePNG(s, file.c_str());
  SDL_FreeSurface(s);
}

// The asset folder: every image in its plain and "@2x" sizes (1136 x 640 draws "@2x"), and a fonts table.
const fs::path& assetFolder() {
  static const fs::path dir = [] {
    fs::path d = fs::temp_directory_path() / ("tumbra-render-bench-" + std::to_string(getpid()));
    std::uint32_t seed = 1;
    for (const auto& k : kKinds) {
      writePng(d / k.name, k.width, k.height, k.cutOut, seed);
      writePng(d / engine::detail::variantPath(k.name, "@2x"), 2 * k.width, 2 * k.height, k.cutOut, seed);
      seed += 40;
    }
    writePng(d / kSheet, 440, 63, true, 7);
    writePng(d / engine::detail::variantPath(kSheet, "@2x"), 880, 126, true, 7);
    fs::create_directories(d / "fonts");
    std::FILE* f = std::fopen((d / "fonts/fonts.json").c_str(), "w");
    std::fprintf(f, "{\"sans\": \"%s\"}", kFont);
    std::fclose(f);
    std::atexit([] {
      fs::remove_all(fs::temp_directory_path() / ("tumbra-render-bench-" + std::to_string(getpid())));
    });
    return d;
  }();
  return dir;
}

template <class T>
std::shared_ptr<T> add(const std::shared_ptr<engine::Group>& parent, std::shared_ptr<T> o, float x, float y) {
  o->x = x;
  o->y = y;
  parent->insert(o);
  return o;
}

// A level at rest: background, ground, a wall of bricks, platforms, trees, items, exits, buttons, five
// sprites (one mirrored) and the countdown.
struct Scene {
  std::shared_ptr<engine::Group> stage = std::make_shared<engine::Group>();
  int images = 0, sprites = 0, texts = 0;

  Scene() {
    engine::detail::setFallbackAssetDir(assetFolder().string());
    auto level = add(stage, std::make_shared<engine::Group>(), 0, 0);
    auto image = [&](int kind, float x, float y) {
      ++images;
      return add(level, std::make_shared<engine::Image>(kKinds[kind].name), x, y);
    };
    image(0, 285, 160);
    image(1, 285, 285);
    for (int i = 0; i < 60; ++i) image(2, 18 + 36 * (i % 15), 70 + 36 * (i / 15));
    for (int i = 0; i < 10; ++i) image(3, 60 + 50 * i, 230);
    for (int i = 0; i < 10; ++i) image(4, -20 + 60 * i, 200);
    for (int i = 0; i < 10; ++i) image(5, 30 + 55 * i, 40);
    for (int i = 0; i < 4; ++i) image(6, 100 + 120 * i, 150)->rotation = 30.0f * (i + 1);  // spinning exits
    for (int i = 0; i < 4; ++i) image(7, 40 + 80 * i, 290)->alpha = 0.6f;  // see-through buttons
    auto sheet = std::make_shared<engine::ImageSheet>(kSheet, engine::FrameGrid{44, 63, 10});
    for (int i = 0; i < 5; ++i) {
      auto s = add(level,
                   std::make_shared<engine::Sprite>(
                       sheet, std::vector<engine::SequenceData>{{"walk", i + 1, 1, 500, 0}}),
                   80 + 100 * i, 180);
      if (i == 0) s->xScale = -1;  // facing left
      ++sprites;
    }
    auto time = add(stage, std::make_shared<engine::Text>("40", "sans", 24), 285, 20);
    time->setFillColor(1, 1, 0);
    add(stage, std::make_shared<engine::Text>("Level 7", "sans", 16), 60, 20);
    texts = 2;
  }
};

engine::ContentMetrics metrics() {
  engine::ContentMetrics m;
  m.cw = kContentWidth;
  m.ch = kContentHeight;
  m.cx = m.cw / 2;
  m.cy = m.ch / 2;
  m.vw = m.cw;
  m.vh = m.cw * kPixelHeight / kPixelWidth;
  return m;
}

void BM_RenderScene(benchmark::State& state) {
  Scene scene;
  auto renderer = engine::detail::Renderer::createSoftware(kPixelWidth, kPixelHeight);
  const auto m = metrics();
  renderer->draw(*scene.stage, m);  // loads the textures
  for (auto _ : state) renderer->draw(*scene.stage, m);
  state.counters["objects"] = scene.images + scene.sprites + scene.texts;
  state.SetLabel("engine renderer");
}
BENCHMARK(BM_RenderScene)->Unit(benchmark::kMillisecond);

// The same textures copied to the same rectangles with no display list: what SDL itself costs.
void BM_PlainSdlScene(benchmark::State& state) {
  Scene scene;
  SDL_Surface* target =
      SDL_CreateRGBSurfaceWithFormat(0, kPixelWidth, kPixelHeight, 32, SDL_PIXELFORMAT_RGB888);
  SDL_Renderer* r = SDL_CreateSoftwareRenderer(target);
  {
    engine::detail::TextureCache cache(r, false);
    const auto lb = engine::detail::letterbox(kContentWidth, kContentHeight, kPixelWidth, kPixelHeight);
    struct Copy {
      SDL_Texture* texture;
      SDL_Rect src;
      SDL_FRect dst;
      double angle;
      SDL_RendererFlip flip;
      Uint8 alpha;
      SDL_BlendMode blend;
    };
    std::vector<Copy> copies;
    const auto place = [&](const engine::DisplayObject& o, float ox, float oy) {
      const float w = o.width * std::fabs(o.xScale) * lb.scale, h = o.height * std::fabs(o.yScale) * lb.scale;
      return SDL_FRect{lb.offsetX + (ox + o.x) * lb.scale - o.anchorX * w,
                       lb.offsetY + (oy + o.y) * lb.scale - o.anchorY * h, w, h};
    };
    const auto visit = [&](const engine::DisplayObject& o, float ox, float oy) {
      Copy c{};
      c.dst = place(o, ox, oy);
      c.angle = o.rotation;
      c.flip = o.xScale < 0 ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE;
      c.alpha = static_cast<Uint8>(o.alpha * 255 + 0.5f);
      const engine::detail::Texture* t = nullptr;
      if (o.type() == engine::DisplayObject::Type::Image) {
        t = cache.image(static_cast<const engine::Image&>(o).path(), "@2x").texture;
        c.src = SDL_Rect{0, 0, t->width, t->height};
      } else if (o.type() == engine::DisplayObject::Type::Sprite) {
        const auto& s = static_cast<const engine::Sprite&>(o);
        const auto& img = cache.image(s.sheet()->path(), "@2x");
        t = img.texture;
        const int w = static_cast<int>(44 * img.unitX), h = static_cast<int>(63 * img.unitY);
        c.src = SDL_Rect{(s.frame() - 1) * w, 0, w, h};
      } else if (o.type() == engine::DisplayObject::Type::Text) {
        const auto& text = static_cast<const engine::Text&>(o);
        const auto byte = [](float v) { return static_cast<std::uint32_t>(v * 255 + 0.5f); };
        const std::uint32_t rgb = byte(text.fill.r) << 16 | byte(text.fill.g) << 8 | byte(text.fill.b);
        t = cache.text(text.text(), text.font(), static_cast<int>(std::lround(text.fontSize() * lb.scale)),
                       rgb);
        c.src = SDL_Rect{0, 0, t->width, t->height};
      }
      c.texture = t->texture;
      c.blend = t->opaque && c.alpha == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
      copies.push_back(c);
    };
    for (const auto& top : scene.stage->children()) {
      if (top->type() == engine::DisplayObject::Type::Group) {
        for (const auto& o : static_cast<const engine::Group&>(*top).children()) visit(*o, top->x, top->y);
      } else {
        visit(*top, 0, 0);
      }
    }
    for (auto _ : state) {
      SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
      SDL_RenderClear(r);
      for (const auto& c : copies) {
        SDL_SetTextureAlphaMod(c.texture, c.alpha);
        SDL_SetTextureBlendMode(c.texture, c.blend);
        if (c.angle == 0 && c.flip == SDL_FLIP_NONE)
          SDL_RenderCopyF(r, c.texture, &c.src, &c.dst);
        else
          SDL_RenderCopyExF(r, c.texture, &c.src, &c.dst, c.angle, nullptr, c.flip);
      }
      SDL_RenderFlush(r);
    }
    state.counters["objects"] = static_cast<double>(copies.size());
    state.SetLabel("plain SDL copies");
  }
  SDL_DestroyRenderer(r);
  SDL_FreeSurface(target);
}
BENCHMARK(BM_PlainSdlScene)->Unit(benchmark::kMillisecond);

// Level 7 of the game at rest, with its own images, as a 1136 x 640 screen shows it.
void BM_RenderLevel7(benchmark::State& state) {
  const auto dataDir = fs::temp_directory_path() / ("tumbra-render-bench-data-" + std::to_string(getpid()));
  engine::RuntimeOptions options;
  options.headless = true;
  options.silentAudio = true;
  options.dataDir = dataDir.string();
  {
    engine::Runtime runtime(options);
    game::bootGame(runtime);
    runtime.steps(30);
    runtime.scenes().gotoScene("level7");
    runtime.steps(30);
    auto renderer = engine::detail::Renderer::createSoftware(kPixelWidth, kPixelHeight);
    renderer->draw(*runtime.stage(), runtime.metrics());
    for (auto _ : state) renderer->draw(*runtime.stage(), runtime.metrics());
    state.SetLabel("level7");
  }
  std::error_code ec;
  fs::remove_all(dataDir, ec);
}
BENCHMARK(BM_RenderLevel7)->Unit(benchmark::kMillisecond);

}  // namespace
