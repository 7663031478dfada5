// Drawing the display list into the software renderer and reading the pixels back; image and font lookup.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "asset_cache.h"
#include "assets.h"
#include "engine/display.h"
#include "engine/runtime.h"
#include "render/renderer.h"
#include "support_files.h"

namespace fs = std::filesystem;
using engine::detail::Renderer;

namespace {

// These are 0xRRGGBB values with no alpha byte, the form the pixelAt results are compared in.
// Black doubles as the expected value wherever nothing was drawn.
constexpr std::uint32_t kBlack = 0x000000, kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF,
                        kYellow = 0xFFFF00, kWhite = 0xFFFFFF;
// The fixture writes this absolute path into its fonts.json under the name "sans", so the text
// tests need the font installed at this place.
constexpr const char* kSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Writes a PNG of `w` x `h` pixels; `color(x, y)` gives 0xAARRGGBB.
template <class F>
void writePng(const fs::path& file, int w, int h, F color) {
  // The format is fixed to 32-bit ARGB so that a value from `color` can be stored as one Uint32.
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  // The ASSERT macros return from the function they stand in, which requires it to return void.
  // The caller carries on after such a failure.
  ASSERT_NE(s, nullptr);
  // A row starts at y * pitch bytes, not y * w pixels, because SDL may pad rows. The sum is
  // therefore done on a byte pointer and cast to Uint32 afterwards.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch)[x] = color(x, y);
  fs::create_directories(file.parent_path());
  // IMG_SavePNG returns 0 on success, and the folder has to exist before it is called.
  ASSERT_EQ(IMG_SavePNG(s, file.c_str()), 0) << IMG_GetError();
  SDL_FreeSurface(s);
}

// The alpha byte is added here to make the image opaque: kRed, 0xFF0000, is stored as 0xFFFF0000.
void writeSolid(const fs::path& file, int w, int h, std::uint32_t rgb) {
  writePng(file, w, h, [rgb](int, int) { return 0xFF000000u | rgb; });
}

// Shift 16 gives red, 8 green and 0 blue, so channel(0x00FF00, 8) is 255. Higher bits are masked
// off.
std::uint32_t channel(std::uint32_t rgb, int shift) {
  return (rgb >> shift) & 0xFF;
}

// A colour within a few steps per channel of the expected one (scaling and blending round).
::testing::AssertionResult near(std::uint32_t actual, std::uint32_t expected, int tolerance = 3) {
  // Channels are compared one by one, since a small step in red is a huge step in the packed
  // number. The casts to int matter: subtracting unsigned values would wrap when the actual
  // channel is the lower one.
  for (int shift : {16, 8, 0}) {
    const int d = static_cast<int>(channel(actual, shift)) - static_cast<int>(channel(expected, shift));
    // The limit is inclusive. With a tolerance of 3, a channel of 0xFC passes against 0xFF and
    // 0xFB fails.
    if (d > tolerance || d < -tolerance) {
      char buf[64];
      std::snprintf(buf, sizeof buf, "0x%06X, expected 0x%06X", actual, expected);
      return ::testing::AssertionFailure() << buf;
    }
  }
  return ::testing::AssertionSuccess();
}

// The centre is set to half the content size. A visible size of zero or less means the visible
// area equals the content area, which is what most tests here want.
engine::ContentMetrics metricsOf(float cw, float ch, float vw = 0, float vh = 0) {
  engine::ContentMetrics m;
  m.cw = cw;
  m.ch = ch;
  m.cx = cw / 2;
  m.cy = ch / 2;
  m.vw = vw > 0 ? vw : cw;
  m.vh = vh > 0 ? vh : ch;
  return m;
}

// Inserts the object and hands back the same pointer with its concrete type, so a test can go on
// setting width, anchor or alpha. Those later changes still count, because drawing happens
// afterwards.
template <class T>
std::shared_ptr<T> place(const std::shared_ptr<engine::Group>& parent, std::shared_ptr<T> object, float x,
                         float y) {
  object->x = x;
  object->y = y;
  parent->insert(object);
  return object;
}

// With the default anchor, x and y are the centre of the rectangle. Callers may drop the result,
// as the group keeps the object.
std::shared_ptr<engine::Rect> rect(const std::shared_ptr<engine::Group>& parent, float x, float y, float w,
                                   float h, std::uint32_t rgb) {
  auto r = place(parent, std::make_shared<engine::Rect>(w, h), x, y);
  // setFillColor takes fractions, so a byte of 255 becomes 1.0.
  r->setFillColor(channel(rgb, 16) / 255.0f, channel(rgb, 8) / 255.0f, channel(rgb, 0) / 255.0f);
  return r;
}

// Fixture for tests that draw. The asset files are written once for the suite and shared, while
// the stage is new for each test. A test fills the stage, calls drawn() with a screen size and a
// content size, and then reads pixels from the returned renderer. The screen size divided by the
// content size gives the scale, and with it the image variant.
class RenderTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    temp_ = std::make_unique<support::TempDir>("tumbra-render-test");
    dir_ = temp_->path();
    // Each variant of "tri" has its own colour, so a drawn pixel tells which file was taken.
    writeSolid(dir_ / "images/tri.png", 4, 2, kRed);
    writeSolid(dir_ / "images/tri@2x.png", 8, 4, kGreen);
    writeSolid(dir_ / "images/tri@4x.png", 16, 8, kBlue);
    writeSolid(dir_ / "images/plain.jpg.png", 4, 4, kYellow);  // no variants, an odd name
    // Columns 0 and 1 are red, 2 and 3 blue, so a mirrored or rotated drawing can be told from a
    // plain one.
    writePng(dir_ / "images/halves.png", 4, 2,
             [](int x, int) { return 0xFF000000u | (x < 2 ? kRed : kBlue); });
    // A 2 x 2 sheet of 4 x 4 frames, red, green / blue, white; its @2x twice the size.
    const std::uint32_t frames[4] = {kRed, kGreen, kBlue, kWhite};
    // Integer division turns a pixel into a frame index, row by row. Pixel (5, 2) gives (2 / 4) *
    // 2 + 5 / 4 = 1, the green frame.
    writePng(dir_ / "images/sheet.png", 8, 8,
             [&](int x, int y) { return 0xFF000000u | frames[(y / 4) * 2 + x / 4]; });
    writePng(dir_ / "images/sheet@2x.png", 16, 16,
             [&](int x, int y) { return 0xFF000000u | frames[(y / 8) * 2 + x / 8]; });
    // The temporary stream closes at the end of the statement, so the text is on disk before a
    // test tries to load it as an image.
    std::ofstream(dir_ / "images/broken.png") << "not an image";
    // writePng creates just the parent folder of its images, so this one has to be made before
    // fonts.json can be written.
    fs::create_directories(dir_ / "fonts");
    // The "gone" entry names a file that is not created, so the name is known but loading it
    // fails. FontErrorsNameTheFont relies on that.
    std::ofstream(dir_ / "fonts/fonts.json")
        << R"({"sans": ")" << kSans << R"(", "gone": "fonts/missing.ttf"})";
    engine::detail::setFallbackAssetDir(dir_.string());
  }
  static void TearDownTestSuite() {
    // The lookup setting is replaced before the folder's owner is released, the reverse of the
    // order in SetUpTestSuite.
    engine::detail::setFallbackAssetDir("");
    temp_.reset();
  }

  // Tests that loop over cases also call this directly, to start each case with an empty stage.
  void SetUp() override { stage_ = std::make_shared<engine::Group>(); }

  // Draws the stage on a `pw` x `ph` screen with a content area of `cw` x `ch`.
  std::unique_ptr<Renderer> drawn(int pw, int ph, float cw, float ch, float vw = 0, float vh = 0) {
    auto r = Renderer::createSoftware(pw, ph);
    // This is an EXPECT because an ASSERT cannot be used in a function that returns a value. The
    // null check below keeps a failed creation from crashing here, and the caller then receives
    // null.
    EXPECT_NE(r, nullptr);
    if (r) r->draw(*stage_, metricsOf(cw, ch, vw, vh));
    return r;
  }

  // A 200 x 100 window; null where none can be opened.
  static std::unique_ptr<Renderer> openWindow() {
    engine::detail::WindowRequest request;
    // At this size a 100 x 100 content area has scale 1 with side margins, and a 100 x 50 one
    // fills the window at scale 2.
    request.width = 200;
    request.height = 100;
    request.title = "render test";
    return Renderer::createWindow(request);
  }

  // Static because SetUpTestSuite runs before a fixture object exists. `dir_` is a copy of the
  // path that `temp_` holds.
  static std::unique_ptr<support::TempDir> temp_;
  static fs::path dir_;
  std::shared_ptr<engine::Group> stage_;
};
std::unique_ptr<support::TempDir> RenderTest::temp_;
fs::path RenderTest::dir_;

