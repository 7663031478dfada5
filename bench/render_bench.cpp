// Drawing a level-sized scene (100 images, 5 sprites, 2 texts) in the software renderer at 1136 x 640, beside
// plain SDL code that copies the same textures to the same places, so the renderer's own cost can be
// read off.
#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "asset_cache.h"
#include "assets.h"
#include "bench_support.h"
#include "common/config.h"
#include "display_internal.h"
#include "engine/display.h"
#include "engine/runtime.h"
#include "render/renderer.h"
#include "render/texture_cache.h"
#include "shell/main.h"
#include "support_files.h"

namespace fs = std::filesystem;

namespace {

// The content is 570 x 320 units, so one unit is just under 2 pixels (1136 / 570 = 1.993).
// Positions and sizes in Scene are in units, those in Copy in pixels.
constexpr int kPixelWidth = 1136, kPixelHeight = 640;
constexpr float kContentWidth = 570, kContentHeight = 320;
constexpr const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// The width and height are those of the plain file; assetFolder() writes the "@2x" file at twice
// both.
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

// Fills the image with a gradient: red follows the column, green the row, and the seed shifts both
// so that the kinds differ. A cut-out keeps the ellipse that touches the four sides: in a 36 x 36
// image the corner pixel has dx = dy = -0.486, whose squares add up to 0.47, over 0.25, so it is
// cleared.
void writePng(const fs::path& file, int w, int h, bool cutOut, std::uint32_t seed) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  for (int y = 0; y < h; ++y) {
    // The pitch is in bytes and may exceed 4 * w, so the row is found through a byte pointer
    // before the cast.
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
  // Both statics are set up on the first call, in this order, as the lambda writes into the
  // folder. Later calls return the same path without writing the images again.
  static const support::TempDir folder("tumbra-render-bench");
  static const fs::path dir = [] {
    const fs::path& d = folder.path();
    std::uint32_t seed = 1;
    for (const auto& k : kKinds) {
      writePng(d / k.name, k.width, k.height, k.cutOut, seed);
      // The name comes from the engine's own variantPath, so that the file written here is the one
      // looked up when the "@2x" variant is drawn.
      writePng(d / engine::detail::variantPath(k.name, "@2x"), 2 * k.width, 2 * k.height, k.cutOut, seed);
      seed += 40;
    }
    // One row of ten frames, 10 * 44 = 440 wide. The cut-out is a single ellipse over the whole
    // sheet, so the outer frames have more clear pixels than the middle ones.
    writePng(d / kSheet, 440, 63, true, 7);
    writePng(d / engine::detail::variantPath(kSheet, "@2x"), 880, 126, true, 7);
    fs::create_directories(d / "fonts");
    std::FILE* f = std::fopen((d / "fonts/fonts.json").c_str(), "w");
    std::fprintf(f, "{\"sans\": \"%s\"}", kFont);
    std::fclose(f);
    return d;
  }();
  return dir;
}

// Gives back the object with its own type, so that a caller can go on to set what only a Sprite or
// a Text has. The position is relative to the parent.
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
    // This scene has no Runtime to name an asset folder, so the folder is set here, before the
    // first object refers to a file. The first call also writes the images.
    engine::detail::setFallbackAssetDir(assetFolder().string());
    auto level = add(stage, std::make_shared<engine::Group>(), 0, 0);
    auto image = [&](int kind, float x, float y) {
      ++images;
      return add(level, std::make_shared<engine::Image>(kKinds[kind].name), x, y);
    };
    image(0, 285, 160);
    image(1, 285, 285);
    // Fifteen bricks to a row, four rows: brick 59 stands at x = 18 + 36 * 14 = 522, y = 70 + 36 *
    // 3 = 178. The bricks are 36 wide, so neighbours share an edge.
    for (int i = 0; i < 60; ++i) image(2, 18 + 36 * (i % 15), 70 + 36 * (i / 15));
    for (int i = 0; i < 10; ++i) image(3, 60 + 50 * i, 230);
    for (int i = 0; i < 10; ++i) image(4, -20 + 60 * i, 200);
    for (int i = 0; i < 10; ++i) image(5, 30 + 55 * i, 40);
    // Turned by 30, 60, 90 and 120 degrees, so that these four take the rotated copy on the plain
    // side.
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
    // The texts go on the stage after the level group, so they are drawn over it.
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

// The plain SDL side: every copy the renderer makes, worked out once beforehand (textures from the same kind
// of cache, rectangles, angles, flips, alpha and blend modes placed as the renderer places them), so that
// only SDL's own work is left to time.
struct Copy {
  SDL_Texture* texture = nullptr;  // null: a filled rectangle
  SDL_Rect src{};
  SDL_FRect dst{};
  double angle = 0;
  // The point the copy turns about, in pixels from the top left corner of dst, as
  // SDL_RenderCopyExF takes it. Used only when turned is set.
  SDL_FPoint centre{};
  bool turned = false;
  SDL_RendererFlip flip = SDL_FLIP_NONE;
  Uint8 alpha = 255;
  SDL_BlendMode blend = SDL_BLENDMODE_NONE;
  SDL_Color colour{};
};

// Flattens the tree under a stage into a list of copies, once, in the constructor. The list is a
// snapshot: later changes to the stage don't reach it. It holds bare texture pointers from the
// cache, so the cache must live as long as the list is drawn.
class PlainCopies {
 public:
  PlainCopies(const engine::Group& stage, const engine::ContentMetrics& m,
              engine::detail::TextureCache& cache, int pw, int ph)
      : cache_(cache), pw_(pw), ph_(ph) {
    const auto lb = engine::detail::letterbox(m.cw, m.ch, pw, ph);
    variant_ = engine::detail::imageVariant(lb.scale);
    // The root transform turns content units into pixels; each object's own transform is
    // multiplied onto it on the way down.
    visit(stage, engine::detail::Affine{lb.scale, 0, 0, lb.scale, lb.offsetX, lb.offsetY}, 1.0f);
  }

