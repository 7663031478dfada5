// Device classes, the content area and the visible area.
#include <gtest/gtest.h>

#include "common/config.h"
#include "shell_fixture.h"

namespace shelltest {
namespace {

// Checks how a model name and a screen size pick a device class, and what that class then sets.
// The first two tests call chooseDeviceClass directly, without a runtime. The other two boot the
// game headless through ShellTest and read the values back from the game and the runtime's
// metrics. In these tables the content area follows from the class, while the visible area and the
// image suffix also depend on the window's pixels.
TEST(DeviceClassTable, FirstMatchingClassWins) {
  // Rows sit on both sides of the limits. An iPad stays class 1 even at 480x100, whose ratio of
  // 4.8 would otherwise give class 4. For an iPhone a long side of 961 gives 2 and 960 gives 3.
  // Other models go by the ratio of the sides: 1.721 gives 4, exactly 1.72 gives 5. Upper and
  // lower case differ, so "ipad" is judged by its ratio.
  const struct {
    const char* model;
    int height, width;  // upright: height is the long side
    int expected;
  } cases[] = {
      {"iPad", 1024, 768, 1},     {"iPad Pro", 2732, 2048, 1}, {"iPad mini", 480, 100, 1},
      {"iPad", 4000, 1000, 1},    {"iPhone", 1136, 640, 2},    {"iPhone", 961, 960, 2},
      {"iPhone", 960, 640, 3},    {"iPhone", 960, 100, 3},     {"iPod touch", 480, 320, 3},
      {"iPhone", 2000, 1999, 2},  {"", 1136, 640, 4},          {"", 1721, 1000, 4},
      {"", 1720, 1000, 5},        {"", 172, 100, 5},           {"", 1024, 768, 5},
      {"Pixel 7", 2400, 1080, 4}, {"ipad", 1024, 768, 5},      {"IPHONE", 1136, 640, 4},
      {"", 640, 1136, 4},  // given the other way up
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.model << " " << c.height << "x" << c.width);
    EXPECT_EQ(game::chooseDeviceClass(c.model, c.height, c.width).id, c.expected);
  }
}

TEST(DeviceClassTable, EachClassHasItsContentAreaAndFrameRate) {
  const struct {
    const char* model;
    int height, width;
    int id, fps;
    float cw, ch;
    bool antialias;
  } cases[] = {
      {"iPad", 1024, 768, 1, 30, 480, 360, false}, {"iPhone", 1136, 640, 2, 60, 568, 320, true},
      {"iPhone", 960, 640, 3, 60, 480, 320, true}, {"", 1136, 640, 4, 60, 570, 320, true},
      {"", 1024, 768, 5, 60, 512, 320, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    const game::DeviceClass d = game::chooseDeviceClass(c.model, c.height, c.width);
    EXPECT_EQ(d.id, c.id);
    EXPECT_EQ(d.fps, c.fps);
    EXPECT_EQ(d.cw, c.cw);
    EXPECT_EQ(d.ch, c.ch);
    EXPECT_EQ(d.antialias, c.antialias);
  }
}

TEST_F(ShellTest, TheScreenDecidesTheContentAreaAndTheVisibleArea) {
  // The scale is the smaller of width/cw and height/ch, and it picks the suffix: 800/570 is about
  // 1.40 and gives none. Dividing the window by it gives the visible area, so 1280x640 at scale 2
  // shows 640x320 units.
  const struct {
    const char* model;
    int width, height;  // the window, landscape
    int id;
    float cw, ch, vw, vh;
    const char* suffix;
  } cases[] = {
      {"", 1136, 640, 4, 570, 320, 570, 570 * 640 / 1136.f,
       "@2x"},                                                  // taller than the content: bars above, below
      {"", 1280, 640, 4, 570, 320, 640, 320, "@2x"},            // proportion 2: visible x from -35 to 605
      {"", 1600, 640, 4, 570, 320, 640, 320, "@2x"},            // wider than 2:1: bars beyond 640
      {"", 800, 450, 4, 570, 320, 570, 570 * 450 / 800.f, ""},  // below 1.5 pixels per unit
      {"", 1024, 768, 5, 512, 320, 512, 384, "@2x"},            // 4:3: visible y from -32 to 352
      {"", 768, 480, 5, 512, 320, 512, 320, "@2x"},             // exactly 1.5 pixels per unit
      {"", 767, 480, 5, 512, 320, 512, 512 * 480 / 767.f, ""},
      {"", 1536, 960, 5, 512, 320, 512, 320, "@4x"},  // exactly 3.0 pixels per unit
      {"", 1535, 960, 5, 512, 320, 512, 512 * 960 / 1535.f, "@2x"},
      {"iPhone", 960, 640, 3, 480, 320, 480, 320, "@2x"},
      {"iPhone", 1136, 640, 2, 568, 320, 568, 320, "@2x"},
      {"iPad", 1024, 768, 1, 480, 360, 480, 360, "@2x"},
      {"iPad", 2732, 2048, 1, 480, 360, 360 * 2732 / 2048.f, 360, "@4x"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.model << " " << c.width << "x" << c.height);
    // The width goes first here, whereas chooseDeviceClass takes the long side first.
    boot(options(c.model, c.width, c.height));
    EXPECT_EQ(game::deviceClass().id, c.id);
    EXPECT_FLOAT_EQ(game::cw(), c.cw);
    EXPECT_FLOAT_EQ(game::ch(), c.ch);
    EXPECT_FLOAT_EQ(game::cx(), c.cw / 2);
    EXPECT_FLOAT_EQ(game::cy(), c.ch / 2);
    EXPECT_NEAR(game::vw(), c.vw, 0.01);
    EXPECT_NEAR(rt().metrics().vh, c.vh, 0.01);
    EXPECT_EQ(rt().imageSuffix(), c.suffix);
    EXPECT_EQ(rt().metrics().fps, c.id == 1 ? 30 : 60);
    EXPECT_EQ(rt().metrics().smoothImages, c.id != 1) << "antialiasing off on class 1 only";
    runtime_.reset();
  }
}

TEST_F(ShellTest, AtProportionTwoAButtonAtVwMinus40StaysOnScreen) {
  boot(options("", 1280, 640));
  const float left = (game::cw() - game::vw()) / 2, right = (game::cw() + game::vw()) / 2;
  EXPECT_FLOAT_EQ(left, -35);
  EXPECT_FLOAT_EQ(right, 605);
  // The right edge is (cw + vw) / 2, so with cw at 570 a point at vw - 40 stays inside it while vw
  // is at most 650.
  EXPECT_FLOAT_EQ(game::vw() - 40, 600);
}

}  // namespace
}  // namespace shelltest