TEST_F(RenderTest, ImageInfoGivesThePlainFileSize) {
  // The file also has @2x and @4x variants of 8 x 4 and 16 x 8 pixels. The size reported must not
  // depend on them, since it serves as the image's size in content units.
  const auto info = engine::detail::imageInfo("images/tri.png");
  EXPECT_EQ(info.width, 4);
  EXPECT_EQ(info.height, 2);
  const auto sheet = engine::detail::imageInfo("images/sheet.png");
  EXPECT_EQ(sheet.width, 8);
  EXPECT_EQ(sheet.height, 8);
}

TEST_F(RenderTest, ImageErrorsNameTheFileAndTheFolder) {
  struct Case {
    const char* path;
    std::string message;  // the start of the message
  };
  // The expected text for the broken image stops after the colon, because the reason that follows
  // comes from the decoder. The other two cases spell out their reason.
  const Case cases[] = {
      {"images/nope.png", "cannot load image 'images/nope.png' from '" + dir_.string() + "': no such file"},
      {"images/broken.png", "cannot load image 'images/broken.png' from '" + dir_.string() + "': "},
      {"images", "cannot load image 'images' from '" + dir_.string() + "': " + (dir_ / "images").string() +
                     " is a folder, not a file"},
  };
  for (const auto& c : cases) {
    try {
      engine::detail::imageInfo(c.path);
      // ADD_FAILURE does not leave the loop, so the remaining paths are still tried when one loads
      // unexpectedly.
      ADD_FAILURE() << c.path << " loaded";
    } catch (const engine::FatalError& e) {
      const std::string what = e.what();
      // A prefix comparison: substr shortens the message to the expected length and copes with a
      // message that is shorter.
      EXPECT_EQ(what.substr(0, c.message.size()), c.message) << what;
      // The message must fit on one line, whatever the reason behind it.
      EXPECT_EQ(what.find('\n'), std::string::npos) << what;
      EXPECT_GT(what.size(), c.message.size() - 1) << "no reason given";
    }
  }
}