  const std::vector<Copy>& copies() const { return copies_; }

  static void draw(SDL_Renderer* r, const std::vector<Copy>& copies) {
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
    SDL_RenderClear(r);
    for (const Copy& c : copies) {
      if (!c.texture) {
        SDL_SetRenderDrawBlendMode(r, c.blend);
        SDL_SetRenderDrawColor(r, c.colour.r, c.colour.g, c.colour.b, c.colour.a);
        SDL_RenderFillRectF(r, &c.dst);
        continue;
      }
      // Alpha and blend mode belong to the texture, not to the copy, and many copies share one
      // texture. They are set before each copy, or a see-through one would leave its alpha to the
      // next.
      SDL_SetTextureAlphaMod(c.texture, c.alpha);
      SDL_SetTextureBlendMode(c.texture, c.blend);
      if (c.turned)
        SDL_RenderCopyExF(r, c.texture, &c.src, &c.dst, c.angle, &c.centre, c.flip);
      else if (c.flip != SDL_FLIP_NONE)
        SDL_RenderCopyExF(r, c.texture, &c.src, &c.dst, 0.0, nullptr, c.flip);
      else
        SDL_RenderCopyF(r, c.texture, &c.src, &c.dst);
    }
    // SDL may queue render commands, and nothing here presents the frame. The flush makes the
    // copying happen inside the timed call.
    SDL_RenderFlush(r);
  }

 private:
  // The ends are handled before the cast, since a float outside the range of Uint8 has no defined
  // conversion. In between it rounds: 0.6 gives 153.
  static Uint8 byte(float v) { return v <= 0 ? 0 : v >= 1 ? 255 : static_cast<Uint8>(v * 255.0f + 0.5f); }
  // Halves go up on both sides of zero (2.5 to 3, -2.5 to -2), so rounding doesn't change
  // direction at the screen's left or top edge.
  static float snap(float v) { return std::floor(v + 0.5f); }

