// Every result screen and the pause overlay stay readable on every device class: no text lies under a button
// drawn above it, and none lies outside the visible area. Text is either a text object or text drawn into an
// image, whose boxes the asset manifest gives in the image's own units.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "common/config.h"
#include "common/mydata.h"
#include "shell_fixture.h"
#include "support_files.h"

namespace {

struct Box {
  float x0, y0, x1, y1;
};

std::string describe(const Box& b) {
  std::ostringstream s;
  s << "(" << b.x0 << ", " << b.y0 << ")..(" << b.x1 << ", " << b.y1 << ")";
  return s.str();
}

bool overlaps(const Box& a, const Box& b) {
  return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
}

struct DrawnText {
  std::string text, owner;
  Box box;
  int order;  ///< place in the drawing order
};
struct DrawnButton {
  std::string name;
  Box box;
  int order;
  const engine::DisplayObject* object;
};

// Image file -> its text boxes in plain units.
using TextTable = std::map<std::string, std::vector<std::pair<std::string, Box>>>;

TextTable readTextTable() {
  std::ifstream in(support::assetDir() / "manifest.json");
  const nlohmann::json manifest = nlohmann::json::parse(in);
  TextTable table;
  for (const auto& entry : manifest) {
    if (!entry.contains("text")) continue;
    auto& boxes = table[entry.at("file").get<std::string>()];
    for (const auto& t : entry.at("text")) {
      const auto& b = t.at("box");
      boxes.push_back({t.at("text").get<std::string>(), Box{b[0], b[1], b[2], b[3]}});
    }
  }
  return table;
}

// What the screen shows, in drawing order: the texts and the objects that answer touches.
class Screen {
 public:
  explicit Screen(const TextTable& table) : table_(table) {}

  void walk(const engine::DisplayObject& o) {
    if (!o.isVisible || !(o.alpha > 0)) return;
    const int order = order_++;
    const engine::Bounds b = o.contentBounds();
    const Box box{b.xMin, b.yMin, b.xMax, b.yMax};
    std::string name;
    if (o.type() == engine::DisplayObject::Type::Image) {
      name = static_cast<const engine::Image&>(o).path();
      if (auto it = table_.find(name); it != table_.end()) {
        const float sx = (box.x1 - box.x0) / o.width, sy = (box.y1 - box.y0) / o.height;
        for (const auto& [text, t] : it->second)
          texts.push_back(
              {text, name,
               Box{box.x0 + t.x0 * sx, box.y0 + t.y0 * sy, box.x0 + t.x1 * sx, box.y0 + t.y1 * sy}, order});
      }
    } else if (o.type() == engine::DisplayObject::Type::Text) {
      name = "text '" + static_cast<const engine::Text&>(o).text() + "'";
      texts.push_back({static_cast<const engine::Text&>(o).text(), name, box, order});
    }
    if (!o.touch.empty()) buttons.push_back({name.empty() ? "an object" : name, box, order, &o});
    if (o.type() == engine::DisplayObject::Type::Group)
      for (const auto& child : static_cast<const engine::Group&>(o).children()) walk(*child);
  }

  std::vector<DrawnText> texts;
  std::vector<DrawnButton> buttons;

 private:
  const TextTable& table_;
  int order_ = 0;
};

struct DeviceCase {
  int deviceClass;
  const char* device;
  int width, height;  ///< a screen of the class that leaves it the least room
};

const DeviceCase kClasses[] = {
    {1, "iPad", 1024, 768},    // 480 x 360, nothing to spare
    {2, "iPhone", 1136, 640},  // 568 x 320
    {3, "iPhone", 960, 640},   // 480 x 320
    {4, "", 1280, 640},        // 570 x 320 shown 640 wide: the buttons go by half the visible width
    {5, "", 1024, 768},        // 512 x 320 shown 384 high
};

class Readability : public shelltest::ShellTest {
 protected:
  void tap(float x, float y) {
    rt().queueTouch(1, x, y, engine::TouchPhase::Began);
    steps(1);
    rt().queueTouch(1, x, y, engine::TouchPhase::Ended);
    steps(1);
  }
  void enter(const std::string& scene) {
    rt().scenes().gotoScene(scene);
    steps(framesFor(1000));
    ASSERT_EQ(rt().scenes().currentSceneName(), scene);
    ASSERT_FALSE(rt().scenes().isMoving());
  }

  // Every text of the screen clears the buttons drawn above it and lies inside the visible area.
  void expectReadable(const std::string& what) {
    SCOPED_TRACE(what);
    Screen screen(table_);
    screen.walk(*rt().scenes().currentScene()->view());
    for (const auto& top : rt().stage()->children())
      if (top != rt().scenes().layer()) screen.walk(*top);
    ASSERT_FALSE(screen.texts.empty()) << "the screen shows no text at all";
    ASSERT_FALSE(screen.buttons.empty()) << "the screen offers no button";

    const engine::ContentMetrics& m = rt().metrics();
    const Box visible{(m.cw - m.vw) / 2, (m.ch - m.vh) / 2, (m.cw + m.vw) / 2, (m.ch + m.vh) / 2};
    for (const DrawnText& t : screen.texts) {
      // The rating image is placed above the visible area on purpose: it is never seen.
      if (t.owner == "images/rate.png") continue;
      EXPECT_TRUE(t.box.x0 >= visible.x0 && t.box.y0 >= visible.y0 && t.box.x1 <= visible.x1 &&
                  t.box.y1 <= visible.y1)
          << "'" << t.text << "' of " << t.owner << " at " << describe(t.box) << " leaves the visible area "
          << describe(visible);
      for (const DrawnButton& b : screen.buttons) {
        if (b.order <= t.order) continue;  // a button's own text, or text drawn over it
        EXPECT_FALSE(overlaps(t.box, b.box))
            << "'" << t.text << "' of " << t.owner << " at " << describe(t.box) << " lies under " << b.name
            << " at " << describe(b.box);
      }
    }
  }

  TextTable table_ = readTextTable();
};

TEST_F(Readability, ResultScreensAndThePauseOverlayShowTheirTextWholeOnEveryClass) {
  ASSERT_TRUE(table_.count("images/gameOver.png")) << "the manifest gives no text boxes";
  for (const DeviceCase& c : kClasses) {
    SCOPED_TRACE("class " + std::to_string(c.deviceClass) + " " + c.device + " " + std::to_string(c.width) +
                 "x" + std::to_string(c.height));
    boot(options(c.device, c.width, c.height));
    ASSERT_EQ(game::deviceClass().id, c.deviceClass);
    steps(framesFor(300));

    game::myData().settings["currentLevel"] = 4;
    enter("nextlevel");
    expectReadable("level complete");
    game::myData().settings["currentLevel"] = 4;
    enter("gameover");
    expectReadable("game over");
    game::myData().settings["currentLevel"] = 20;
    enter("TheEnd");
    expectReadable("final screen");

    enter("level1");
    tap(game::vw() - 40, 25);
    steps(framesFor(1000));
    expectReadable("pause overlay");
    runtime_.reset();
  }
}

}  // namespace