TEST(RenderLetterbox, OneScaleCentred) {
  struct Case {
    float cw, ch;
    int pw, ph;
    float scale, offsetX, offsetY;
  };
  // The expected scale is the smaller of pw / cw and ph / ch, and each offset is half of the
  // pixels left over. For 570 x 320 on 1280 x 640 the ratios are 2.246 and 2, so the scale is 2,
  // the width used is 1140 and each side gets 70. A zero size must give scale 0 and not divide by
  // zero.
  const Case cases[] = {
      {570, 320, 1136, 640, 1136.0f / 570, 0,
       (640 - 320 * (1136.0f / 570)) / 2},  // 1.993, 1.12 above and below
      {570, 320, 1280, 640, 2, 70, 0},      // margins at the sides
      {570, 320, 1024, 768, 1024.0f / 570, 0, (768 - 320 * (1024.0f / 570)) / 2},  // margins above and below
      {480, 320, 960, 640, 2, 0, 0},
      {570, 320, 570, 320, 1, 0, 0},
      {570, 320, 0, 640, 0, 0, 0},  // a minimised window draws nothing
      {0, 320, 1136, 640, 0, 0, 0},
  };
  for (const auto& c : cases) {
    const auto lb = engine::detail::letterbox(c.cw, c.ch, c.pw, c.ph);
    SCOPED_TRACE(testing::Message() << c.cw << "x" << c.ch << " on " << c.pw << "x" << c.ph);
    EXPECT_NEAR(lb.scale, c.scale, 1e-4);
    EXPECT_NEAR(lb.offsetX, c.offsetX, 1e-3);
    EXPECT_NEAR(lb.offsetY, c.offsetY, 1e-3);
  }
  // The table computes its expectations by formula, so these two use plain numbers as an
  // independent check: 320 * 1024 / 570 is 574.88, and half of 768 - 574.88 is 96.56.
  EXPECT_NEAR(engine::detail::letterbox(570, 320, 1136, 640).scale, 1.993, 5e-4);
  EXPECT_NEAR(engine::detail::letterbox(570, 320, 1024, 768).offsetY, 96.56, 0.01);
}

TEST(RenderVariants, ChosenByPixelsPerUnit) {
  struct Case {
    float scale;
    const char* variant;
  };
  // The steps lie at 1.5 and 3, both belonging to the larger variant. The values 1.49 and 2.99 sit
  // just below them.
  const Case cases[] = {
      {0.5f, ""},    {1.0f, ""},     {1.4f, ""},    {1.49f, ""},  {1.5f, "@2x"}, {960.0f / 640, "@2x"},
      {2.0f, "@2x"}, {2.99f, "@2x"}, {3.0f, "@4x"}, {4.0f, "@4x"}};
  for (const auto& c : cases) EXPECT_STREQ(engine::detail::imageVariant(c.scale), c.variant) << c.scale;

  // The suffix goes before the extension. The last case has its dot in the folder name, which must
  // not be taken for an extension, so the suffix is appended to the end.
  EXPECT_EQ(engine::detail::variantPath("images/a.png", "@2x"), "images/a@2x.png");
  EXPECT_EQ(engine::detail::variantPath("images/bg1.jpg", "@4x"), "images/bg1@4x.jpg");
  EXPECT_EQ(engine::detail::variantPath("images/a.png", ""), "images/a.png");
  EXPECT_EQ(engine::detail::variantPath("images.d/a", "@2x"), "images.d/a@2x");
}