  // Walks depth first, so that copies are listed back to front. Transform and alpha build up from
  // parent to child; an object that is hidden or has no alpha left drops its whole subtree.
  void visit(const engine::DisplayObject& o, const engine::detail::Affine& parent, float parentAlpha) {
    if (!o.isVisible) return;
    const float alpha = parentAlpha * std::clamp(o.alpha, 0.0f, 1.0f);
    if (alpha <= 0) return;
    const engine::detail::Affine m = parent * engine::detail::localTransform(o);
    using Type = engine::DisplayObject::Type;
    // The box is in the object's own units with the anchor at the origin: a 36 x 36 image anchored
    // at its middle gives -18, -18, 36, 36.
    const Box box{-o.anchorX * o.width, -o.anchorY * o.height, o.width, o.height};
    switch (o.type()) {
      case Type::Group:
        for (const auto& child : static_cast<const engine::Group&>(o).children()) visit(*child, m, alpha);
        break;
      case Type::Image: {
        const auto& t = cache_.image(static_cast<const engine::Image&>(o).path(), variant_);
        texture(*t.texture, SDL_Rect{0, 0, t.texture->width, t.texture->height}, box, m, alpha);
        break;
      }
      case Type::Sprite: {
        const auto& s = static_cast<const engine::Sprite&>(o);
        const engine::FrameGrid& grid = s.sheet()->grid();
        const auto& t = cache_.image(s.sheet()->path(), variant_);
        // The sheet's width is brought back to units before it is divided into frames: 880 pixels
        // at 2 to the unit make 440, and 440 / 44 is 10 columns. At least one column is kept, as
        // the frame number is divided by it below.
        const int columns =
            std::max(1, static_cast<int>(std::lround(t.texture->width / t.unitX)) / grid.width);
        // Frames count from 1, the index from 0. Frame 3 has index 2, and at 2 pixels to the unit
        // its source starts at x = 2 * 44 * 2 = 176 and is 88 wide.
        const int frame = std::clamp(s.frame(), 1, std::max(1, grid.numFrames)) - 1;
        const SDL_Rect src{static_cast<int>(std::lround(frame % columns * grid.width * t.unitX)),
                           static_cast<int>(std::lround(frame / columns * grid.height * t.unitY)),
                           static_cast<int>(std::lround(grid.width * t.unitX)),
                           static_cast<int>(std::lround(grid.height * t.unitY))};
        texture(*t.texture, src, box, m, alpha);
        break;
      }
      case Type::Text: {
        const auto& text = static_cast<const engine::Text&>(o);
        // The root of the determinant is the scale whatever the rotation, so text is rasterised at
        // the size it has on the screen: 24 units at a scale of 2 ask for 48 pixels. The colour is
        // part of the cached texture, while the fill's alpha is applied to the copy.
        const float pixels = std::sqrt(std::fabs(m.a * m.d - m.b * m.c));
        const std::uint32_t rgb = std::uint32_t{byte(text.fill.r)} << 16 |
                                  std::uint32_t{byte(text.fill.g)} << 8 | byte(text.fill.b);
        const auto* t = cache_.text(text.text(), text.font(),
                                    engine::detail::fontPixelSize(text.fontSize() * pixels), rgb);
        if (t)
          texture(*t, SDL_Rect{0, 0, t->width, t->height}, box, m,
                  alpha * std::clamp(text.fill.a, 0.0f, 1.0f));
        break;
      }
      case Type::Rect: {
        const auto& r = static_cast<const engine::Rect&>(o);
        const Uint8 a = byte(alpha * std::clamp(r.fill.a, 0.0f, 1.0f));
        if (a == 0 || !onScreen(box, m)) break;
        Copy c;
        c.dst = axisRect(box, m);
        c.blend = a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
        c.colour = SDL_Color{byte(r.fill.r), byte(r.fill.g), byte(r.fill.b), a};
        copies_.push_back(c);
        break;
      }
    }
  }

  struct Box {
    float x0, y0, w, h;
  };

  // Rounds each edge by itself instead of rounding a position and a size, so boxes that share an
  // edge in units meet on the same pixel, without gap or overlap. A negative scale swaps the
  // edges, hence min and fabs. Rotation is not looked at: only a, d and the offsets are read.
  static SDL_FRect axisRect(const Box& box, const engine::detail::Affine& m) {
    const float x0 = snap(m.a * box.x0 + m.tx), x1 = snap(m.a * (box.x0 + box.w) + m.tx);
    const float y0 = snap(m.d * box.y0 + m.ty), y1 = snap(m.d * (box.y0 + box.h) + m.ty);
    return SDL_FRect{std::min(x0, x1), std::min(y0, y1), std::fabs(x1 - x0), std::fabs(y1 - y0)};
  }

  // Tests the upright bounds of the four transformed corners. A turned box may pass with only its
  // bounds on the screen; one that merely touches the border does not.
  bool onScreen(const Box& box, const engine::detail::Affine& m) const {
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (float x : {box.x0, box.x0 + box.w})
      for (float y : {box.y0, box.y0 + box.h}) {
        float px, py;
        m.apply(x, y, &px, &py);
        x0 = std::min(x0, px), y0 = std::min(y0, py), x1 = std::max(x1, px), y1 = std::max(y1, py);
      }
    return x1 > 0 && x0 < pw_ && y1 > 0 && y0 < ph_;
  }

