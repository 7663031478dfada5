/*
 * Gives each test its own temporary folder with two generated PNGs and an engine runtime that
 * reads from it. SetUp writes the images and notes how many display objects and listeners are
 * alive; the test then calls boot(), which fills runtime_, and reaches it through rt(). TearDown
 * destroys the runtime and expects both counts back where they were, so a test must let go of its
 * own object pointers before that. LoggingScene records scene callbacks in a string that the test
 * owns.
 */
#pragma once
// A headless runtime on a throwaway asset folder of tiny generated images, for the engine's own tests.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "engine/runtime.h"
#include "support_files.h"

namespace enginetest {

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(dir_ / "assets" / "images");
    std::filesystem::create_directories(dir_ / "data");
    makePng("images/box.png", 20, 10);    // plain image
    makePng("images/sheet.png", 40, 10);  // four 10 x 10 frames
    // Counted before a runtime exists, so that whatever the runtime itself creates must be gone
    // again at the end.
    objectsBefore_ = engine::liveDisplayObjectCount();
    listenersBefore_ = engine::liveListenerCount();
  }
  void TearDown() override {
    // The runtime has to go first: its stage and registries still hold objects and listeners until
    // then.
    runtime_.reset();
    EXPECT_EQ(engine::liveDisplayObjectCount(), objectsBefore_) << "display objects outlived their runtime";
    EXPECT_EQ(engine::liveListenerCount(), listenersBefore_) << "listeners outlived their runtime";
  }

  engine::RuntimeOptions options() const {
    engine::RuntimeOptions o;
    o.headless = true;
    o.silentAudio = true;
    o.dataDir = (dir_ / "data").string();
    o.assetDir = (dir_ / "assets").string();
    // Twice the 480 x 320 content area that boot() sets, so the scale is 2.
    o.screenWidth = 960;
    o.screenHeight = 640;
    return o;
  }

  /// A runtime with a 480 x 320 content area at `fps`.
  engine::Runtime& boot(int fps = 60) { return boot(options(), fps); }
  // The new runtime is built before the assignment destroys an old one; tests that boot in a loop
  // therefore reset runtime_ first.
  engine::Runtime& boot(engine::RuntimeOptions o, int fps = 60) {
    runtime_ = std::make_unique<engine::Runtime>(std::move(o));
    runtime_->setContentArea(480, 320, fps);
    return *runtime_;
  }
  // Valid only after boot().
  engine::Runtime& rt() { return *runtime_; }

  void makePng(const std::string& name, int w, int h) const {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(s, nullptr);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 200, 100, 50, 255));
    const auto path = dir_ / "assets" / name;
    ASSERT_EQ(IMG_SavePNG(s, path.c_str()), 0) << IMG_GetError();
    SDL_FreeSurface(s);
  }
  std::filesystem::path file(const std::string& name) const { return dir_ / name; }
  // Binary mode keeps line ends exactly as the test wrote them.
  void writeFile(const std::string& name, const std::string& text) const {
    std::ofstream out(dir_ / name, std::ios::binary);
    out << text;
  }
  std::string readFile(const std::string& name) const {
    std::ifstream in(dir_ / name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  // Declared first because dir_ is initialised from it, and destroyed last, so the folder outlives
  // the runtime.
  support::TempDir temp_{"tumbra-engine"};
  const std::filesystem::path dir_ = temp_.path();
  std::unique_ptr<engine::Runtime> runtime_;
  std::size_t objectsBefore_ = 0, listenersBefore_ = 0;
};

/// A scene that writes what happens to it into a shared log.
class LoggingScene : public engine::Scene {
 public:
  explicit LoggingScene(std::string* log) : log_(log) {}
  void create() override { note("create"); }
  void show(engine::Phase p) override { note(p == engine::Phase::Will ? "show will" : "show did"); }
  void hide(engine::Phase p) override { note(p == engine::Phase::Will ? "hide will" : "hide did"); }
  void destroy() override { note("destroy"); }

 private:
  // Appends "name what", with ", " between entries, as in "menu create, menu show will".
  void note(const std::string& what) {
    if (!log_->empty()) *log_ += ", ";
    *log_ += name() + " " + what;
  }
  std::string* log_;
};

}  // namespace enginetest