TEST_F(RenderTest, DrawsTheVariantOfTheScale) {
  struct Case {
    int screen;  // pixels for a 100 x 100 content area
    const char* image;
    std::uint32_t color;
  };
  // The content is 100 units wide, so the scale is screen / 100: 140 gives 1.4 and the plain file,
  // 150 gives 1.5 and @2x, 300 gives 3 and @4x.
  const Case cases[] = {
      {140, "images/tri.png", kRed},          {150, "images/tri.png", kGreen},
      {300, "images/tri.png", kBlue},         {200, "images/tri.png", kGreen},
      {200, "images/plain.jpg.png", kYellow},  // no @2x: the plain file
      {400, "images/plain.jpg.png", kYellow},
  };
  for (const auto& c : cases) {
    SetUp();
    auto img = place(stage_, std::make_shared<engine::Image>(c.image), 50, 50);
    // The drawn size is set in units, so the image covers 30..70 x 40..60 whichever file is used.
    // The middle pixel is then inside it and pixel (1, 1) outside at every scale in the table.
    img->width = 40;
    img->height = 20;
    auto r = drawn(c.screen, c.screen, 100, 100);
    const int mid = c.screen / 2;
    EXPECT_TRUE(near(r->pixelAt(mid, mid), c.color)) << c.image << " at " << c.screen;
    EXPECT_EQ(r->pixelAt(1, 1), kBlack);
  }
}

TEST_F(RenderTest, DrawsRectsAndImagesWhereTheyAre) {
  rect(stage_, 20, 30, 10, 10, kRed);  // centred: 15..25 x 25..35
  auto img = place(stage_, std::make_shared<engine::Image>("images/tri.png"), 70, 70);
  EXPECT_EQ(img->width, 4);  // the plain size
  // Stretched around its centre to 60..80 x 65..75. The samples below lie one or two pixels inside
  // and outside these edges.
  img->width = 20;           // stretched
  img->height = 10;
  auto r = drawn(100, 100, 100, 100);
  EXPECT_TRUE(near(r->pixelAt(20, 30), kRed));
  EXPECT_TRUE(near(r->pixelAt(16, 26), kRed));
  EXPECT_EQ(r->pixelAt(13, 30), kBlack);
  EXPECT_EQ(r->pixelAt(20, 37), kBlack);
  EXPECT_TRUE(near(r->pixelAt(61, 70), kRed));
  EXPECT_TRUE(near(r->pixelAt(78, 66), kRed));
  EXPECT_EQ(r->pixelAt(58, 70), kBlack);
  EXPECT_EQ(r->pixelAt(70, 77), kBlack);
}

TEST_F(RenderTest, TilesThatMeetLeaveNoSeams) {
  // 36-unit bricks at 1136 / 570 pixels per unit land on fractional pixels.
  for (int i = 0; i < 15; ++i) {
    auto img = place(stage_, std::make_shared<engine::Image>("images/tri.png"), 18 + 36 * i, 100);
    // The centres are 36 units apart and so are the sizes, so neighbours share an edge. One brick
    // is about 71.75 pixels wide, which puts most shared edges inside a pixel, where the black
    // background could show through.
    img->width = img->height = 36;
    rect(stage_, 18 + 36 * i, 200, 36, 36, kBlue);
  }
  auto r = drawn(1136, 640, 570, 320);
  const auto lb = engine::detail::letterbox(570, 320, 1136, 640);
  // The row covers 0..540 units, about 1076 pixels. The outermost pixels are left out because the
  // ends of the row border on black.
  for (int x = 1; x < static_cast<int>(540 * lb.scale) - 1; ++x) {
    // The images are expected green because a scale of 1.993 selects the @2x file. ASSERT stops at
    // the first bad column instead of reporting hundreds.
    ASSERT_TRUE(near(r->pixelAt(x, static_cast<int>(lb.offsetY + 100 * lb.scale)), kGreen)) << x;
    ASSERT_TRUE(near(r->pixelAt(x, static_cast<int>(lb.offsetY + 200 * lb.scale)), kBlue)) << x;
  }
}

