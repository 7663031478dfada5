#pragma once
// Headless replays: boots the game in-process on a scratch documents folder, as the program does, feeds it
// inputs, steps frames and follows every level played to tell how each play ended. Shared by the tests, the
// benchmarks, the tools and the fuzzers, through the CMake library tumbra_replay.
//
// A replay file is an input script of the runtime's `--input` form with two header comments that say how to
// run it:
//   # options: --screen 1136x640 --seed 1      (the command line, less --headless and --input)
//   # settings: {"unlockedLevels":20, ...}     (the settings file to start with; "none" for a first start)
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "common/mydata.h"
#include "common/sounds.h"
#include "engine/runtime.h"
#include "level/level_scene.h"
#include "level/tags.h"
#include "shell/main.h"
#include "testing.h"

namespace replay {

/// A device class as the command line selects it, and the folder of its replays under replays/.
struct DeviceProfile {
  int classId;
  const char* device;  ///< --device; "" for the desktop's
  int width, height;   ///< --screen
  const char* folder;  ///< "" for the default device
};

/// The classes the replays cover: the default device first.
inline const std::vector<DeviceProfile>& deviceProfiles() {
  static const std::vector<DeviceProfile> profiles = {
      {4, "", 1136, 640, ""},
      {1, "iPad", 1024, 768, "class1"},
      {3, "iPhone", 960, 640, "class3"},
      {5, "", 1024, 640, "class5"},
      {2, "iPhone", 1136, 640, "class2"},
      // The shape of most phones sold now and of wide monitors: 70 units more visible width than the default.
      {4, "", 2160, 1080, "class4wide"},
  };
  return profiles;
}

/// The profile of a class: its first one, or the one of the screen `width` x `height` (a class may hold
/// screens of more than one shape).
inline const DeviceProfile* deviceProfile(int classId, int width = 0, int height = 0) {
  for (const DeviceProfile& s : deviceProfiles())
    if (s.classId == classId && (width == 0 || (s.width == width && s.height == height))) return &s;
  return nullptr;
}

/// Every replay fixes the seed: the debris and the shakes draw from the one generator.
inline constexpr std::uint32_t kReplaySeed = 1;

/// The command line of a device class, as written into a replay's header.
inline std::string optionsLine(const DeviceProfile& profile) {
  std::string line;
  if (*profile.device) line += std::string("--device ") + profile.device + " ";
  line += "--screen " + std::to_string(profile.width) + "x" + std::to_string(profile.height);
  line += " --seed " + std::to_string(kReplaySeed);
  return line;
}

/// The settings file of a player who has unlocked every level.
inline std::string allUnlockedSettings() {
  nlohmann::json s = game::firstStartSettings();
  s["unlockedLevels"] = 20;
  return s.dump();
}

/// A replay as read from its file.
struct ReplayFile {
  std::string path;
  std::string script;                   ///< the whole text; the runtime skips the comments
  std::vector<std::string> options;     ///< words of the "# options:" line
  std::optional<std::string> settings;  ///< the "# settings:" JSON; none for a first start
};

/// Reads a replay; throws engine::FatalError when it cannot be read or lacks its header.
inline ReplayFile readReplay(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw engine::FatalError("cannot read the replay '" + path + "'");
  std::ostringstream text;
  text << in.rdbuf();
  ReplayFile r;
  r.path = path;
  r.script = text.str();
  bool haveOptions = false, haveSettings = false;
  std::istringstream lines(r.script);
  std::string line;
  auto after = [&](const std::string& key) -> std::optional<std::string> {
    const std::string prefix = "# " + key + ":";
    if (!line.starts_with(prefix)) return std::nullopt;
    std::string rest = line.substr(prefix.size());
    rest.erase(0, rest.find_first_not_of(" \t"));
    while (!rest.empty() && (rest.back() == '\r' || rest.back() == ' ')) rest.pop_back();
    return rest;
  };
  while (std::getline(lines, line)) {
    if (auto o = after("options")) {
      std::istringstream words(*o);
      for (std::string w; words >> w;) r.options.push_back(w);
      haveOptions = true;
    } else if (auto s = after("settings")) {
      if (*s != "none") r.settings = *s;
      haveSettings = true;
    }
  }
  if (!haveOptions || !haveSettings)
    throw engine::FatalError("the replay '" + path + "' lacks its '# options:' or '# settings:' line");
  return r;
}

/// How one play of a level ended.
enum class End { None, Won, Fell, Enemy, TimeUp };

/// What the watch saw of one play of a level.
struct LevelReport {
  int level = 0;
  End end = End::None;
  std::int64_t frame = 0;        ///< the frame of the end (or of the last frame seen)
  float x = 0, y = 0;            ///< the player's feet at that frame
  float enemyX = 0, enemyY = 0;  ///< the enemy touched
  std::string enemyKind;         ///< "monster", "snake" or "spike"
  int itemsLeft = 0;
  int itemsAtStart = 0;
  float startX = 0, startY = 0;  ///< the player's feet as the level was built
  /// The least and the greatest x of the player at the end of a frame, until the play ended. The wrap runs
  /// before the physics step, so a push out of a brick can leave x a little beyond the wrap bounds for a frame.
  float minX = 0, maxX = 0;
  bool exitLit = false;
  /// Jumps in mid-air: a jump made (the grounded count above 0) while, at the end of the frame before, the
  /// player's feet were not within `kFeetMargin` of the top of a support under its body. The count was left
  /// raised by a contact whose end did not count. The first one's frame.
  int midAirJumps = 0;
  std::int64_t firstMidAirJump = 0;

