#pragma once
// Headless replays: boots the game in-process on a scratch documents folder, as the program does, feeds it
// inputs, steps frames and follows every level played to tell how each play ended. Shared by the tests, the
// benchmarks, the tools and the fuzzers, through the CMake library tumbra_support.
//
// A replay file is an input script of the runtime's `--input` form with two header comments that say how to
// run it:
//   # options: --screen 1136x640 --seed 1      (the command line, less --headless and --input)
//   # settings: {"unlockedLevels":20, ...}     (the settings file to start with; "none" for a first start)
#include <cstdint>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/mydata.h"
#include "engine/runtime.h"
#include "level/level_scene.h"
#include "support_files.h"

namespace replay {

/// A device class as the command line selects it, and the folder of its replays under replays/.
struct DeviceProfile {
  int classId;
  const char* device;  ///< --device; "" for the desktop's
  int width, height;   ///< --screen
  const char* folder;  ///< "" for the default device
};

/// The classes the replays cover: the default device first.
const std::vector<DeviceProfile>& deviceProfiles();

/// The profile of a class: its first one, or the one of the screen `width` x `height` (a class may hold
/// screens of more than one shape).
const DeviceProfile* deviceProfile(int classId, int width = 0, int height = 0);

/// Every replay fixes the seed: the debris and the shakes draw from the one generator.
inline constexpr std::uint32_t kReplaySeed = 1;

/// The command line of a device class, as written into a replay's header.
std::string optionsLine(const DeviceProfile& profile);

/// The settings file of a player who has unlocked every level.
std::string allUnlockedSettings();

/// A replay as read from its file.
struct ReplayFile {
  std::string path;
  std::string script;                   ///< the whole text; the runtime skips the comments
  std::vector<std::string> options;     ///< words of the "# options:" line
  std::optional<std::string> settings;  ///< the "# settings:" JSON; none for a first start
};

/// Reads a replay; throws engine::FatalError when it cannot be read or lacks its header.
ReplayFile readReplay(const std::string& path);

/// The runtime options of a replay's "# options:" line, with its script as the input; throws
/// engine::FatalError when the line holds a bad option.
engine::RuntimeOptions optionsOf(const ReplayFile& file);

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
  /// before the physics step, so a push out of a brick can leave x a little beyond the wrap bounds for a
  /// frame.
  float minX = 0, maxX = 0;
  bool exitLit = false;
  /// Jumps in mid-air: a jump made (the grounded count above 0) while, at the end of the frame before, the
  /// player's feet were not within `kFeetMargin` of the top of a support under its body. The count was left
  /// raised by a contact whose end did not count. The first one's frame.
  int midAirJumps = 0;
  std::int64_t firstMidAirJump = 0;

  /// One line, e.g. "level 7: touched an enemy (snake) at 310, 240 at frame 900; 2 items left".
  std::string describe() const;
};

/// Follows the level being shown, frame by frame: one report per play of a level.
class LevelWatch {
 public:
  /// Called after every frame.
  void afterFrame(engine::Runtime& runtime);

  /// How far the feet may be above or below a support's top and still stand on it: the one-way rule's margin,
  /// within which a platform carries the player.
  static constexpr float kFeetMargin = 2;

  /// Whether the player's feet are within `kFeetMargin` of the top of a ground, a platform, a block or a wall
  /// that lies under its body now. A brick beside the player, or a platform the feet have sunk into, is none.
  bool feetOnSupport() const;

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

  void begin(const std::shared_ptr<game::LevelSceneState>& state);

  /// The ground, the platforms, the blocks and the walls among `group`'s members and theirs.
  void gatherSupports(const engine::Group& group);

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
  /// `settings`: the settings file's text to start with; none for a first start. The documents folder is
  /// `options.dataDir` where one is given (made when missing, and kept), else a scratch folder of its own.
  Session(engine::RuntimeOptions options, const std::optional<std::string>& settings);

  /// The options and settings of a replay file, with its script as the input, on a scratch folder.
  static std::unique_ptr<Session> forReplay(const ReplayFile& file);

  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  engine::Runtime& rt() { return *runtime_; }
  LevelWatch& watch() { return watch_; }
  const std::filesystem::path& dataDir() const { return dataDir_; }

  void step();
  void steps(int n);
  std::int64_t frame() const { return runtime_->frame(); }
  std::string sceneName() { return runtime_->scenes().currentSceneName(); }
  /// Whether a move between scenes is under way (touches are not delivered then).
  bool moving() { return runtime_->scenes().isMoving(); }
  /// Whether a level is on screen and taking the player's keys.
  bool levelLive() { return runtime_->keys.has("onKeyEvent") && !moving(); }

  /// The settings file as it is on disk now; an empty object when it is missing or unreadable.
  nlohmann::json settingsFile() const;

 private:
  std::optional<support::TempDir> scratch_;
  std::filesystem::path dataDir_;
  LevelWatch watch_;
  std::unique_ptr<engine::Runtime> runtime_;  // last: it goes first, with every listener the watch added
};

/// The centre of level `n`'s button in level select: a grid of five columns, 60 apart, and four rows, 55
/// apart, centred a little below the content centre.
std::pair<float, float> levelButton(const engine::ContentMetrics& m, int n);
/// The title screen's play button.
std::pair<float, float> playButton(const engine::ContentMetrics& m);
/// The centre of the button named `field` on the scene shown, found as a player's finger finds it, by what is
/// drawn: the result screens' "nextLevelButton", "playAgainButton" and "homeButton". Throws
/// engine::FatalError when the scene shows no such button.
std::pair<float, float> buttonOnScreen(engine::Runtime& runtime, const std::string& field);

/// Queues an input script's event on the runtime, to be delivered at the start of its next frame.
void queueEvent(engine::Runtime& runtime, const engine::ScriptEvent& e);

/// Lines of an input script.
std::string keyLine(std::int64_t frame, const std::string& key, bool down);
std::string touchLine(std::int64_t frame, int id, float x, float y, const char* phase);

/// A tap as a player makes one: the finger down on the frame after `frame`, up three frames later. Queued on
/// the runtime and written to `script`. Gives the frame of the lift.
std::int64_t tap(Session& s, std::vector<std::string>& script, float x, float y);

/// Steps `s` (a session, or a runtime stepped without the watch) until `done` holds or `limit` frames have
/// passed; false at the limit.
template <class Stepped, class Pred>
bool stepUntil(Stepped& s, Pred done, int limit) {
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
bool enterLevelThroughMenus(Session& s, int n, std::vector<std::string>& script, std::string* why);

/// The scenes at which a replay is over: a result screen.
bool resultScreen(const std::string& scene);

/// The outcome of a whole replay.
struct RunResult {
  std::string scene;        ///< the scene shown at the end
  std::int64_t frame = 0;   ///< the frame at which the run stopped
  nlohmann::json settings;  ///< the settings file at the end
  int currentLevel = 0;     ///< in memory at the end
  std::vector<LevelReport> levels;
  std::vector<std::string> scenes;  ///< every scene shown, in turn

  /// The scenes shown, e.g. "menu > levelselect > level7 > nextlevel".
  std::string path() const;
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