TEST_F(RenderTest, AnchorsScalesAndMirrors) {
  // halves.png: red on the left, blue on the right.
  auto plainImg = place(stage_, std::make_shared<engine::Image>("images/halves.png"), 10, 10);
  plainImg->width = 20;
  plainImg->height = 10;
  // With anchor 0 the position is the left edge rather than the centre, and likewise the top edge
  // for anchorY.
  plainImg->anchorX = 0;  // 10..30
  plainImg->anchorY = 0;
  auto mirrored = place(stage_, std::make_shared<engine::Image>("images/halves.png"), 50, 50);
  mirrored->width = 20;
  mirrored->height = 10;
  // Mirroring happens about the anchor. At the default of 0.5 the box stays in place and just the
  // colours swap sides.
  mirrored->xScale = -1;  // 40..60, blue on the left
  auto flippedUp = place(stage_, std::make_shared<engine::Image>("images/halves.png"), 50, 80);
  flippedUp->width = 20;
  flippedUp->height = 10;
  flippedUp->yScale = -2;  // mirrored top to bottom only: 40..60 x 70..90, red still on the left
  auto big = rect(stage_, 80, 20, 4, 4, kGreen);
  // The width grows to 12 while the height stays 4, covering y 18..22. That is why (80, 23) must
  // be black.
  big->xScale = 3;  // 74..86
  auto r = drawn(100, 100, 100, 100);
  EXPECT_TRUE(near(r->pixelAt(12, 15), kRed));
  EXPECT_TRUE(near(r->pixelAt(28, 15), kBlue));
  EXPECT_EQ(r->pixelAt(8, 15), kBlack);
  EXPECT_TRUE(near(r->pixelAt(42, 50), kBlue));
  EXPECT_TRUE(near(r->pixelAt(58, 50), kRed));
  // The image looks the same from top to bottom, so these two samples check the doubled height and
  // that a vertical flip leaves left and right alone.
  EXPECT_TRUE(near(r->pixelAt(42, 72), kRed));
  EXPECT_TRUE(near(r->pixelAt(58, 88), kBlue));
  EXPECT_TRUE(near(r->pixelAt(75, 20), kGreen));
  EXPECT_TRUE(near(r->pixelAt(85, 20), kGreen));
  EXPECT_EQ(r->pixelAt(80, 23), kBlack);
}

TEST_F(RenderTest, RotatesAroundTheAnchor) {
  // A 40 x 10 bar turned a quarter clockwise about its left end: it then hangs down from (20, 20).
  auto bar = rect(stage_, 20, 20, 40, 10, kRed);
  // anchorY keeps its default of 0.5, so the pivot is the middle of the left edge. After the turn
  // the bar covers 15..25 x 20..60.
  bar->anchorX = 0;
  bar->rotation = 90;
  auto img = place(stage_, std::make_shared<engine::Image>("images/halves.png"), 70, 50);
  img->width = 40;
  img->height = 10;
  img->rotation = 90;  // the red half now above the blue one
  auto r = drawn(100, 100, 100, 100);
  EXPECT_TRUE(near(r->pixelAt(20, 50), kRed));
  EXPECT_TRUE(near(r->pixelAt(20, 25), kRed));
  // This point lies in the bar as it was before the turn, so a rotation that is ignored fails
  // here. The sample at (55, 50) does the same for the image.
  EXPECT_EQ(r->pixelAt(35, 20), kBlack);
  EXPECT_EQ(r->pixelAt(20, 65), kBlack);
  EXPECT_TRUE(near(r->pixelAt(70, 38), kRed));
  EXPECT_TRUE(near(r->pixelAt(70, 62), kBlue));
  EXPECT_EQ(r->pixelAt(55, 50), kBlack);
}

TEST_F(RenderTest, GroupsCarryTheirTransformAndAlpha) {
  auto g = place(stage_, std::make_shared<engine::Group>(), 50, 10);
  // A child's position and size are both scaled, then offset by the group: x is 50 + 5 * 2 = 60
  // and the width 4 * 2 = 8.
  g->xScale = 2;
  g->yScale = 2;
  rect(g, 5, 5, 4, 4, kRed);  // 56..64 x 16..24
  auto half = place(stage_, std::make_shared<engine::Group>(), 0, 0);
  half->alpha = 0.5f;
  // Alphas multiply down the tree, giving 0.25 here. 255 * 0.25 is 63.75, about 0x40.
  auto quarter = rect(half, 20, 70, 10, 10, kWhite);
  quarter->alpha = 0.5f;
  auto halfImg = place(stage_, std::make_shared<engine::Image>("images/tri.png"), 80, 70);
  halfImg->width = 10;
  halfImg->height = 10;
  halfImg->alpha = 0.5f;
  auto r = drawn(100, 100, 100, 100);
  EXPECT_TRUE(near(r->pixelAt(60, 20), kRed));
  EXPECT_TRUE(near(r->pixelAt(57, 17), kRed));
  EXPECT_EQ(r->pixelAt(54, 20), kBlack);
  EXPECT_TRUE(near(r->pixelAt(20, 70), 0x404040, 4));  // 0.5 x 0.5 of white over black
  EXPECT_TRUE(near(r->pixelAt(80, 70), 0x800000, 4));  // half red
}

TEST_F(RenderTest, SkipsInvisibleObjectsAndTheirChildren) {
  auto hidden = rect(stage_, 20, 20, 10, 10, kRed);
  hidden->isVisible = false;
  hidden->isHitTestable = true;  // still not drawn
  auto g = place(stage_, std::make_shared<engine::Group>(), 0, 0);
  g->isVisible = false;
  // This child is visible itself. It must vanish because its group is hidden.
  rect(g, 50, 50, 10, 10, kGreen);
  auto clear = rect(stage_, 80, 80, 10, 10, kBlue);
  clear->alpha = 0;
  // A control: without something that must appear, the black checks would also pass if nothing at
  // all were drawn.
  rect(stage_, 80, 20, 10, 10, kWhite);
  auto r = drawn(100, 100, 100, 100);
  EXPECT_EQ(r->pixelAt(20, 20), kBlack);
  EXPECT_EQ(r->pixelAt(50, 50), kBlack);
  EXPECT_EQ(r->pixelAt(80, 80), kBlack);
  EXPECT_TRUE(near(r->pixelAt(80, 20), kWhite));
}

