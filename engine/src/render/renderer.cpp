// The display list drawn with SDL_Renderer, into a window or an offscreen surface.
#include "render/renderer.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <tuple>

#include "asset_cache.h"
#include "assets.h"
#include "display_internal.h"
#include "files.h"
#include "render/texture_cache.h"
#include "text_parse.h"
#include "window_loop.h"

namespace engine::detail {
namespace {

// A growing stream in memory for the PNG encoder.
struct MemorySink {
  std::string bytes;
  // The next write position. It can lie past the end of bytes after a seek; the write callback
  // then grows the string and the gap is filled with zero bytes.
  std::size_t at = 0;
};
// Every callback finds its sink through this pointer, which encodePng sets to a local variable, so
// the stream must not outlive that call.
MemorySink& sinkOf(SDL_RWops* rw) {
  return *static_cast<MemorySink*>(rw->hidden.unknown.data1);
}

// Hands SDL_image a stream whose callbacks write into a string. png is assigned only on success,
// so a failed encode leaves the caller's string alone.
bool encodePng(SDL_Surface* surface, std::string* png) {
  SDL_RWops* rw = SDL_AllocRW();
  if (!rw) return false;
  MemorySink sink;
  rw->type = SDL_RWOPS_UNKNOWN;
  rw->hidden.unknown.data1 = &sink;
  rw->size = [](SDL_RWops* r) { return Sint64(sinkOf(r).bytes.size()); };
  // Follows SDL's seek contract: the new position is returned, or -1 through SDL_SetError. With at
  // = 10, an offset of -4 from RW_SEEK_CUR gives 6, while -11 is refused and leaves the position
  // as it was.
  rw->seek = [](SDL_RWops* r, Sint64 offset, int whence) -> Sint64 {
    MemorySink& s = sinkOf(r);
    const Sint64 base = whence == RW_SEEK_SET   ? 0
                        : whence == RW_SEEK_CUR ? Sint64(s.at)
                                                : Sint64(s.bytes.size());
    if (base + offset < 0) return SDL_SetError("seek before the start");
    s.at = std::size_t(base + offset);
    return Sint64(s.at);
  };
  // The stream is write-only: a read reports zero objects.
  rw->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
  rw->write = [](SDL_RWops* r, const void* data, size_t size, size_t count) -> size_t {
    MemorySink& s = sinkOf(r);
    const std::size_t n = size * count;
    // Grows only when the write passes the end. After a seek back, bytes already there are
    // overwritten and the length stays the same.
    if (s.bytes.size() < s.at + n) s.bytes.resize(s.at + n);
    std::memcpy(s.bytes.data() + s.at, data, n);
    s.at += n;
    // SDL counts whole objects here, not bytes; a smaller number than count would mean a failed
    // write.
    return count;
  };
  // Frees only the SDL_RWops. The sink belongs to encodePng, which still needs its bytes after the
  // stream is closed.
  rw->close = [](SDL_RWops* r) {
    SDL_FreeRW(r);
    return 0;
  };
  // With freedst set, the stream is closed on success and on failure alike, so rw must not be
  // touched or freed after this call.
  if (IMG_SavePNG_RW(surface, rw, /*freedst=*/1) != 0) return false;
  *png = std::move(sink.bytes);
  return true;
}

constexpr float kDegrees = 57.29577951308232f;
// Below this a matrix entry counts as zero: rotations of 0 and flips take SDL's plain copy paths.
constexpr float kFlat = 1e-6f;

// Affine maps x' = a*x + c*y + tx and y' = b*x + d*y + ty: (a, b) is where the local x axis goes
// and (c, d) the local y axis. The tests for flips, rotation and shear below rest on this layout.
float mapX(const Affine& m, float x, float y) {
  return m.a * x + m.c * y + m.tx;
}
float mapY(const Affine& m, float x, float y) {
  return m.b * x + m.d * y + m.ty;
}

// Rounds a 0..1 channel to the nearest byte: 0.5 becomes 127.5 + 0.5 = 128. The negated test also
// sends NaN to 0, which keeps it out of the integer cast.
Uint8 toByte(float v) {
  if (!(v > 0)) return 0;
  if (v >= 1) return 255;
  return static_cast<Uint8>(v * 255.0f + 0.5f);
}

// NaN fails the first comparison and comes out as 0.
float clamp01(float v) {
  return v > 0 ? (v < 1 ? v : 1) : 0;
}

// Whole pixels: the software renderer truncates position and size apart, which opens seams between tiles.
float snap(float v) {
  // Halves go up for either sign: 2.5 becomes 3 and -2.5 becomes -2. The rule is thus the same on
  // both sides of zero, which std::round would not give.
  return std::floor(v + 0.5f);
}

// The local box of an object: its anchor point is the origin.
struct Box {
  float x0, y0, w, h;
};
// An anchor of 0.5 on a width of 100 gives x0 = -50, so the box runs from -50 to 50 around the
// origin.
Box boxOf(const DisplayObject& o) {
  return Box{-o.anchorX * o.width, -o.anchorY * o.height, o.width, o.height};
}

// The pixels an axis-aligned box covers: edges rounded, so that boxes which meet in content units
// meet on screen.
SDL_FRect pixelRect(const Box& box, const Affine& m) {
  // Reads only a, d and the shift, so b and c must be near zero. Each edge is rounded by itself
  // and the width is their difference: a box from -50 to 50 with a = 1.5 and tx = 100.3 has edges
  // 25.3 and 175.3, hence x = 25 and w = 150.
  const float x0 = snap(m.a * box.x0 + m.tx), x1 = snap(m.a * (box.x0 + box.w) + m.tx);
  const float y0 = snap(m.d * box.y0 + m.ty), y1 = snap(m.d * (box.y0 + box.h) + m.ty);
  // A negative scale swaps the edges; min and fabs put them back in order, and the caller must
  // mirror the picture itself. A box thinner than a pixel may come out with size 0.
  return SDL_FRect{std::min(x0, x1), std::min(y0, y1), std::fabs(x1 - x0), std::fabs(y1 - y0)};
}

// The pixel box an object's box covers on screen.
Bounds pixelBounds(const Box& box, const Affine& m) {
  const float xs[2] = {box.x0, box.x0 + box.w}, ys[2] = {box.y0, box.y0 + box.h};
  Bounds out{mapX(m, xs[0], ys[0]), mapY(m, xs[0], ys[0]), 0, 0};
  // Starts from one mapped corner as an empty box. Starting from zeros would stretch the result to
  // the screen's origin.
  out.xMax = out.xMin;
  out.yMax = out.yMin;
  // All four corners count, since under rotation or shear any of them can be the outermost.
  for (float x : xs) {
    for (float y : ys) {
      const float px = mapX(m, x, y), py = mapY(m, x, y);
      out.xMin = std::min(out.xMin, px);
      out.yMin = std::min(out.yMin, py);
      out.xMax = std::max(out.xMax, px);
      out.yMax = std::max(out.yMax, py);
    }
  }
  return out;
}

// Draws by walking the tree with an accumulated matrix and alpha. It owns the SDL objects it is
// given: createWindow passes a window and no surface, createSoftware a surface and no window, and
// the methods tell the two modes apart by which pointer is set.
class SdlRenderer final : public Renderer, public TextureOwner {
 public:
  SdlRenderer(SDL_Window* window, SDL_Renderer* renderer, SDL_Surface* surface, bool withDisplay = false)
      : window_(window),
        renderer_(renderer),
        surface_(surface),
        textures_(renderer, window != nullptr),
        withDisplay_(withDisplay) {}