  void texture(const engine::detail::Texture& t, const SDL_Rect& src, const Box& box,
               const engine::detail::Affine& m, float alpha) {
    const Uint8 a = byte(alpha);
    if (a == 0 || box.w <= 0 || box.h <= 0 || !onScreen(box, m)) return;
    Copy c;
    c.texture = t.texture;
    c.src = src;
    c.alpha = a;
    // Blending can be skipped only when neither the texture nor the copy lets anything through; an
    // opaque brick at alpha 0.6 still needs it.
    c.blend = t.opaque && a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
    if (std::fabs(m.b) < 1e-6f && std::fabs(m.c) < 1e-6f) {
      c.dst = axisRect(box, m);
      c.flip = static_cast<SDL_RendererFlip>((m.a < 0 ? SDL_FLIP_HORIZONTAL : 0) |
                                             (m.d < 0 ? SDL_FLIP_VERTICAL : 0));
    } else {
      // SDL turns an upright rectangle about a point, so the transform is split into the lengths
      // of its two axes and an angle. The rectangle is placed so that the anchor falls on (tx,
      // ty), and turns about it. A 60 x 60 exit at a scale of 2 gives a 120 x 120 rectangle
      // starting 60 pixels before the anchor.
      const float sx = std::hypot(m.a, m.b), sy = std::hypot(m.c, m.d);
      const bool mirroredY = m.a * m.d - m.b * m.c < 0;
      c.turned = true;
      c.dst = SDL_FRect{m.tx + box.x0 * sx, m.ty + box.y0 * sy, box.w * sx, box.h * sy};
      c.centre = SDL_FPoint{-box.x0 * sx, -box.y0 * sy};
      // A negative determinant means a mirror image. The angle is taken from the x axis, so the
      // mirroring is left to the vertical flip. That flip turns the picture over within dst, which
      // moves the anchor's row: with y0 = -10 and h = 40 at scale 1 it goes from 10 below the top
      // to 30, and dst and centre follow.
      if (mirroredY) {
        c.dst.y = m.ty - (box.y0 + box.h) * sy;
        c.centre.y = (box.y0 + box.h) * sy;
        c.flip = SDL_FLIP_VERTICAL;
      }
      // Radians to degrees, clockwise on a screen whose y grows downwards, as SDL counts them.
      c.angle = std::atan2(m.b, m.a) * 57.29577951308232;
    }
    copies_.push_back(c);
  }

  engine::detail::TextureCache& cache_;
  int pw_, ph_;
  const char* variant_ = "";
  std::vector<Copy> copies_;
};

// The same textures copied to the same rectangles with no display list: what SDL itself costs.
void BM_PlainSdlScene(benchmark::State& state) {
  Scene scene;
  SDL_Surface* target =
      SDL_CreateRGBSurfaceWithFormat(0, kPixelWidth, kPixelHeight, 32, SDL_PIXELFORMAT_RGB888);
  SDL_Renderer* r = SDL_CreateSoftwareRenderer(target);
  {
    // The inner block ends the cache's life before the renderer is destroyed: its textures belong
    // to that renderer.
    engine::detail::TextureCache cache(r, false);
    const PlainCopies plain(*scene.stage, metrics(), cache, kPixelWidth, kPixelHeight);
    for (auto _ : state) PlainCopies::draw(r, plain.copies());
    // Counts copies made, so objects that visit() leaves out, such as those off the screen, are
    // not in it.
    state.counters["objects"] = static_cast<double>(plain.copies().size());
    state.SetLabel("plain SDL copies");
  }
  // The renderer goes first, since it draws into the surface.
  SDL_DestroyRenderer(r);
  SDL_FreeSurface(target);
}
BENCHMARK(BM_PlainSdlScene)->Unit(benchmark::kMillisecond);

// Level 7 of the game at rest, with its own images, as a 1136 x 640 screen shows it.
void BM_RenderLevel7(benchmark::State& state) {
  const support::TempDir temp("tumbra-render-bench-data");
  const fs::path& dataDir = temp.path();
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
    // The runtime isn't stepped in the loop, so each iteration draws the same picture.
    for (auto _ : state) renderer->draw(*runtime.stage(), runtime.metrics());
    state.SetLabel("level7");
  }
}
BENCHMARK(BM_RenderLevel7)->Unit(benchmark::kMillisecond);