  /// One line, e.g. "level 7: touched an enemy (snake) at 310, 240 at frame 900; 2 items left".
  std::string describe() const {
    auto num = [](float v) {
      std::ostringstream s;
      s << std::round(v * 10) / 10;
      return s.str();
    };
    std::string out = "level " + std::to_string(level) + ": ";
    const std::string at = " at frame " + std::to_string(frame);
    const std::string where = " (player at " + num(x) + ", " + num(y) + ")";
    switch (end) {
      case End::Won:
        out += "reached the exit" + at;
        break;
      case End::Fell:
        out += "fell below the screen" + at + where;
        break;
      case End::Enemy:
        out += "touched an enemy" + (enemyKind.empty() ? std::string() : " (" + enemyKind + ")") + " at " +
               num(enemyX) + ", " + num(enemyY) + at + where;
        break;
      case End::TimeUp:
        out += "time up" + at + where;
        break;
      case End::None:
        out += "still playing" + at + where;
        break;
    }
    out += "; " + std::to_string(itemsLeft) + (itemsLeft == 1 ? " item left" : " items left");
    if (itemsLeft == 0 && end != End::Won) out += exitLit ? ", exit lit" : ", exit not lit";
    if (midAirJumps > 0)
      out += "; " + std::to_string(midAirJumps) + (midAirJumps == 1 ? " jump" : " jumps") +
             " in mid-air, the first at frame " + std::to_string(firstMidAirJump);
    return out;
  }
};

/// Follows the level being shown, frame by frame: one report per play of a level.
class LevelWatch {
 public:
  /// Called after every frame.
  void afterFrame(engine::Runtime& runtime) {
    auto* scene = dynamic_cast<game::LevelScene*>(runtime.scenes().currentScene());
    const std::shared_ptr<game::LevelSceneState> state = scene ? scene->state() : nullptr;
    if (state && state.get() != seen_) begin(state);
    // By play number: the history lets its older half go when full.
    std::vector<std::string> sounds;
    for (const auto& p : engine::testing::record(runtime.audio()).playsSince(soundsSeen_))
      sounds.push_back(p.path);
    soundsSeen_ = engine::testing::record(runtime.audio()).playCount();
    auto level = current_.lock();
    if (!level || reports_.empty()) return;
    LevelReport& r = reports_.back();
    if (r.end != End::None) return;
    r.frame = runtime.frame();
    r.itemsLeft = level->items ? static_cast<int>(level->items->numChildren()) : 0;
    r.exitLit = level->exitCreated;
    if (level->player) {
      r.x = level->player->x;
      r.y = level->player->y;
      r.minX = std::min(r.minX, r.x);
      r.maxX = std::max(r.maxX, r.x);
    }
    auto played = [&](const char* path) {
      return std::find(sounds.begin(), sounds.end(), path) != sounds.end();
    };
    // Each ending starts its own level-ending sound; the fall sets `failed` as it starts it.
    if (level->failed)
      r.end = End::Fell;
    else if (played("audio/hurt.mp3") && level->ended)
      r.end = End::Enemy;
    else if (level->timeText && level->timeText->text() == "time's up")
      r.end = End::TimeUp;
    else if (played("audio/winSound.mp3") && level->ended)
      r.end = End::Won;
    if (r.end == End::Enemy) {
      r.enemyX = enemy_->x;
      r.enemyY = enemy_->y;
      r.enemyKind = enemy_->kind;
    }
    // The jump came before this frame's physics step, so it is judged by where the last frame left the feet.
    if (played("audio/jump.mp3") && !supportedBefore_ && ++r.midAirJumps == 1) r.firstMidAirJump = r.frame;
    supportedBefore_ = feetOnSupport();
  }