  ~SdlRenderer() override {
    // The cached textures go first, because SDL_DestroyRenderer destroys the textures made from it
    // and the cache would be left with dead pointers. The surface follows the renderer that draws
    // into it.
    textures_.clear();
    SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
    if (window_) {
      SDL_DestroyWindow(window_);
      // Gives back the video subsystem reference that createWindow took; an offscreen renderer
      // never took one.
      SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
  }

  void releaseTextures() override { textures_.clear(); }

  void draw(const Group& stage, const ContentMetrics& metrics) override {
    int pw = 0, ph = 0;
    SDL_GetRendererOutputSize(renderer_, &pw, &ph);
    // Drops the clip of the previous frame, since setVisibleArea sets one only when the visible
    // area is smaller than the output.
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    const Letterbox lb = letterbox(metrics.cw, metrics.ch, pw, ph);
    // A scale of 0 means there is no usable content or output size; the frame then stays black.
    if (lb.scale > 0) {
      // Offscreen surfaces (headless runs, screenshots) always scale nearest: exact and fast on the CPU.
      textures_.setSmooth(metrics.smoothImages && window_ != nullptr);
      variant_ = imageVariant(lb.scale);
      // The variant and the clip bounds must be in place before the walk starts: texture lookups
      // read the first and onScreen reads the second.
      setVisibleArea(metrics, lb, pw, ph);
      const Affine root{lb.scale, 0, 0, lb.scale, lb.offsetX, lb.offsetY};
      drawObject(stage, root, 1.0f);
    }
    // Run the queued commands now: the frame is complete when draw returns.
    SDL_RenderFlush(renderer_);
  }

  void finish() override {
    // Reading a pixel back waits for the drawing queued so far to be done.
    if (!window_) return;
    Uint32 pixel = 0;
    SDL_Rect one{0, 0, 1, 1};
    SDL_RenderReadPixels(renderer_, &one, SDL_PIXELFORMAT_ARGB8888, &pixel, sizeof pixel);
  }

  void present() override {
    if (window_) SDL_RenderPresent(renderer_);
  }

  bool savePng(const std::string& path, std::string* error) override {
    SDL_RenderFlush(renderer_);
    std::string png;
    bool encoded = false;
    if (surface_) {
      // Offscreen, the surface already holds the pixels, so no read-back is needed.
      encoded = encodePng(surface_, &png);
    } else {
      const int w = pixelWidth(), h = pixelHeight();
      if (SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGB888)) {
        encoded = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGB888, shot->pixels,
                                       shot->pitch) == 0 &&
                  encodePng(shot, &png);
        SDL_FreeSurface(shot);
      }
    }
    if (!encoded) {
      if (error) *error = std::string("cannot make the image: ") + SDL_GetError();
      return false;
    }
    // Encoded in memory first: the file then gets every byte or stays as it was.
    return writeWholeFile(path, png, error);
  }