TEST_F(RenderTest, LaterObjectsDrawOnTop) {
  rect(stage_, 50, 50, 20, 20, kRed);
  auto g = place(stage_, std::make_shared<engine::Group>(), 0, 0);
  // The green square overlaps the red one at 50..60. A group's children are drawn at the group's
  // own place in the order: above what was inserted before it and below the blue square that
  // follows.
  rect(g, 55, 50, 10, 10, kGreen);
  rect(stage_, 60, 50, 4, 4, kBlue);
  auto r = drawn(100, 100, 100, 100);
  EXPECT_TRUE(near(r->pixelAt(42, 50), kRed));
  EXPECT_TRUE(near(r->pixelAt(52, 50), kGreen));
  EXPECT_TRUE(near(r->pixelAt(60, 50), kBlue));
}

TEST_F(RenderTest, MarginsShowWhatLiesOutsideTheContentArea) {
  // 100 x 100 content on 200 x 100 pixels: scale 1, 50 pixels of margin on each side.
  rect(stage_, -20, 50, 10, 10, kRed);    // in the left margin, pixel x 30
  rect(stage_, 120, 50, 10, 10, kGreen);  // in the right margin, pixel x 170
  rect(stage_, 50, 50, 10, 10, kBlue);    // the centre, pixel x 100
  {
    // The visible width equals the whole screen, so objects outside the content area still show.
    // Pixel x is 50 + unit x, which puts -20 at 30.
    auto r = drawn(200, 100, 100, 100, 200, 100);
    EXPECT_TRUE(near(r->pixelAt(30, 50), kRed));
    EXPECT_TRUE(near(r->pixelAt(170, 50), kGreen));
    EXPECT_TRUE(near(r->pixelAt(100, 50), kBlue));
    EXPECT_EQ(r->pixelAt(100, 10), kBlack);
  }
  {
    // A visible area capped to 120 units wide (-10..110): bars beyond it.
    auto r = drawn(200, 100, 100, 100, 120, 100);
    // The visible units -10..110 are pixels 40..160. Both side squares, at 25..35 and 165..175,
    // fall under the bars.
    EXPECT_EQ(r->pixelAt(30, 50), kBlack);
    EXPECT_EQ(r->pixelAt(170, 50), kBlack);
    EXPECT_TRUE(near(r->pixelAt(100, 50), kBlue));
  }
  {
    // Scaled: 100 x 100 content on 400 x 200 pixels is scale 2 with 100 pixels of margin at the sides.
    auto r = drawn(400, 200, 100, 100, 200, 100);
    // Pixel x is 100 + 2 * unit x, so -20 lands on 60. The blue square covers 190..210 x 90..110,
    // which leaves y 85 black.
    EXPECT_TRUE(near(r->pixelAt(60, 100), kRed));
    EXPECT_TRUE(near(r->pixelAt(200, 100), kBlue));
    EXPECT_EQ(r->pixelAt(200, 85), kBlack);
  }
}

TEST_F(RenderTest, GroupWithAnchoredChildrenIsPlacedByItsContents) {
  auto g = place(stage_, std::make_shared<engine::Group>(), 50, 50);
  // The contents' centre is (220, 305), so everything shifts by (-170, -255). Red ends up at
  // 30..40 and green at 60..70, both at y 45..55, with the gap between them over (50, 50).
  g->anchorChildren = true;  // anchor 0.5: the contents' centre lands on (50, 50)
  auto a = rect(g, 200, 300, 10, 10, kRed);
  a->anchorX = a->anchorY = 0;  // 200..210
  auto b = rect(g, 230, 300, 10, 10, kGreen);
  b->anchorX = b->anchorY = 0;  // 230..240: the contents span 200..240 x 300..310
  auto r = drawn(100, 100, 100, 100);
  EXPECT_TRUE(near(r->pixelAt(32, 50), kRed));
  EXPECT_TRUE(near(r->pixelAt(67, 50), kGreen));
  EXPECT_EQ(r->pixelAt(50, 50), kBlack);
  EXPECT_EQ(r->pixelAt(32, 57), kBlack);
}