// The busiest level (the most display objects on the stage once it is live), drawn at 1136 x 640 by the
// engine's renderer and by plain SDL copies of the same textures at the same places, in turn, frame by frame.
// Goal: at most 1.3 times the plain copies.
void BM_DrawBusiestLevel(benchmark::State& state) {
  const support::TempDir temp("tumbra-render-bench-data");
  const fs::path& dataDir = temp.path();
  engine::RuntimeOptions options;
  options.headless = true;
  options.silentAudio = true;
  options.dataDir = dataDir.string();
  {
    bench::QuietStdout quiet;
    engine::Runtime runtime(options);
    game::bootGame(runtime);
    runtime.steps(30);
    auto& scenes = runtime.scenes();
    auto countObjects = [&] {
      int n = 0;
      // Looks at the object's own flag only: groups count as objects, and so do the children of a
      // hidden group. The number of copies can therefore differ.
      bench::forEachObject(runtime.stage(), [&](const engine::ObjectPtr& o) { n += o->isVisible ? 1 : 0; });
      return n;
    };
    auto show = [&](int level) {
      const std::string name = "level" + std::to_string(level);
      scenes.gotoScene(name, engine::Effect::CrossFade, game::kSceneMoveMs);
      // Waits for the move to end and for the level to be the current scene, but for 600 steps at
      // most.
      for (int i = 0; i < 600 && (scenes.isMoving() || scenes.currentSceneName() != name); ++i)
        runtime.step();
      runtime.steps(30);  // at rest: the countdown running, the player standing
    };
    auto leave = [&](int level) {
      scenes.gotoScene("menu");
      runtime.step();
      // The level is removed once the menu has taken its place, so its objects don't stay behind
      // and the next visit builds it anew.
      scenes.removeScene("level" + std::to_string(level));
      runtime.step();
    };
    int busiest = 1, most = 0;
    for (int level = 1; level <= 20; ++level) {
      show(level);
      // On a tie the lower level stays, as only a greater count replaces it.
      if (const int n = countObjects(); n > most) most = n, busiest = level;
      leave(level);
    }
    show(busiest);

    auto renderer = engine::detail::Renderer::createSoftware(kPixelWidth, kPixelHeight);
    renderer->draw(*runtime.stage(), runtime.metrics());  // loads the textures
    SDL_Surface* target =
        SDL_CreateRGBSurfaceWithFormat(0, kPixelWidth, kPixelHeight, 32, SDL_PIXELFORMAT_RGB888);
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(target);
    {
      engine::detail::TextureCache cache(r, false);
      const PlainCopies plain(*runtime.stage(), runtime.metrics(), cache, kPixelWidth, kPixelHeight);
      // Draws once before the timing, as the engine's renderer did above, so that both sides start
      // warm.
      PlainCopies::draw(r, plain.copies());
      double engineMs = 0, plainMs = 0;
      // Both sides draw in the same iteration, so a busy spell of the machine falls on both.
      // Nothing steps the runtime here, so the list made above stays true to the stage.
      for (auto _ : state) {
        auto t0 = bench::Clock::now();
        renderer->draw(*runtime.stage(), runtime.metrics());
        const double e = bench::microsSince(t0) / 1000.0;
        t0 = bench::Clock::now();
        PlainCopies::draw(r, plain.copies());
        plainMs += bench::microsSince(t0) / 1000.0;
        engineMs += e;
        // Manual time is in seconds, and covers the engine's draw alone; the plain copies show up
        // only in the counters.
        state.SetIterationTime(e / 1000.0);
      }
      const double n = static_cast<double>(state.iterations());
      state.counters["level"] = busiest;
      state.counters["objects"] = most;
      state.counters["copies"] = static_cast<double>(plain.copies().size());
      state.counters["engine_ms"] = engineMs / n;
      state.counters["sdl_ms"] = plainMs / n;
      state.counters["x"] = plainMs > 0 ? engineMs / plainMs : 0;
      state.SetLabel("level" + std::to_string(busiest));
    }
    SDL_DestroyRenderer(r);
    SDL_FreeSurface(target);
  }
}
BENCHMARK(BM_DrawBusiestLevel)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