  /// How far the feet may be above or below a support's top and still stand on it: the one-way rule's margin,
  /// within which a platform carries the player.
  static constexpr float kFeetMargin = 2;

  /// Whether the player's feet are within `kFeetMargin` of the top of a ground, a platform, a block or a wall
  /// that lies under its body now. A brick beside the player, or a platform the feet have sunk into, is none.
  bool feetOnSupport() const {
    auto level = current_.lock();
    if (!level || !level->player || level->player->removed()) return false;
    const engine::Sprite& player = *level->player;
    const engine::Bounds p = player.contentBounds();
    const engine::Body* body = player.body();
    const engine::BoxShape box = body ? body->box() : engine::BoxShape{(p.xMax - p.xMin) / 2, 0, 0, 0, 0};
    const float middle = (p.xMin + p.xMax) / 2 + box.x;
    const float left = middle - box.halfWidth, right = middle + box.halfWidth, feet = p.yMax;
    return std::any_of(supports_.begin(), supports_.end(), [&](const std::weak_ptr<engine::DisplayObject>& o) {
      const auto held = o.lock();
      if (!held || held->removed()) return false;
      const engine::Bounds b = held->contentBounds();
      return b.xMin < right && b.xMax > left && std::fabs(feet - b.yMin) < kFeetMargin;
    });
  }

  const std::vector<LevelReport>& reports() const { return reports_; }
  /// The play being followed (or the last one), or null before any level.
  const LevelReport* last() const { return reports_.empty() ? nullptr : &reports_.back(); }
  /// The level state being followed, while it exists.
  std::shared_ptr<game::LevelSceneState> level() const { return current_.lock(); }

 private:
  struct EnemyContact {
    float x = 0, y = 0;
    std::string kind;
  };

  void begin(const std::shared_ptr<game::LevelSceneState>& state) {
    seen_ = state.get();
    current_ = state;
    LevelReport r;
    r.level = state->levelNumber;
    r.itemsAtStart = r.itemsLeft = state->items ? static_cast<int>(state->items->numChildren()) : 0;
    if (state->player) {
      r.startX = r.x = r.minX = r.maxX = state->player->x;
      r.startY = r.y = state->player->y;
    }
    reports_.push_back(r);
    supports_.clear();
    if (state->sceneGroup) gatherSupports(*state->sceneGroup);
    supportedBefore_ = false;
    // The last enemy the player touched, for the report; the rules do the rest.
    if (state->player)
      state->player->collision.add("replay.watch", [enemy = enemy_](const engine::CollisionEvent& e) {
        const game::ObjectTags* t = e.other ? game::tagsOf(e.other.get()) : nullptr;
        if (t && e.phase == engine::ContactPhase::Began && t->isEnemy()) {
          enemy->x = e.other->x;
          enemy->y = e.other->y;
          enemy->kind = t->kindName();
        }
        return false;
      });
  }

  /// The ground, the platforms, the blocks and the walls among `group`'s members and theirs.
  void gatherSupports(const engine::Group& group) {
    for (const engine::ObjectPtr& o : group.children()) {
      if (const auto* inner = dynamic_cast<const engine::Group*>(o.get())) gatherSupports(*inner);
      const game::ObjectTags* t = game::tagsOf(o.get());
      if (t && (t->isGround || t->is(game::LevelObjectKind::block) || t->is(game::LevelObjectKind::wall)))
        supports_.push_back(o);
    }
  }