TEST_F(RenderTest, SpritesShowTheirFrameInTheVariant) {
  struct Case {
    int start;   // the frame shown
    int screen;  // pixels for a 100 x 100 content area: 100 plain, 200 @2x
    std::uint32_t color;
  };
  // Frames count from 1, left to right and then down. Each is checked from both the plain sheet
  // and the @2x one.
  const Case cases[] = {{1, 100, kRed}, {2, 100, kGreen}, {3, 100, kBlue}, {4, 100, kWhite},
                        {1, 200, kRed}, {2, 200, kGreen}, {3, 200, kBlue}, {4, 200, kWhite}};
  // The grid is given in the plain file's pixels. One sheet object serves both scales, so the
  // frame size has to be doubled when the @2x file is drawn.
  auto sheet = std::make_shared<engine::ImageSheet>("images/sheet.png", engine::FrameGrid{4, 4, 4});
  for (const auto& c : cases) {
    SetUp();
    auto s = place(
        stage_,
        std::make_shared<engine::Sprite>(sheet, std::vector<engine::SequenceData>{{"f", c.start, 1, 100, 0}}),
        50, 50);
    ASSERT_EQ(s->frame(), c.start);
    s->width = 20;
    s->height = 20;
    auto r = drawn(c.screen, c.screen, 100, 100);
    // The sprite covers 40..60 units, so these samples sit just inside its corners: 41 and 59, or
    // 82 and 118 at double size. A frame cut out wrongly, or blended with its neighbour in the
    // sheet, shows up there first.
    const int lo = c.screen * 41 / 100, hi = c.screen * 59 / 100;
    for (int x : {lo, hi})
      for (int y : {lo, hi})
        EXPECT_TRUE(near(r->pixelAt(x, y), c.color))
            << "frame " << c.start << " at " << c.screen << ": " << x << "," << y;
  }
}

TEST_F(RenderTest, MeasuresAndDrawsText) {
  // The bounds are loose because exact glyph sizes depend on the font rasteriser.
  const auto [w, h] = engine::detail::measureText("Hello", "sans", 20);
  EXPECT_GT(w, 30);
  EXPECT_LT(w, 100);
  EXPECT_GT(h, 15);
  EXPECT_LT(h, 40);
  EXPECT_GT(engine::detail::measureText("Hello, world", "sans", 20).first, w);
  // Doubling the size doubles the width only roughly, as glyph measures are rounded at each size.
  EXPECT_NEAR(engine::detail::measureText("Hello", "sans", 40).first, 2 * w, 4);
  EXPECT_EQ(engine::detail::measureText("", "sans", 20).first, 0);

  auto t = place(stage_, std::make_shared<engine::Text>("MMMM", "sans", 30), 50, 50);
  t->setFillColor(1, 0, 0);
  EXPECT_GT(t->width, 40);
  auto r = drawn(200, 200, 100, 100);  // drawn at 60 pixels
  int red = 0, other = 0;
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 200; ++x) {
      const auto p = r->pixelAt(x, y);
      if (p == kBlack) continue;
      // The text is centred on pixel 100 at scale 2, so half its width in pixels is width / 2 * 2,
      // which is the width in units. The same holds for the height.
      const bool inBox = std::abs(x - 100) <= t->width && std::abs(y - 100) <= t->height;
      // Red is not compared, because smoothed glyph edges are darker shades of it. Green and blue
      // must be zero.
      if (inBox && channel(p, 8) == 0 && channel(p, 0) == 0)
        ++red;
      else
        ++other;
    }
  }
  EXPECT_GT(red, 500);
  EXPECT_EQ(other, 0);
}

// A plain TEST, so the fixture's fonts.json is not set up for it and the two names must resolve
// without that file.
TEST(RenderAssets, TheGameFontsAreInTheBuiltInTable) {
  engine::detail::setFallbackAssetDir("");
  for (const char* font : {"AGRevueCyr Roman Medium", "bold"}) {
    const auto [w, h] = engine::detail::measureText("40", font, 20);
    EXPECT_GT(w, 5) << font;
    EXPECT_GT(h, 10) << font;
  }
}

TEST_F(RenderTest, FontErrorsNameTheFont) {
  struct Case {
    const char* font;
    std::string needle;
  };
  const Case cases[] = {
      {"nope", "unknown font 'nope'"},
      {"gone", "cannot load font 'gone' from '" + (dir_ / "fonts/missing.ttf").string() + "'"},
  };
  for (const auto& c : cases) {
    try {
      engine::detail::measureText("x", c.font, 12);
      ADD_FAILURE() << c.font << " measured";
    } catch (const engine::FatalError& e) {
      EXPECT_NE(std::string(e.what()).find(c.needle), std::string::npos) << e.what();
    }
  }
}

