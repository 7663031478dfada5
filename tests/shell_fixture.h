#pragma once
// Boots the game headless on a fresh documents folder, as the program does, and drives it by frames. The
// one boot of the shell, screen and level tests.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "common/config_file.h"
#include "common/mydata.h"
#include "common/sounds.h"
#include "engine/display.h"
#include "engine/runtime.h"
#include "shell/backkey.h"
#include "shell/main.h"
#include "support_files.h"
#include "testing.h"

namespace shelltest {

class ShellTest : public ::testing::Test {
 protected:
  void SetUp() override { unsetenv("TUMBRA_AD_APP_KEY"); }
  void TearDown() override {
    runtime_.reset();
    game::resetGameState();
  }

  engine::RuntimeOptions options(const std::string& device = "", int width = 1136, int height = 640) const {
    engine::RuntimeOptions o;
    o.headless = true;
    o.silentAudio = true;
    o.dataDir = dir_.string();
    o.device = device;
    o.screenWidth = width;
    o.screenHeight = height;
    return o;
  }

  /// What the game prints from here on: its console lines (standard output) and its warnings (standard
  /// error), given by `capturedConsole` in that order.
  static void captureConsole() {
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
  }
  static std::string capturedConsole() {
    std::string out = ::testing::internal::GetCapturedStdout();
    return out + ::testing::internal::GetCapturedStderr();
  }

  /// Where a boot's console output starts: at the game's boot, or already as the runtime is made (its own
  /// lines, such as the audio device's, included).
  enum class ConsoleFrom { Boot, Runtime };

  /// Makes the runtime and runs everything the program runs before its first frame; gives the console output.
  std::string boot(engine::RuntimeOptions o, ConsoleFrom from = ConsoleFrom::Boot) {
    runtime_.reset();  // one runtime per process at a time
    if (from == ConsoleFrom::Runtime) captureConsole();
    runtime_ = std::make_unique<engine::Runtime>(std::move(o));
    if (from == ConsoleFrom::Boot) captureConsole();
    game::bootGame(*runtime_);
    return capturedConsole();
  }
  std::string boot() { return boot(options()); }
  /// Boots for tests that make the moves themselves: no fade to the title screen at the first frame, and a
  /// blank scene to leave to. The caller registers its own scenes, then steps the first frame.
  std::string bootForMoves(engine::RuntimeOptions o) {
    std::string console = boot(std::move(o));
    runtime_->systemEvents.remove(game::kShellSystemListener);
    runtime_->scenes().registerScene("blank", [] { return std::make_unique<engine::Scene>(); });
    return console;
  }
  /// Empties the documents folder (for a boot on no saved data).
  void emptyFolder() const {
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }

  /// Steps frames; gives the console output.
  std::string steps(int n) {
    captureConsole();
    runtime_->steps(n);
    return capturedConsole();
  }
  /// Frames for something of `ms` to run its course, and two more for what its end sets off. A tween or a
  /// move ends on the first frame whose game time (frame * 1000 / fps) has reached its length.
  int framesFor(double ms) const {
    return static_cast<int>(std::ceil(ms * runtime_->metrics().fps / 1000.0)) + 2;
  }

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
  bool exists(const std::string& name) const { return std::filesystem::exists(dir_ / name); }
  nlohmann::json settingsFile() const { return nlohmann::json::parse(readFile("settings.json")); }

  engine::Runtime& rt() { return *runtime_; }
  /// How often `path` has been played since the boot.
  int played(const std::string& path) const {
    int n = 0;
    for (const auto& p : engine::testing::record(runtime_->audio()).history()) n += p.path == path ? 1 : 0;
    return n;
  }

  support::TempDir temp_{"tumbra-shell"};
  const std::filesystem::path dir_ = temp_.path();
  std::unique_ptr<engine::Runtime> runtime_;
};

/// A point in content coordinates, where a test touches.
struct Pt {
  float x, y;
};

/// The centre of `object`'s displayed bounds.
inline Pt centre(const engine::DisplayObject& object) {
  const engine::Bounds b = object.contentBounds();
  return {(b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2};
}

inline constexpr const char* kFirstStartFile =
    R"({"bestScore":0,"currentLevel":1,"levels":[],"musicOn":true,"soundOn":true,"unlockedLevels":1})";

}  // namespace shelltest