  std::uint32_t pixelAt(int x, int y) override {
    if (x < 0 || y < 0 || x >= pixelWidth() || y >= pixelHeight()) return 0;
    Uint32 p = 0;
    const SDL_Rect r{x, y, 1, 1};
    // The pixel format keeps its top byte unused, so the mask below leaves just 0xRRGGBB.
    if (SDL_RenderReadPixels(renderer_, &r, SDL_PIXELFORMAT_RGB888, &p, 4) != 0) return 0;
    return p & 0xFFFFFFu;
  }

  int pixelWidth() const override {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return w;
  }
  int pixelHeight() const override {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return h;
  }

  bool presentsWithDisplay() const override { return withDisplay_; }

  void toggleFullscreen() override {
    if (!window_) return;
    // SDL_WINDOW_FULLSCREEN_DESKTOP is made of more than one bit and shares one with
    // SDL_WINDOW_FULLSCREEN, so the whole mask is compared instead of testing for nonzero.
    const bool full =
        (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  }

 private:
  // Beyond the visible area the game asked for (a capped aspect) the screen shows bars.
  void setVisibleArea(const ContentMetrics& m, const Letterbox& lb, int pw, int ph) {
    // The visible area is never smaller than the content area and shares its centre. Content 320 x
    // 480 with a visible width of 360 on a 640 x 480 screen has scale 1 and centre x 320, so the
    // clip runs from 140 to 500 with bars on both sides.
    const float vw = std::max(m.vw, m.cw) * lb.scale, vh = std::max(m.vh, m.ch) * lb.scale;
    const float cx = lb.offsetX + m.cw * lb.scale * 0.5f, cy = lb.offsetY + m.ch * lb.scale * 0.5f;
    // The 0.01 absorbs float error before rounding outwards: 139.999 must still give 140, not 139.
    // The ceil calls below take it off for the same reason.
    const int x0 = std::max(0, static_cast<int>(std::floor(cx - vw * 0.5f + 0.01f)));
    const int y0 = std::max(0, static_cast<int>(std::floor(cy - vh * 0.5f + 0.01f)));
    const int x1 = std::min(pw, static_cast<int>(std::ceil(cx + vw * 0.5f - 0.01f)));
    const int y1 = std::min(ph, static_cast<int>(std::ceil(cy + vh * 0.5f - 0.01f)));
    // Kept even when no SDL clip is needed, because onScreen culls against these bounds in every
    // case.
    clipX0_ = x0;
    clipY0_ = y0;
    clipX1_ = x1;
    clipY1_ = y1;
    if (x0 > 0 || y0 > 0 || x1 < pw || y1 < ph) {
      const SDL_Rect clip{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
      SDL_RenderSetClipRect(renderer_, &clip);
    }
  }

  // Hidden or fully transparent objects end the walk here, and a group takes its whole subtree
  // with it. Alpha multiplies downwards: 0.5 inside 0.5 draws at 0.25.
  void drawObject(const DisplayObject& o, const Affine& parent, float parentAlpha) {
    if (!o.isVisible) return;
    const float alpha = parentAlpha * clamp01(o.alpha);
    if (alpha <= 0) return;
    // The group's local map already holds the shift of a group placed by its contents.
    const Affine m = parent * localTransform(o);
    switch (o.type()) {
      case DisplayObject::Type::Group: {
        // Children are drawn in list order, so later ones cover earlier ones.
        for (const auto& child : static_cast<const Group&>(o).children()) drawObject(*child, m, alpha);
        break;
      }
      case DisplayObject::Type::Image: {
        const ImageTexture& t = textures_.image(static_cast<const Image&>(o).path(), variant_);
        // The whole texture is stretched over the object's own box, so a denser image variant
        // changes the sharpness and not the size.
        const SDL_Rect src{0, 0, t.texture->width, t.texture->height};
        drawTexture(*t.texture, src, boxOf(o), m, alpha);
        break;
      }
      case DisplayObject::Type::Rect: {
        const auto& r = static_cast<const Rect&>(o);
        drawRect(boxOf(o), m, r.fill, alpha);
        break;
      }
      case DisplayObject::Type::Text:
        drawText(static_cast<const Text&>(o), m, alpha);
        break;
      case DisplayObject::Type::Sprite:
        drawSprite(static_cast<const Sprite&>(o), m, alpha);
        break;
    }
  }

  void drawText(const Text& t, const Affine& m, float alpha) {
    // Rendered at the size it shows on screen, so that scaled text stays sharp.
    const float pixels = std::sqrt(std::fabs(m.a * m.d - m.b * m.c));
    const float a = alpha * clamp01(t.fill.a);
    // Culled here as well as in drawTexture, so that text outside the clip never asks the cache
    // for a texture.
    if (a <= 0 || pixels <= 0 || !onScreen(boxOf(t), m)) return;
    // Only the colour goes into the texture request. Alpha is applied while drawing, so a fade can
    // reuse the same texture.
    const std::uint32_t rgb =
        (std::uint32_t{toByte(t.fill.r)} << 16) | (std::uint32_t{toByte(t.fill.g)} << 8) | toByte(t.fill.b);
    const Texture* tex = textures_.text(t.text(), t.font(), fontPixelSize(t.fontSize() * pixels), rgb);
    if (!tex) return;
    const SDL_Rect src{0, 0, tex->width, tex->height};
    drawTexture(*tex, src, boxOf(t), m, a);
  }

  void drawSprite(const Sprite& s, const Affine& m, float alpha) {
    const auto& sheet = s.sheet();
    if (!sheet) return;
    const FrameGrid& grid = sheet->grid();
    if (grid.width <= 0 || grid.height <= 0) return;
    const ImageTexture& t = textures_.image(sheet->path(), variant_);
    // unitX and unitY are texture pixels per unit of the frame grid. A texture 512 wide with unitX
    // = 2 counts as 256, which holds 4 columns of 64.
    const int plainWidth = static_cast<int>(std::lround(t.texture->width / t.unitX));
    // At least one column, since the frame index is divided by this.
    const int columns = std::max(1, plainWidth / grid.width);
    // Frames count from 1 and out-of-range numbers stick to the first or last. The inner max keeps
    // the upper limit from falling below 1, which std::clamp does not allow.
    const int frame = std::clamp(s.frame(), 1, std::max(1, grid.numFrames)) - 1;
    const int col = frame % columns, row = frame / columns;
    // With 4 columns of 64 x 64 frames and units of 2, frame 6 has index 5, so column 1 and row 1,
    // and its source is 128 x 128 texture pixels at (128, 128).
    const SDL_Rect src{static_cast<int>(std::lround(col * grid.width * t.unitX)),
                       static_cast<int>(std::lround(row * grid.height * t.unitY)),
                       static_cast<int>(std::lround(grid.width * t.unitX)),
                       static_cast<int>(std::lround(grid.height * t.unitY))};
    drawTexture(*t.texture, src, boxOf(s), m, alpha);
  }

  bool onScreen(const Box& box, const Affine& m) const {
    const Bounds b = pixelBounds(box, m);
    // A box that merely touches the clip's edge covers no pixel and counts as outside. For rotated
    // boxes the test uses the enclosing bounds, so it may let through one that is not visible.
    return b.xMax > clipX0_ && b.xMin < clipX1_ && b.yMax > clipY0_ && b.yMin < clipY1_;
  }

  void drawTexture(const Texture& tex, const SDL_Rect& src, const Box& box, const Affine& m, float alpha) {
    if (box.w <= 0 || box.h <= 0 || src.w <= 0 || src.h <= 0 || !onScreen(box, m)) return;
    const Uint8 a = toByte(alpha);
    if (a == 0) return;
    // Alpha and blend mode stay on the texture, which several objects may share, so both are set
    // again for every draw.
    SDL_SetTextureAlphaMod(tex.texture, a);
    SDL_SetTextureBlendMode(tex.texture, tex.opaque && a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);

    // The plain path needs both off-diagonal entries near zero. A quarter turn has them large and
    // takes the rotation path below.
    if (std::fabs(m.b) < kFlat && std::fabs(m.c) < kFlat) {
      // Axis-aligned, possibly mirrored.
      const SDL_FRect dst = pixelRect(box, m);
      if (dst.w <= 0 || dst.h <= 0) return;
      const int flip = (m.a < 0 ? SDL_FLIP_HORIZONTAL : 0) | (m.d < 0 ? SDL_FLIP_VERTICAL : 0);
      if (flip == 0)
        SDL_RenderCopyF(renderer_, tex.texture, &src, &dst);
      else
        SDL_RenderCopyExF(renderer_, tex.texture, &src, &dst, 0.0, nullptr,
                          static_cast<SDL_RendererFlip>(flip));
      return;
    }

    // The lengths of the mapped axes are the scales. Their dot product is zero when they are still
    // at right angles, and the tolerance grows with the scales so that size does not decide the
    // outcome.
    const float sx = std::hypot(m.a, m.b), sy = std::hypot(m.c, m.d);
    if (std::fabs(m.a * m.c + m.b * m.d) <= 1e-4f * sx * sy) {
      // A rotation of a scaled box: the local x axis is unflipped at angle atan2(b, a); a negative
      // determinant leaves the y axis mirrored.
      const bool mirroredY = m.a * m.d - m.b * m.c < 0;
      SDL_FRect dst;
      SDL_FPoint centre;
      // Lays out the scaled box as if unrotated, with the object's origin at (tx, ty); centre is
      // that origin measured from the corner of dst. With x0 = -50, w = 100, sx = 2 and tx = 300,
      // dst.x is 200 and centre.x is 100, which meet at 300 again.
      dst.x = m.tx + box.x0 * sx;
      dst.w = box.w * sx;
      centre.x = -box.x0 * sx;
      dst.h = box.h * sy;
      if (mirroredY) {
        // Mirrored, local y runs upwards, so the box's far edge becomes the top. With y0 = -10, h
        // = 40 and sy = 1 it covers -30 to 10 around ty, giving dst.y = ty - 30 and centre.y = 30.
        dst.y = m.ty - (box.y0 + box.h) * sy;
        centre.y = (box.y0 + box.h) * sy;
      } else {
        dst.y = m.ty + box.y0 * sy;
        centre.y = -box.y0 * sy;
      }
      // SDL flips the picture inside dst and then turns it clockwise about centre, which matches a
      // positive atan2 angle with y pointing down.
      SDL_RenderCopyExF(renderer_, tex.texture, &src, &dst, std::atan2(m.b, m.a) * kDegrees, &centre,
                        mirroredY ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE);
      return;
    }

    // Sheared by a rotated parent with unequal scales: two textured triangles.
    const float u0 = static_cast<float>(src.x) / tex.width, v0 = static_cast<float>(src.y) / tex.height;
    const float u1 = static_cast<float>(src.x + src.w) / tex.width,
                v1 = static_cast<float>(src.y + src.h) / tex.height;
    // SDL_RenderGeometry ignores the texture's alpha modulation, so the alpha has to travel in the
    // vertices. White leaves the texture's colours unchanged.
    const SDL_Color white{255, 255, 255, a};
    const float xs[2] = {box.x0, box.x0 + box.w}, ys[2] = {box.y0, box.y0 + box.h};
    const SDL_Vertex v[4] = {
        {{mapX(m, xs[0], ys[0]), mapY(m, xs[0], ys[0])}, white, {u0, v0}},
        {{mapX(m, xs[1], ys[0]), mapY(m, xs[1], ys[0])}, white, {u1, v0}},
        {{mapX(m, xs[1], ys[1]), mapY(m, xs[1], ys[1])}, white, {u1, v1}},
        {{mapX(m, xs[0], ys[1]), mapY(m, xs[0], ys[1])}, white, {u0, v1}},
    };
    // The corners go round the box, so 0-1-2 and 0-2-3 share the diagonal from 0 to 2 and fill it
    // without overlap.
    static constexpr int kQuad[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(renderer_, tex.texture, v, 4, kQuad, 6);
  }

  void drawRect(const Box& box, const Affine& m, const Color& fill, float alpha) {
    // Both alphas are multiplied before the single rounding to a byte, so a faint product is not
    // lost to rounding twice.
    const Uint8 a = toByte(alpha * clamp01(fill.a));
    if (a == 0 || box.w <= 0 || box.h <= 0 || !onScreen(box, m)) return;
    const Uint8 r = toByte(fill.r), g = toByte(fill.g), b = toByte(fill.b);
    SDL_SetRenderDrawBlendMode(renderer_, a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    if (std::fabs(m.b) < kFlat && std::fabs(m.c) < kFlat) {
      const SDL_FRect dst = pixelRect(box, m);
      if (dst.w <= 0 || dst.h <= 0) return;
      SDL_SetRenderDrawColor(renderer_, r, g, b, a);
      SDL_RenderFillRectF(renderer_, &dst);
      return;
    }
    // Rotation and shear need no separate cases here: a plain colour has no picture to orient, so
    // two triangles through the mapped corners do for both. The texture coordinates are unused.
    const SDL_Color color{r, g, b, a};
    const float xs[2] = {box.x0, box.x0 + box.w}, ys[2] = {box.y0, box.y0 + box.h};
    const SDL_Vertex v[4] = {
        {{mapX(m, xs[0], ys[0]), mapY(m, xs[0], ys[0])}, color, {0, 0}},
        {{mapX(m, xs[1], ys[0]), mapY(m, xs[1], ys[0])}, color, {0, 0}},
        {{mapX(m, xs[1], ys[1]), mapY(m, xs[1], ys[1])}, color, {0, 0}},
        {{mapX(m, xs[0], ys[1]), mapY(m, xs[0], ys[1])}, color, {0, 0}},
    };
    static constexpr int kQuad[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(renderer_, nullptr, v, 4, kQuad, 6);
  }

  SDL_Window* window_;
  SDL_Renderer* renderer_;
  SDL_Surface* surface_;
  TextureCache textures_;
  bool withDisplay_ = false;
  // Points at one of the string literals returned by imageVariant, so nothing has to free it.
  const char* variant_ = "";
  // Visible area of the current frame in output pixels; the x1 and y1 edges are exclusive.
  int clipX0_ = 0, clipY0_ = 0, clipX1_ = 0, clipY1_ = 0;
};

}  // namespace

Letterbox letterbox(float cw, float ch, int pw, int ph) {
  // Written as negated comparisons so that a NaN size is refused too. The zero scale tells draw to
  // skip the stage.
  if (!(cw > 0) || !(ch > 0) || pw <= 0 || ph <= 0) return Letterbox{0, 0, 0};
  // The tighter axis sets the scale and the other gets equal margins: 640 x 960 on 640 x 1136
  // gives min(1, 1.18) = 1 and offsets of 0 and 88.
  const float scale = std::min(pw / cw, ph / ch);
  return Letterbox{scale, (pw - cw * scale) * 0.5f, (ph - ch * scale) * 0.5f};
}

const char* imageVariant(float scale) {
  // A little slack: 960 / 640 computed in floats must still count as 1.5.
  if (scale >= 3.0f - 1e-4f) return "@4x";
  if (scale >= 1.5f - 1e-4f) return "@2x";
  return "";
}

std::unique_ptr<Renderer> Renderer::createSoftware(int width, int height) {
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormat(0, std::max(1, width), std::max(1, height), 32, SDL_PIXELFORMAT_RGB888);
  if (!surface) return nullptr;
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
  if (!renderer) {
    // A software renderer does not own its target surface, so the surface is freed by hand here
    // and by the destructor later.
    SDL_FreeSurface(surface);
    return nullptr;
  }
  return std::make_unique<SdlRenderer>(nullptr, renderer, surface);
}

std::pair<int, int> desktopSize() {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return {0, 0};
  SDL_DisplayMode mode;
  std::pair<int, int> size{0, 0};
  if (SDL_GetDesktopDisplayMode(0, &mode) == 0) size = {mode.w, mode.h};
  // SDL counts subsystem references, so this undoes only the init above and leaves video running
  // for a window that is already open.
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return size;
}

namespace {

// The drivers SDL falls back on where there is no display: they open windows that nobody sees.
bool showsNothing(const char* driver) {
  return driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0 ||
                    std::strcmp(driver, "evdev") == 0);
}

// Fits the window and the frame the window manager gives it within the usable area, centred. The frame is
// known only once the window is shown and managed: this waits a moment for it, where the video driver can
// tell it at all.
void fitFrameInside(SDL_Window* window, const SDL_Rect& usable) {
  int top = 0, left = 0, bottom = 0, right = 0;
  if (SDL_GetWindowBordersSize(window, &top, &left, &bottom, &right) != 0) return;
  // Waits at most 50 times 5 ms, a quarter of a second, pumping events so that the window
  // manager's answer can arrive. A window without a frame keeps all zeros and uses up the whole
  // wait.
  for (int wait = 0; top + left + bottom + right == 0 && wait < 50; ++wait) {
    SDL_Delay(5);
    SDL_PumpEvents();
    SDL_GetWindowBordersSize(window, &top, &left, &bottom, &right);
  }
  int w = 0, h = 0;
  SDL_GetWindowSize(window, &w, &h);
  // The frame is taken off the usable area first, so what is fitted is the content alone.
  std::tie(w, h) = fitInside(w, h, usable.w - left - right, usable.h - top - bottom);
  SDL_SetWindowSize(window, w, h);
  // The position is that of the content, hence the added left and top. In a usable area 1040 high
  // at y = 0 with a top border of 30, a content height of 600 gives y = 30 + (1010 - 600) / 2 =
  // 235, leaving 205 pixels above the frame and below it.
  SDL_SetWindowPosition(window, usable.x + left + (usable.w - left - right - w) / 2,
                        usable.y + top + (usable.h - top - bottom - h) / 2);
}

}  // namespace

std::unique_ptr<Renderer> Renderer::createWindow(const WindowRequest& request, std::string* error) {
  // Sets the reason where the caller wants one and returns null. SDL resources must be released
  // before it is called.
  auto fail = [&](std::string why) -> std::unique_ptr<Renderer> {
    if (error) *error = std::move(why);
    return nullptr;
  };
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    return fail(std::string("cannot open a window: ") + SDL_GetError() + " (try --headless)");
  // Unless asked for by name, a driver that shows nothing means there is no display.
  const char* chosen = SDL_getenv("SDL_VIDEODRIVER");
  if (showsNothing(SDL_GetCurrentVideoDriver()) && !(chosen && *chosen)) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return fail("no display found (neither DISPLAY nor WAYLAND_DISPLAY is set): try --headless");
  }
  // Made hidden, so that it shows only once it is placed within the desktop's usable area.
  Uint32 flags =
      SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN | (request.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  SDL_Rect usable{0, 0, 0, 0};
  // Zeros mark the usable area as unknown, and the fitting after the window is shown is then
  // skipped.
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = {0, 0, 0, 0};
  const auto [w, h] = fitInside(request.width, request.height, usable.w, usable.h);
  SDL_Window* window =
      SDL_CreateWindow(request.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
  if (!window) {
    // The message is copied before the clean-up, because further SDL calls may replace the text of
    // SDL_GetError.
    std::string why = std::string("cannot open a window: ") + SDL_GetError() + " (try --headless)";
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return fail(std::move(why));
  }
  if (!request.iconPath.empty()) {
    std::string why;
    if (SDL_Surface* icon = loadImageFile(request.iconPath, &why)) {
      SDL_SetWindowIcon(window, icon);
      // SDL keeps its own copy of the icon, so the surface can go at once. A failed load is only
      // reported, and the window opens without an icon.
      SDL_FreeSurface(icon);
    } else {
      std::fprintf(stderr, "the window has no icon: %s\n", printable(why).c_str());
    }
  }
  // In step with the display where it refreshes at the game's rate; by the clock otherwise.
  SDL_DisplayMode mode;
  // The rates must be equal: a 60 Hz display with fps = 60 asks for vsync, while a 144 Hz one does
  // not, since waiting for it would not pace the game at 60.
  const bool displayPace = SDL_GetCurrentDisplayMode(0, &mode) == 0 && mode.refresh_rate == request.fps;
  SDL_Renderer* renderer = SDL_CreateRenderer(
      window, -1, SDL_RENDERER_ACCELERATED | (displayPace ? SDL_RENDERER_PRESENTVSYNC : 0));
  // The fallback does not ask for vsync; the flags read back below then decide whether present
  // counts as waiting for the display.
  if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer) {
    std::string why = std::string("cannot draw into the window: ") + SDL_GetError() + " (try --headless)";
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return fail(std::move(why));
  }
  SDL_ShowWindow(window);
  if (!request.fullscreen && usable.w > 0 && usable.h > 0) fitFrameInside(window, usable);
  // Only where it was asked for: some renderers report vsync they were not asked for.
  SDL_RendererInfo info;
  const bool withDisplay =
      displayPace && SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_PRESENTVSYNC);
  // From here on the window, the renderer and the video subsystem reference belong to the returned
  // object, whose destructor releases them.
  return std::make_unique<SdlRenderer>(window, renderer, nullptr, withDisplay);
}

}  // namespace engine::detail
