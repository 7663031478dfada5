/*
 * Boots the game without a window, feeds it scripted or queued input and judges each play of a
 * level from its state and the sounds it started. A replay file is split into options and
 * settings, from which a Session writes the settings file, makes the runtime and boots the game.
 * Each Session::step runs one frame and then hands the runtime to the LevelWatch, which opens a
 * report when a new level state appears and updates it until an ending is seen. The remaining
 * helpers find buttons, queue taps and write the same input as script lines.
 */
#include "replay_harness.h"

#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include "common/config.h"
#include "common/sounds.h"
#include "level/tags.h"
#include "shell/main.h"
#include "testing.h"

namespace replay {

const std::vector<DeviceProfile>& deviceProfiles() {
  // Static, so the pointers that deviceProfile hands out stay valid until the program ends.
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

const DeviceProfile* deviceProfile(int classId, int width, int height) {
  // With width 0 the height is ignored and the first entry of the class wins: class 4 alone gives
  // 1136x640, while class 4 with 2160 and 1080 gives the "class4wide" entry. No match gives null.
  for (const DeviceProfile& s : deviceProfiles())
    if (s.classId == classId && (width == 0 || (s.width == width && s.height == height))) return &s;
  return nullptr;
}

std::string optionsLine(const DeviceProfile& profile) {
  std::string line;
  // An empty device name leaves the option out. Class 1 gives "--device iPad --screen 1024x768
  // --seed 1".
  if (*profile.device) line += std::string("--device ") + profile.device + " ";
  line += "--screen " + std::to_string(profile.width) + "x" + std::to_string(profile.height);
  line += " --seed " + std::to_string(kReplaySeed);
  return line;
}

std::string allUnlockedSettings() {
  nlohmann::json s = game::firstStartSettings();
  s["unlockedLevels"] = game::kLevelCount;
  return s.dump();
}

ReplayFile readReplay(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw engine::FatalError("cannot read the replay '" + path + "'");
  std::ostringstream text;
  text << in.rdbuf();
  ReplayFile r;
  r.path = path;
  r.script = text.str();
  // Separate flags, because an empty options line and the settings "none" are both valid and leave
  // nothing in the result to show that the line was there.
  bool haveOptions = false, haveSettings = false;
  std::istringstream lines(r.script);
  std::string line;
  // Reads the current `line` by reference and gives nothing when it does not start with "# key:";
  // an empty value still counts as found.
  auto after = [&](const std::string& key) -> std::optional<std::string> {
    const std::string prefix = "# " + key + ":";
    if (!line.starts_with(prefix)) return std::nullopt;
    std::string rest = line.substr(prefix.size());
    // For a blank rest the search gives npos, and erasing that many characters empties the string.
    rest.erase(0, rest.find_first_not_of(" \t"));
    while (!rest.empty() && (rest.back() == '\r' || rest.back() == ' ')) rest.pop_back();
    return rest;
  };
  while (std::getline(lines, line)) {
    if (auto o = after("options")) {
      std::istringstream words(*o);
      // Split at white space only, so an option value cannot contain a space. A second options
      // line would add its words to the first.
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

engine::RuntimeOptions optionsOf(const ReplayFile& file) {
  // The first word takes the place of the program's name, as in a real argument list.
  std::vector<std::string> words = {"tumbra"};
  words.insert(words.end(), file.options.begin(), file.options.end());
  std::vector<char*> argv;
  // These pointers lead into the strings of `words`, so that vector must not change until the
  // parsing is done.
  for (std::string& w : words) argv.push_back(w.data());
  std::string error;
  std::optional<engine::RuntimeOptions> options =
      engine::parseOptions(static_cast<int>(argv.size()), argv.data(), &error, nullptr);
  if (!options) throw engine::FatalError(file.path + ": bad options: " + error);
  options->inputScript = file.path;
  return std::move(*options);
}

std::string LevelReport::describe() const {
  auto num = [](float v) {
    std::ostringstream s;
    // Rounds to one decimal: 310.46 is printed as 310.5 and 310.04 as 310.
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
  // The exit is mentioned only when every item was collected and the level still was not won,
  // where it helps to explain the ending.
  if (itemsLeft == 0 && end != End::Won) out += exitLit ? ", exit lit" : ", exit not lit";
  if (midAirJumps > 0)
    out += "; " + std::to_string(midAirJumps) + (midAirJumps == 1 ? " jump" : " jumps") +
           " in mid-air, the first at frame " + std::to_string(firstMidAirJump);
  return out;
}

void LevelWatch::afterFrame(engine::Runtime& runtime) {
  auto* scene = dynamic_cast<game::LevelScene*>(runtime.scenes().currentScene());
  // Null on any scene that is not a level. The report of the last play is then kept as it is.
  const std::shared_ptr<game::LevelSceneState> state = scene ? scene->state() : nullptr;
  if (state && state.get() != seen_) begin(state);
  // By play number: the history lets its older half go when full.
  std::vector<std::string> sounds;
  for (const auto& p : engine::testing::record(runtime.audio()).playsSince(soundsSeen_))
    sounds.push_back(p.path);
  // Moved on before the early returns below, so sounds played in menus or after an ending are not
  // counted towards a later frame.
  soundsSeen_ = engine::testing::record(runtime.audio()).playCount();
  auto level = current_.lock();
  if (!level || reports_.empty()) return;
  LevelReport& r = reports_.back();
  // The first ending found is final: from here on the frame, the position and the counts stay
  // those of the moment the play ended.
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
  // Looks only at the sounds started since the previous call, so an ending is tied to the frame in
  // which its sound began.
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
  // The collision listener added in `begin` filled this record during the physics step; it holds
  // the latest enemy touched.
  if (r.end == End::Enemy) {
    r.enemyX = enemy_->x;
    r.enemyY = enemy_->y;
    r.enemyKind = enemy_->kind;
  }
  // The jump came before this frame's physics step, so it is judged by where the last frame left the feet.
  if (played("audio/jump.mp3") && !supportedBefore_ && ++r.midAirJumps == 1) r.firstMidAirJump = r.frame;
  // Stored last, after the jump test has used the value from the frame before.
  supportedBefore_ = feetOnSupport();
}

bool LevelWatch::feetOnSupport() const {
  auto level = current_.lock();
  if (!level || !level->player || level->player->removed()) return false;
  const engine::Sprite& player = *level->player;
  const engine::Bounds p = player.contentBounds();
  const engine::Body* body = player.body();
  // Uses the physics box where there is one, since it can be narrower than the picture or set off
  // from its middle. Without a body, half the drawn width serves.
  const engine::BoxShape box = body ? body->box() : engine::BoxShape{(p.xMax - p.xMin) / 2, 0, 0, 0, 0};
  const float middle = (p.xMin + p.xMax) / 2 + box.x;
  // y grows downwards, so the feet are at yMax. With a middle of 115 and a half width of 10 the
  // body spans 105 to 125.
  const float left = middle - box.halfWidth, right = middle + box.halfWidth, feet = p.yMax;
  return std::any_of(supports_.begin(), supports_.end(), [&](const std::weak_ptr<engine::DisplayObject>& o) {
    const auto held = o.lock();
    if (!held || held->removed()) return false;
    const engine::Bounds b = held->contentBounds();
    // The comparisons are strict: for a body from 105 to 125, a platform starting at 120 lies
    // under it and one starting at 125 does not. A gap of 1.5 between feet and top counts as
    // standing, a gap of 2 does not.
    return b.xMin < right && b.xMax > left && std::fabs(feet - b.yMin) < kFeetMargin;
  });
}

void LevelWatch::begin(const std::shared_ptr<game::LevelSceneState>& state) {
  // The raw pointer serves only to recognise the state again. The weak pointer beside it gives
  // access without keeping a level alive that the game has dropped.
  seen_ = state.get();
  current_ = state;
  LevelReport r;
  r.level = state->levelNumber;
  r.itemsAtStart = r.itemsLeft = state->items ? static_cast<int>(state->items->numChildren()) : 0;
  if (state->player) {
    // The extremes start at the player's own x; left at 0, the minimum could never rise above 0.
    r.startX = r.x = r.minX = r.maxX = state->player->x;
    r.startY = r.y = state->player->y;
  }
  reports_.push_back(r);
  supports_.clear();
  if (state->sceneGroup) gatherSupports(*state->sceneGroup);
  // Nothing has been measured for this level yet; afterFrame sets it at the end of the same call.
  supportedBefore_ = false;
  // The last enemy the player touched, for the report; the rules do the rest.
  if (state->player)
    state->player->collision.add("replay.watch", [enemy = enemy_](const engine::CollisionEvent& e) {
      const game::ObjectTags* t = e.other ? game::tagsOf(e.other.get()) : nullptr;
      if (t && e.phase == engine::ContactPhase::Began && t->isEnemy()) {
        // Written to the record the listener shares with the watch, which is how afterFrame gets
        // the place and the kind of enemy.
        enemy->x = e.other->x;
        enemy->y = e.other->y;
        enemy->kind = t->kindName();
      }
      return false;
    });
}

void LevelWatch::gatherSupports(const engine::Group& group) {
  for (const engine::ObjectPtr& o : group.children()) {
    // Goes into a group and then still tests the group itself, so a tagged group is added as well
    // as its tagged members.
    if (const auto* inner = dynamic_cast<const engine::Group*>(o.get())) gatherSupports(*inner);
    const game::ObjectTags* t = game::tagsOf(o.get());
    if (t && (t->isGround || t->is(game::LevelObjectKind::block) || t->is(game::LevelObjectKind::wall)))
      supports_.push_back(o);
  }
}

Session::Session(engine::RuntimeOptions options, const std::optional<std::string>& settings) {
  if (options.dataDir.empty()) {
    dataDir_ = scratch_.emplace("tumbra-replay").path();
  } else {
    dataDir_ = options.dataDir;
    std::filesystem::create_directories(dataDir_);
  }
  // Without a text nothing is written, so a settings file already in a given folder is used as it
  // stands.
  if (settings) {
    // The stream closes at the end of this block, so the file is complete before start-up reads
    // it.
    std::ofstream out(dataDir() / "settings.json", std::ios::binary);
    out << *settings;
  }
  options.headless = true;
  options.silentAudio = true;
  options.dataDir = dataDir().string();
  // A seed given in the options is kept; the fixed one only fills the gap.
  if (!options.seed) options.seed = kReplaySeed;
  runtime_ = std::make_unique<engine::Runtime>(std::move(options));
  // Must follow the writing of the settings file, because start-up loads it.
  game::bootGame(*runtime_);
}

std::unique_ptr<Session> Session::forReplay(const ReplayFile& file) {
  engine::RuntimeOptions options = optionsOf(file);
  // Drops a folder named in the replay's options, so the run gets a scratch folder of its own.
  options.dataDir.clear();
  return std::make_unique<Session>(std::move(options), file.settings);
}

Session::~Session() {
  // Ended by hand before the switches are set, so nothing done while the runtime shuts down can
  // change them afterwards.
  runtime_.reset();
  // The sound switches outlive a runtime; the next run starts with both on, as the program does.
  game::soundOn = true;
  game::musicOn = true;
}

void Session::step() {
  runtime_->step();
  // Follows the step so that the watch sees the finished frame. Stepping the runtime directly
  // leaves the watch out.
  watch_.afterFrame(*runtime_);
}

void Session::steps(int n) {
  for (int i = 0; i < n; ++i) step();
}

nlohmann::json Session::settingsFile() const {
  std::ifstream in(dataDir() / "settings.json", std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  // With exceptions turned off, an empty or broken text gives a discarded value, which is not an
  // object and so becomes an empty one.
  nlohmann::json j = nlohmann::json::parse(s.str(), nullptr, false);
  return j.is_object() ? j : nlohmann::json::object();
}

std::pair<float, float> levelButton(const engine::ContentMetrics& m, int n) {
  // Levels count from 1. Level 7 has column 1 and row 1, which gives cx - 60 and cy + 2.5; level
  // 20 has column 4 and row 3, which gives cx + 120 and cy + 112.5.
  const int c = (n - 1) % 5, r = (n - 1) / 5;
  return {m.cx - 120 + 60.0f * c, m.cy - 52.5f + 55.0f * r};
}

std::pair<float, float> playButton(const engine::ContentMetrics& m) {
  // The height is fixed in content units; only x follows the content centre.
  return {m.cx, 180};
}

namespace {

const engine::DisplayObject* tagged(const engine::DisplayObject& o, const std::string& field) {
  // The object is tested before its children, depth first, so the outermost and earliest match
  // wins.
  if (const game::ObjectTags* t = game::tagsOf(&o); t && t->field == field) return &o;
  if (o.type() == engine::DisplayObject::Type::Group)
    for (const engine::ObjectPtr& child : static_cast<const engine::Group&>(o).children())
      if (const engine::DisplayObject* found = tagged(*child, field)) return found;
  return nullptr;
}

}  // namespace

std::pair<float, float> buttonOnScreen(engine::Runtime& runtime, const std::string& field) {
  engine::Scene* scene = runtime.scenes().currentScene();
  // A scene without a view gives null here, and so ends in the same error as a missing button.
  const engine::DisplayObject* button = scene && scene->view() ? tagged(*scene->view(), field) : nullptr;
  if (!button || !button->isVisible)
    throw engine::FatalError("no " + field + " on the scene '" + runtime.scenes().currentSceneName() + "'");
  const engine::Bounds b = button->contentBounds();
  return {(b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2};
}

void queueEvent(engine::Runtime& runtime, const engine::ScriptEvent& e) {
  if (e.isKey)
    runtime.queueKey(e.key.keyName, e.key.phase);
  else
    runtime.queueTouch(e.id, e.x, e.y, e.phase);
}

std::string keyLine(std::int64_t frame, const std::string& key, bool down) {
  return std::to_string(frame) + " key " + key + (down ? " down" : " up");
}

std::string touchLine(std::int64_t frame, int id, float x, float y, const char* phase) {
  std::ostringstream s;
  // Numbers have the stream's default six significant digits, so 447.5 is written as "447.5".
  s << frame << " touch " << id << " " << x << " " << y << " " << phase;
  return s.str();
}

std::int64_t tap(Session& s, std::vector<std::string>& script, float x, float y) {
  // A queued event is delivered at the start of the next frame. From frame 40 the finger goes down
  // at 41, frames 42 and 43 pass, and it lifts at 44.
  const std::int64_t down = s.frame() + 1;
  s.rt().queueTouch(1, x, y, engine::TouchPhase::Began);
  script.push_back(touchLine(down, 1, x, y, "began"));
  s.step();
  s.steps(2);
  s.rt().queueTouch(1, x, y, engine::TouchPhase::Ended);
  script.push_back(touchLine(down + 3, 1, x, y, "ended"));
  // Steps the lift as well, so on return the session stands at the very frame that is returned.
  s.step();
  return down + 3;
}

// Each wait is limited to five seconds of game time. `why` is written on failure without a test,
// so it must not be null.
bool enterLevelThroughMenus(Session& s, int n, std::vector<std::string>& script, std::string* why) {
  const engine::ContentMetrics& m = s.rt().metrics();
  const int fps = m.fps;
  if (!stepUntil(
          s, [&] { return s.sceneName() == "menu" && !s.moving(); }, 5 * fps)) {
    *why = "the title screen did not come";
    return false;
  }
  // Scales the pause to the frame rate: 20 frames at 60 per second, 10 at 30. Multiplying first
  // matters, as 30 / 60 would be 0 in whole numbers.
  s.steps(kLookFrames * fps / 60);
  auto [px, py] = playButton(m);
  tap(s, script, px, py);
  if (!stepUntil(
          s, [&] { return s.sceneName() == "levelselect" && !s.moving(); }, 5 * fps)) {
    *why = "the play button did not lead to level select";
    return false;
  }
  // Waits again after the move has ended, because touches are not delivered while one is under
  // way.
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

bool resultScreen(const std::string& scene) {
  return scene == "nextlevel" || scene == "TheEnd" || scene == "gameover";
}

std::string RunResult::path() const {
  std::string out;
  // The separator goes before every name but the first, so no scenes give an empty string.
  for (const std::string& s : scenes) out += (out.empty() ? "" : " > ") + s;
  return out;
}

}  // namespace replay