  const game::LevelSceneState* seen_ = nullptr;
  std::weak_ptr<game::LevelSceneState> current_;
  std::shared_ptr<EnemyContact> enemy_ = std::make_shared<EnemyContact>();
  /// The level's supports as it was built; a broken block is removed.
  std::vector<std::weak_ptr<engine::DisplayObject>> supports_;
  bool supportedBefore_ = false;
  std::vector<LevelReport> reports_;
  std::size_t soundsSeen_ = 0;  // plays numbered as Audio::playCount counts
};

/// One headless run of the game in this process, on its own scratch documents folder (removed at the end).
class Session {
 public:
  /// `settings`: the settings file's text to start with; none for a first start.
  Session(engine::RuntimeOptions options, const std::optional<std::string>& settings) {
    std::string pattern = (std::filesystem::temp_directory_path() / "tumbra-replay-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw engine::FatalError("cannot make a scratch folder");
    dataDir_ = pattern;
    if (settings) {
      std::ofstream out(dataDir_ / "settings.json", std::ios::binary);
      out << *settings;
    }
    options.headless = true;
    options.silentAudio = true;
    options.dataDir = dataDir_.string();
    if (!options.seed) options.seed = kReplaySeed;
    runtime_ = std::make_unique<engine::Runtime>(std::move(options));
    game::bootGame(*runtime_);
  }

  /// The options and settings of a replay file, with its script as the input.
  static std::unique_ptr<Session> forReplay(const ReplayFile& file) {
    std::vector<std::string> words = {"tumbra"};
    words.insert(words.end(), file.options.begin(), file.options.end());
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    std::string error;
    std::optional<engine::RuntimeOptions> options =
        engine::parseOptions(static_cast<int>(argv.size()), argv.data(), &error, nullptr);
    if (!options) throw engine::FatalError(file.path + ": bad options: " + error);
    options->inputScript = file.path;
    return std::make_unique<Session>(std::move(*options), file.settings);
  }

  ~Session() {
    runtime_.reset();
    // The sound switches outlive a runtime; the next run starts with both on, as the program does.
    game::soundOn = true;
    game::musicOn = true;
    std::error_code ec;
    std::filesystem::remove_all(dataDir_, ec);
  }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  engine::Runtime& rt() { return *runtime_; }
  LevelWatch& watch() { return watch_; }
  const std::filesystem::path& dataDir() const { return dataDir_; }

  void step() {
    runtime_->step();
    watch_.afterFrame(*runtime_);
  }
  void steps(int n) {
    for (int i = 0; i < n; ++i) step();
  }
  std::int64_t frame() const { return runtime_->frame(); }
  std::string sceneName() { return runtime_->scenes().currentSceneName(); }
  /// Whether a move between scenes is under way (touches are not delivered then).
  bool moving() { return runtime_->scenes().isMoving(); }
  /// Whether a level is on screen and taking the player's keys.
  bool levelLive() { return runtime_->keys.has("onKeyEvent") && !moving(); }

  /// The settings file as it is on disk now; an empty object when it is missing or unreadable.
  nlohmann::json settingsFile() const {
    std::ifstream in(dataDir_ / "settings.json", std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    nlohmann::json j = nlohmann::json::parse(s.str(), nullptr, false);
    return j.is_object() ? j : nlohmann::json::object();
  }

 private:
  std::filesystem::path dataDir_;
  LevelWatch watch_;
  std::unique_ptr<engine::Runtime> runtime_;  // last: it goes first, with every listener the watch added
};

/// The centre of level `n`'s button in level select: a grid of five columns, 60 apart, and four rows, 55
/// apart, centred a little below the content centre.
inline std::pair<float, float> levelButton(const engine::ContentMetrics& m, int n) {
  const int c = (n - 1) % 5, r = (n - 1) / 5;
  return {m.cx - 120 + 60.0f * c, m.cy - 52.5f + 55.0f * r};
}
/// The title screen's play button.
inline std::pair<float, float> playButton(const engine::ContentMetrics& m) {
  return {m.cx, 180};
}
/// The level-complete screen's next button and the game-over screen's play-again button.
inline std::pair<float, float> nextButton(const engine::ContentMetrics& m) {
  return {m.vw / 2 + 30, 260};
}
inline std::pair<float, float> playAgainButton(const engine::ContentMetrics& m) {
  return nextButton(m);
}
/// The home buttons of the result screens.
inline std::pair<float, float> homeButton(const engine::ContentMetrics& m) {
  return {m.vw / 2 - 35, 260};
}

/// Lines of an input script.
inline std::string keyLine(std::int64_t frame, const std::string& key, bool down) {
  return std::to_string(frame) + " key " + key + (down ? " down" : " up");
}
inline std::string touchLine(std::int64_t frame, int id, float x, float y, const char* phase) {
  std::ostringstream s;
  s << frame << " touch " << id << " " << x << " " << y << " " << phase;
  return s.str();
}

/// A tap as a player makes one: the finger down on the frame after `frame`, up three frames later. Queued on
/// the runtime and written to `script`. Gives the frame of the lift.
inline std::int64_t tap(Session& s, std::vector<std::string>& script, float x, float y) {
  const std::int64_t down = s.frame() + 1;
  s.rt().queueTouch(1, x, y, engine::TouchPhase::Began);
  script.push_back(touchLine(down, 1, x, y, "began"));
  s.step();
  s.steps(2);
  s.rt().queueTouch(1, x, y, engine::TouchPhase::Ended);
  script.push_back(touchLine(down + 3, 1, x, y, "ended"));
  s.step();
  return down + 3;
}

/// Steps until `done` holds or `limit` frames have passed; false at the limit.
template <class Pred>
bool stepUntil(Session& s, Pred done, int limit) {
  for (int i = 0; i < limit; ++i) {
    if (done()) return true;
    s.step();
  }
  return done();
}

/// How long a player looks at a screen before touching it, in frames.
inline constexpr int kLookFrames = 20;

/// Plays from the start as a player would until level `n` is live: waits for the title screen, taps play,
/// waits for level select, taps level `n`. Writes the taps to `script`. False (with `why`) when a screen does
/// not answer.
inline bool enterLevelThroughMenus(Session& s, int n, std::vector<std::string>& script, std::string* why) {
  const engine::ContentMetrics& m = s.rt().metrics();
  const int fps = m.fps;
  if (!stepUntil(
          s, [&] { return s.sceneName() == "menu" && !s.moving(); }, 5 * fps)) {
    *why = "the title screen did not come";
    return false;
  }
  s.steps(kLookFrames * fps / 60);
  auto [px, py] = playButton(m);
  tap(s, script, px, py);
  if (!stepUntil(
          s, [&] { return s.sceneName() == "levelselect" && !s.moving(); }, 5 * fps)) {
    *why = "the play button did not lead to level select";
    return false;
  }
  s.steps(kLookFrames * fps / 60);
  auto [bx, by] = levelButton(m, n);
  tap(s, script, bx, by);
  if (!stepUntil(
          s, [&] { return s.levelLive(); }, 5 * fps)) {
    *why = "level select did not lead to level " + std::to_string(n);
    return false;
  }
  return true;
}

/// The scenes at which a replay is over: a result screen.
inline bool resultScreen(const std::string& scene) {
  return scene == "nextlevel" || scene == "TheEnd" || scene == "gameover";
}

/// The outcome of a whole replay.
struct RunResult {
  std::string scene;        ///< the scene shown at the end
  std::int64_t frame = 0;   ///< the frame at which the run stopped
  nlohmann::json settings;  ///< the settings file at the end
  int currentLevel = 0;     ///< in memory at the end
  std::vector<LevelReport> levels;
  std::vector<std::string> scenes;  ///< every scene shown, in turn

  /// The scenes shown, e.g. "menu > levelselect > level7 > nextlevel".
  std::string path() const {
    std::string out;
    for (const std::string& s : scenes) out += (out.empty() ? "" : " > ") + s;
    return out;
  }
};

/// Runs a replay in a session made from it (`Session::forReplay`) until `stop` holds for the scene shown
/// (checked once its script has run out and no move is under way), or `limitFrames` pass. The session stays
/// to be looked at or played on.
template <class Stop>
RunResult runReplay(Session& session, const ReplayFile& file, Stop stop, std::int64_t limitFrames) {
  Session* s = &session;
  const std::vector<engine::ScriptEvent> events = engine::parseInputScript(file.script);
  const std::int64_t lastInput = events.empty() ? 0 : events.back().frame;
  RunResult r;
  while (s->frame() < limitFrames) {
    s->step();
    const std::string scene = s->sceneName();
    if (!scene.empty() && (r.scenes.empty() || r.scenes.back() != scene)) r.scenes.push_back(scene);
    if (s->frame() >= lastInput && !s->moving() && stop(scene)) break;
  }
  r.scene = s->sceneName();
  r.frame = s->frame();
  r.settings = s->settingsFile();
  r.currentLevel = game::settingInt("currentLevel", 0);
  r.levels = s->watch().reports();
  return r;
}

/// The same in a session of its own.
template <class Stop>
RunResult runReplay(const ReplayFile& file, Stop stop, std::int64_t limitFrames) {
  std::unique_ptr<Session> s = Session::forReplay(file);
  return runReplay(*s, file, stop, limitFrames);
}

}  // namespace replay