TEST_F(RenderTest, SavesPngOfTheScreen) {
  rect(stage_, 10, 10, 10, 10, kRed);
  auto r = drawn(64, 32, 64, 32);
  const auto file = dir_ / "shot.png";
  ASSERT_TRUE(r->savePng(file.string()));
  SDL_Surface* s = IMG_Load(file.c_str());
  ASSERT_NE(s, nullptr) << IMG_GetError();
  EXPECT_EQ(s->w, 64);
  EXPECT_EQ(s->h, 32);
  // IMG_Load picks a pixel format to suit the file, so the surface is converted to a known 32-bit
  // layout. Its top byte carries no colour and is masked off below.
  SDL_Surface* rgb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGB888, 0);
  ASSERT_NE(rgb, nullptr);
  const auto pixel = [&](int x, int y) {
    return reinterpret_cast<Uint32*>(static_cast<Uint8*>(rgb->pixels) + y * rgb->pitch)[x] & 0xFFFFFF;
  };
  EXPECT_TRUE(near(pixel(10, 10), kRed));
  EXPECT_EQ(pixel(30, 20), kBlack);
  SDL_FreeSurface(rgb);
  SDL_FreeSurface(s);
  // A missing folder is reported by a false result. It is neither created nor raised as an
  // exception.
  EXPECT_FALSE(r->savePng((dir_ / "no/such/folder/shot.png").string()));
}

TEST_F(RenderTest, WindowDrawsLikeTheOffscreenSurface) {
  auto window = openWindow();
  // Machines without a display cannot open a window. GTEST_SKIP returns from the test, so the null
  // pointer is not used below.
  if (!window) GTEST_SKIP() << "no window can be opened here";
  EXPECT_EQ(window->pixelWidth(), 200);
  EXPECT_EQ(window->pixelHeight(), 100);
  rect(stage_, -20, 50, 10, 10, kRed);
  rect(stage_, 50, 50, 10, 10, kBlue);
  // The metrics put the scale at 1 with 50 pixels of margin, so units -20 and 50 land on pixels 30
  // and 100.
  window->draw(*stage_, metricsOf(100, 100, 200, 100));
  EXPECT_TRUE(near(window->pixelAt(30, 50), kRed));
  EXPECT_TRUE(near(window->pixelAt(100, 50), kBlue));
  const auto file = dir_ / "window.png";
  ASSERT_TRUE(window->savePng(file.string()));
  SDL_Surface* s = IMG_Load(file.c_str());
  ASSERT_NE(s, nullptr) << IMG_GetError();
  EXPECT_EQ(s->w, 200);
  EXPECT_EQ(s->h, 100);
  SDL_FreeSurface(s);
  // The pixels are read and saved before this call, because SDL treats the back buffer as invalid
  // once it has been presented.
  window->present();
  // Two toggles bring the window back to the mode it started in. Nothing is asserted; the calls
  // just have to get through.
  window->toggleFullscreen();
  window->toggleFullscreen();
}

TEST_F(RenderTest, AWindowScalesImagesSmoothedOrNearestAsTheMetricsSay) {
  auto window = openWindow();
  if (!window) GTEST_SKIP() << "no window can be opened here";
  // Red and blue halves, 4 x 2 pixels, drawn ten times their size: smoothing blends across the seam.
  auto img = place(stage_, std::make_shared<engine::Image>("images/halves.png"), 50, 25);
  img->width = 40;
  img->height = 20;
  // Draws the stage and counts pixels along one row that are neither red nor blue. The image spans
  // pixels 60..140 with its seam at 100, and the range 70..129 stays clear of the outer edges,
  // where black could mix in.
  const auto blendedAcrossTheRow = [&](Renderer& r, bool smooth) {
    engine::ContentMetrics m = metricsOf(100, 50);
    m.smoothImages = smooth;
    r.draw(*stage_, m);
    int blended = 0;
    for (int x = 70; x < 130; ++x) {
      const std::uint32_t p = r.pixelAt(x, 50);
      if (!near(p, kRed, 8) && !near(p, kBlue, 8)) ++blended;
    }
    return blended;
  };
  // The same textures switch both ways.
  EXPECT_GT(blendedAcrossTheRow(*window, true), 2);
  // The image was already drawn smoothed, so this fails if the filter is fixed when a texture is
  // first loaded.
  EXPECT_EQ(blendedAcrossTheRow(*window, false), 0);
  EXPECT_GT(blendedAcrossTheRow(*window, true), 2);
  // Offscreen surfaces stay exact.
  auto offscreen = Renderer::createSoftware(200, 100);
  ASSERT_NE(offscreen, nullptr);
  // Smoothing is requested here too, yet the software renderer must ignore it, so that pixel tests
  // keep sharp edges.
  EXPECT_EQ(blendedAcrossTheRow(*offscreen, true), 0);
}

TEST_F(RenderTest, ReleasedTexturesAreLoadedAgain) {
  rect(stage_, 10, 10, 10, 10, kRed);
  auto img = place(stage_, std::make_shared<engine::Image>("images/tri.png"), 50, 50);
  img->width = img->height = 10;
  auto r = drawn(100, 100, 100, 100);
  // The renderer has already drawn this image once. Drawing again with the same renderer must load
  // the texture anew instead of using a released one.
  engine::detail::releaseAssets();
  r->draw(*stage_, metricsOf(100, 100));
  EXPECT_TRUE(near(r->pixelAt(50, 50), kRed));
  EXPECT_EQ(engine::detail::imageInfo("images/tri.png").width, 4);
}

}  // namespace
