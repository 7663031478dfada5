// soak: enters levels again and again in one headless process and checks that nothing piles up.
//
// Each entry starts on level select, taps the level's button, walks and jumps a little, then leaves by the
// next way out in turn: the back key, the pause overlay's exit button, the countdown running out, a fall
// below the screen, a win (in every other hundred entries the level's replay from replays/ where there is
// one, else the runner placed on each sweet in turn, then on the exit). Then it goes back to level select.
// There, once the level has gone, the engine's counts of live display objects, bodies, timers, tweens and
// listeners must be the same after every level from the twentieth on (the first round of levels builds the
// screens that stay built); and resident memory may grow by less than --max-growth-mb after the first
// --warm-up entries. Plays are counted by number, not by place in the audio history, which lets its older
// half go when full: --sound-history sets a small limit so that a short run sees that happen many times.
//
// Usage: soak [--entries N] [--warm-up N] [--max-growth-mb MB] [--sound-history N] [--data-dir DIR]
//             [--replays DIR]
// Exit code 0 when every check held, 1 otherwise. See docs/hardening.md.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/config.h"
#include "engine/runtime.h"
#include "level/level_scene.h"
#include "level/tags.h"
#include "replay_harness.h"
#include "support_files.h"
#include "testing.h"

namespace {

// Under AddressSanitizer freed memory is held back on purpose, so resident memory says nothing about leaks
// (LeakSanitizer reports those instead).
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kMemoryMeaningful = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kMemoryMeaningful = false;
#else
constexpr bool kMemoryMeaningful = true;
#endif
#else
constexpr bool kMemoryMeaningful = true;
#endif

/// The ways out, in turn; a level can also end by itself while the soak walks and jumps (an enemy or a fall),
/// and a win tried can be lost to a monster on the way.
enum class Way { Back, OverlayExit, TimeUp, Fall, Win, EndedWhilePlaying, WinLost, WinReplayed };
constexpr Way kWays[] = {Way::Back, Way::OverlayExit, Way::TimeUp, Way::Fall, Way::Win};
constexpr int kWayCount = 5;
constexpr int kOutcomeCount = 8;

const char* nameOf(Way way) {
  switch (way) {
    case Way::Back:
      return "the back key";
    case Way::OverlayExit:
      return "the pause overlay's exit";
    case Way::TimeUp:
      return "time up";
    case Way::Fall:
      return "a fall";
    case Way::Win:
      return "a win, the runner placed";
    case Way::EndedWhilePlaying:
      return "an enemy or a fall while walking";
    case Way::WinLost:
      return "a win lost to an enemy";
    case Way::WinReplayed:
      return "a win, the level's replay";
  }
  return "";
}

/// Where each way out leads.
std::string destinationOf(Way way, int level) {
  switch (way) {
    case Way::Back:
    case Way::OverlayExit:
      return "menu";
    case Way::TimeUp:
    case Way::Fall:
    case Way::EndedWhilePlaying:
    case Way::WinLost:
      return "gameover";
    case Way::Win:
    case Way::WinReplayed:
      return level == game::kLevelCount ? "TheEnd" : "nextlevel";
  }
  return "";
}

double residentMb() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

bool operator==(const engine::EngineCounts& a, const engine::EngineCounts& b) {
  return a.displayObjects == b.displayObjects && a.bodies == b.bodies && a.timers == b.timers &&
         a.tweens == b.tweens && a.listeners == b.listeners;
}

std::string describe(const engine::EngineCounts& c) {
  return std::to_string(c.displayObjects) + " display objects, " + std::to_string(c.bodies) + " bodies, " +
         std::to_string(c.timers) + " timers, " + std::to_string(c.tweens) + " tweens, " +
         std::to_string(c.listeners) + " listeners";
}

/// The part of a level's replay after the tap on its level select button: events with frames counted from
/// the frame of that tap's end.
struct LevelInputs {
  std::vector<engine::ScriptEvent> events;
};

/// Reads level `n`'s replay from `folder`; nothing when there is none or it cannot be read.
std::optional<LevelInputs> levelInputs(const std::filesystem::path& folder, int n) {
  std::vector<engine::ScriptEvent> events;
  try {
    events =
        engine::parseInputScript(replay::readReplay(support::levelReplayPath(n, folder).string()).script);
  } catch (const engine::FatalError&) {
    return std::nullopt;
  }
  // The level's own inputs start after the last touch that ends before the first key: the level button's.
  std::int64_t tapEnd = -1;
  for (const engine::ScriptEvent& e : events) {
    if (e.isKey) break;
    if (e.phase == engine::TouchPhase::Ended) tapEnd = e.frame;
  }
  if (tapEnd < 0) return std::nullopt;
  LevelInputs inputs;
  for (engine::ScriptEvent e : events)
    if (e.frame > tapEnd) {
      e.frame -= tapEnd;
      inputs.events.push_back(std::move(e));
    }
  return inputs;
}

class Soak {
 public:
  /// On `dataDir` ("" for a scratch folder), every level unlocked. The soak steps the runtime itself, without
  /// the session's watch.
  Soak(const std::string& dataDir, std::size_t soundHistory)
      : session_(optionsOn(dataDir), replay::allUnlockedSettings()) {
    if (soundHistory) engine::testing::record(rt().audio()).setHistoryLimit(soundHistory);
  }

  engine::Runtime& rt() { return session_.rt(); }
  std::int64_t frames() { return rt().frame(); }

  /// Steps until `done` holds; false after `limit` frames.
  bool stepUntil(const std::function<bool()>& done, int limit) {
    return replay::stepUntil(rt(), done, limit);
  }
  /// Steps until `scene` is shown and no move is under way; false after a minute of game time (the countdown
  /// alone runs for forty seconds).
  bool settledOn(const std::string& scene) {
    return stepUntil([&] { return rt().scenes().currentSceneName() == scene && !rt().scenes().isMoving(); },
                     60 * fps());
  }
  int fps() { return rt().metrics().fps; }
  int framesFor(int ms) { return ms * fps() / 1000 + 1; }

  void tap(float x, float y) {
    rt().queueTouch(1, x, y, engine::TouchPhase::Began);
    rt().steps(3);
    rt().queueTouch(1, x, y, engine::TouchPhase::Ended);
    rt().step();
  }
  void key(const char* name, const char* phase) { rt().queueKey(name, phase); }

  std::shared_ptr<game::LevelSceneState> level() {
    auto* scene = dynamic_cast<game::LevelScene*>(rt().scenes().currentScene());
    return scene ? scene->state() : nullptr;
  }

  /// Level select, with no level scene left; gives false with `why` when it does not come.
  bool toLevelSelect(std::string* why) {
    if (rt().scenes().currentSceneName() != "levelselect") rt().scenes().gotoScene("levelselect");
    if (!settledOn("levelselect")) {
      *why = "level select did not come";
      return false;
    }
    auto levelsLeft = [&] {
      for (const auto& [name, scene] : rt().scenes().scenes())
        if (name.starts_with("level") && name != "levelselect") return true;
      return false;
    };
    if (!stepUntil([&] { return !levelsLeft(); }, 10 * fps())) {
      *why = "a level scene stayed after the level was left";
      return false;
    }
    // Scenes removed on the way are let go at the scene manager's next update.
    rt().steps(2);
    return true;
  }

  /// Taps level `n`'s button and plays a little, or plays the level's replay when `replay` is given; false
  /// with `why` when the level does not start.
  bool enter(int n, int entry, const LevelInputs* replay, std::string* why) {
    playsAtEntry_ = engine::testing::record(rt().audio()).playCount();
    const auto [bx, by] = replay::levelButton(rt().metrics(), n);
    tap(bx, by);
    if (replay) {
      // The replay's tap ended at its frame 0; each of its events is delivered at the start of its frame.
      const std::int64_t start = frames();
      for (const engine::ScriptEvent& e : replay->events) {
        while (frames() + 1 < start + e.frame) rt().step();
        replay::queueEvent(rt(), e);
      }
      return true;
    }
    if (!stepUntil([&] { return rt().keys.has("onKeyEvent") && !rt().scenes().isMoving(); }, 10 * fps())) {
      *why = "level " + std::to_string(n) + " did not start";
      return false;
    }
    // A few inputs that differ from entry to entry: walk one way, jump, stop.
    const char* dir = entry % 2 ? "left" : "right";
    key(dir, "down");
    rt().steps(5 + entry % 17);
    key("up", "down");
    rt().step();
    key("up", "up");
    rt().steps(10 + entry % 13);
    key(dir, "up");
    rt().step();
    return true;
  }

  /// Leaves the running level by `way` (or as it ended by itself); false with `why` when it does not lead
  /// where it should. `outcome` says how it was left.
  bool leave(Way way, int n, bool replayed, Way* outcome, std::string* why) {
    auto l = level();
    if (!l) {
      *why = "no level running";
      return false;
    }
    if (replayed) {
      // The replay's last input is near its win; where it went another way, the win is made by placing.
      stepUntil([&] { return l->ended; }, 5 * fps());
      if (l->ended) way = wonSinceEntry() ? Way::WinReplayed : Way::WinLost;
    }
    if (way != Way::WinReplayed && way != Way::WinLost && (l->ended || l->failed))
      way = Way::EndedWhilePlaying;
    const engine::ContentMetrics& m = rt().metrics();
    switch (way) {
      case Way::Back:
        key("back", "down");
        rt().step();
        key("back", "up");
        break;
      case Way::OverlayExit:
        tap(m.vw - 40, 25);
        rt().steps(framesFor(600));
        tap(m.cx, 235);
        break;
      case Way::TimeUp:
        // Nothing more: the runner stands until the countdown ends.
        break;
      case Way::Fall:
        if (!l->ended) l->player->y = m.ch + 100;
        break;
      case Way::Win:
        if (!win(l)) {
          if (!l->ended && !l->failed) {
            *why = "level " + std::to_string(n) +
                   " could not be won: " + std::to_string(l->items ? l->items->numChildren() : 0) +
                   " sweets left";
            return false;
          }
          way = Way::WinLost;
        }
        break;
      case Way::EndedWhilePlaying:
      case Way::WinReplayed:
      case Way::WinLost:
        break;
    }
    *outcome = way;
    const std::string to = destinationOf(way, n);
    if (!settledOn(to)) {
      *why = std::string("leaving level ") + std::to_string(n) + " by " + nameOf(way) + " did not lead to " +
             to + " (" + rt().scenes().currentSceneName() + " instead)";
      return false;
    }
    const std::size_t plays = engine::testing::record(rt().audio()).playCount() - playsAtEntry_;
    mostPlays_ = std::max(mostPlays_, plays);
    if (engine::testing::record(rt().audio()).lostPlaysSince(playsAtEntry_)) {
      *why = "the audio history let go of sounds of this entry (" + std::to_string(plays) +
             " played): it is too small to tell a win";
      return false;
    }
    return true;
  }

  /// The most sounds one entry played.
  std::size_t mostPlays() const { return mostPlays_; }

 private:
  /// Every enemy of the level as built: monsters, snakes, spikes.
  static void enemiesIn(const engine::DisplayObject& o, std::vector<const engine::DisplayObject*>& out) {
    const game::ObjectTags* t = game::tagsOf(&o);
    if (t && t->isEnemy()) out.push_back(&o);
    if (o.type() == engine::DisplayObject::Type::Group)
      for (const auto& child : static_cast<const engine::Group&>(o).children()) enemiesIn(*child, out);
  }

  /// Waits, as a player would, until no enemy is within a runner's size of the target; false when none
  /// moves away within a few seconds.
  bool clearOfEnemies(game::LevelSceneState& l, const engine::DisplayObject& target) {
    const engine::Bounds p = l.player->contentBounds();
    // Centred on the target, the runner reaches half its size beyond it; enemies move a little per frame.
    const float marginX = (p.xMax - p.xMin) / 2 + 4, marginY = (p.yMax - p.yMin) / 2 + 4;
    return stepUntil(
        [&] {
          if (l.ended) return true;
          std::vector<const engine::DisplayObject*> enemies;
          enemiesIn(*l.sceneGroup, enemies);
          const engine::Bounds t = target.contentBounds();
          for (const engine::DisplayObject* e : enemies) {
            const engine::Bounds b = e->contentBounds();
            if (b.xMax > t.xMin - marginX && b.xMin < t.xMax + marginX && b.yMax > t.yMin - marginY &&
                b.yMin < t.yMax + marginY)
              return false;
          }
          return true;
        },
        5 * fps());
  }

  /// Places the runner on the object for one physics step, so that their contact begins, then back where it
  /// started from, away from the monsters.
  void touchOnce(game::LevelSceneState& l, const engine::DisplayObject& target, float homeX, float homeY) {
    const engine::Bounds t = target.contentBounds();
    const engine::Bounds p = l.player->contentBounds();
    l.player->x += (t.xMin + t.xMax) / 2 - (p.xMin + p.xMax) / 2;
    l.player->y += (t.yMin + t.yMax) / 2 - (p.yMin + p.yMax) / 2;
    if (engine::Body* body = l.player->body()) body->setLinearVelocity(0, 0);
    rt().step();
    if (l.ended) return;
    l.player->x = homeX;
    l.player->y = homeY;
    if (engine::Body* body = l.player->body()) body->setLinearVelocity(0, 0);
    rt().step();
  }

  /// Eats every sweet, then takes the lit exit.
  /// Whether the win sound has started since the level was entered.
  bool wonSinceEntry() {
    const auto sounds = engine::testing::record(rt().audio()).playsSince(playsAtEntry_);
    return std::any_of(sounds.begin(), sounds.end(),
                       [](const engine::testing::Played& p) { return p.path == "audio/winSound.mp3"; });
  }

  bool win(const std::shared_ptr<game::LevelSceneState>& l) {
    const float homeX = l->player->x, homeY = l->player->y;
    for (int tries = 0; l->items && l->items->numChildren() > 0 && tries < 200 && !l->ended; ++tries) {
      const engine::DisplayObject& item = *l->items->children()[tries % l->items->numChildren()];
      if (clearOfEnemies(*l, item)) touchOnce(*l, item, homeX, homeY);
    }
    if (!stepUntil([&] { return l->exitCreated || l->ended; }, 5 * fps())) return false;
    const engine::DisplayObject* exit =
        l->exitBody ? static_cast<const engine::DisplayObject*>(l->exitBody.get()) : l->exit.get();
    for (int tries = 0; exit && !l->ended && tries < 20; ++tries)
      if (clearOfEnemies(*l, *exit)) touchOnce(*l, *exit, homeX, homeY);
    // The exit's rule starts the win sound; an enemy's starts another.
    return l->ended && wonSinceEntry();
  }

  static engine::RuntimeOptions optionsOn(const std::string& dataDir) {
    engine::RuntimeOptions options;
    options.dataDir = dataDir;
    return options;
  }

  replay::Session session_;
  std::size_t playsAtEntry_ = 0;  // numbered as Audio::playCount counts
  std::size_t mostPlays_ = 0;
};

struct Args {
  int entries = 10000;
  int warmUp = 100;
  double maxGrowthMb = 2;
  std::size_t soundHistory = 0;  // 0: the engine's own limit
  std::string dataDir;
  std::filesystem::path replayDir = support::replaysDir();
};

/// A whole number from `min` to `max`, all of `text`.
bool wholeNumber(const char* text, long min, long max, long* out) {
  char* end = nullptr;
  errno = 0;
  const long n = std::strtol(text, &end, 10);
  if (end == text || *end || errno || n < min || n > max) return false;
  *out = n;
  return true;
}

/// "" when the arguments are good, else one line saying which is wrong.
std::string parseArgs(int argc, char** argv, Args* a) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (i + 1 >= argc) return "'" + arg + "' is unknown or wants a value";
    const char* v = argv[++i];
    long n = 0;
    auto bad = [&](const char* wants) { return arg + " wants " + wants + ", not '" + v + "'"; };
    if (arg == "--entries") {
      if (!wholeNumber(v, 1, 100000000, &n)) return bad("a whole number above 0");
      a->entries = static_cast<int>(n);
    } else if (arg == "--warm-up") {
      if (!wholeNumber(v, 0, 100000000, &n)) return bad("a whole number, 0 or more");
      a->warmUp = static_cast<int>(n);
    } else if (arg == "--max-growth-mb") {
      char* end = nullptr;
      const double mb = std::strtod(v, &end);
      if (end == v || *end || !(mb > 0 && mb < 1e6)) return bad("a number of MB above 0");
      a->maxGrowthMb = mb;
    } else if (arg == "--sound-history") {
      if (!wholeNumber(v, 2, 100000000, &n)) return bad("a whole number of sounds, 2 or more");
      a->soundHistory = static_cast<std::size_t>(n);
    } else if (arg == "--data-dir") {
      a->dataDir = v;
    } else if (arg == "--replays") {
      a->replayDir = v;
    } else {
      return "unknown option '" + arg + "'";
    }
  }
  if (a->warmUp >= a->entries)
    return "the warm-up (" + std::to_string(a->warmUp) + ") must be shorter than the entries (" +
           std::to_string(a->entries) + ")";
  return "";
}

}  // namespace

int main(int argc, char** argv) {
  Args args;
  if (const std::string wrong = parseArgs(argc, argv, &args); !wrong.empty()) {
    std::fprintf(stderr,
                 "soak: %s\n"
                 "usage: soak [--entries N] [--warm-up N] [--max-growth-mb MB] [--sound-history N]\n"
                 "            [--data-dir DIR] [--replays DIR]\n",
                 wrong.c_str());
    return 2;
  }
  // The game's console lines go nowhere: ten thousand levels say a lot. The report goes to the real output.
  std::fflush(stdout);
  const int console = dup(STDOUT_FILENO);
  if (const int devNull = ::open("/dev/null", O_WRONLY); devNull >= 0) {
    dup2(devNull, STDOUT_FILENO);
    ::close(devNull);
  }
  const auto started = std::chrono::steady_clock::now();
  int failures = 0;
  std::string failure;
  std::vector<int> byWay(kOutcomeCount, 0);
  double rssAtWarmUp = 0, rssPeak = 0;
  engine::EngineCounts base{};
  int countMismatches = 0;
  std::string firstMismatch;
  std::int64_t frames = 0;
  std::size_t sounds = 0, soundsHeld = 0, mostPlays = 0;
  double historyMb = 0;
  const int countsFrom = std::min(game::kLevelCount, args.warmUp);
  {
    std::optional<Soak> made;
    try {
      made.emplace(args.dataDir, args.soundHistory);
    } catch (const engine::FatalError& e) {
      std::fprintf(stderr, "soak: %s\n", e.what());
      return 1;
    }
    Soak& soak = *made;
    std::vector<std::optional<LevelInputs>> replays(game::kLevelCount + 1);
    for (int n = 1; n <= game::kLevelCount; ++n) replays[n] = levelInputs(args.replayDir, n);
    std::string why;
    if (!soak.settledOn("menu")) {
      failure = "the title screen did not come";
      ++failures;
    }
    for (int entry = 0; entry < args.entries && failures == 0; ++entry) {
      const int n = entry % game::kLevelCount + 1;
      // Every fifth entry a different way: each level meets each way out over a hundred entries.
      const Way way = kWays[(entry + entry / game::kLevelCount) % kWayCount];
      if (!soak.toLevelSelect(&why)) {
        failure = why;
        ++failures;
        break;
      }
      const engine::EngineCounts now = soak.rt().counts();
      // The first round of the twenty levels makes every screen that level select keeps; from then on the
      // counts there must not move.
      if (entry == countsFrom) {
        base = now;
      } else if (entry > countsFrom && !(now == base)) {
        if (countMismatches++ == 0)
          firstMismatch =
              "after entry " + std::to_string(entry) + ": " + describe(now) + " instead of " + describe(base);
      }
      if (entry == args.warmUp) rssAtWarmUp = residentMb();
      if (entry >= args.warmUp) rssPeak = std::max(rssPeak, residentMb());
      Way outcome = way;
      // Every other win plays the level's replay, where there is one; the rest place the runner.
      const LevelInputs* replay = nullptr;
      if (way == Way::Win && (entry / 100) % 2 == 0 && replays[n]) replay = &*replays[n];
      if (!soak.enter(n, entry, replay, &why) || !soak.leave(way, n, replay != nullptr, &outcome, &why)) {
        failure = "entry " + std::to_string(entry) + ": " + why;
        ++failures;
        break;
      }
      ++byWay[static_cast<int>(outcome)];
    }
    std::string ignored;
    if (failures == 0 && !soak.toLevelSelect(&ignored)) ++failures;
    rssPeak = std::max(rssPeak, residentMb());
    frames = soak.frames();
    sounds = engine::testing::record(soak.rt().audio()).playCount();
    soundsHeld = engine::testing::record(soak.rt().audio()).history().size();
    mostPlays = soak.mostPlays();
    historyMb = static_cast<double>(engine::testing::record(soak.rt().audio()).history().capacity() *
                                    sizeof(engine::testing::Played)) /
                (1024.0 * 1024.0);
  }
  std::cout.flush();
  std::fflush(stdout);
  dup2(console, STDOUT_FILENO);
  ::close(console);

  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  const double growth = rssPeak - rssAtWarmUp;
  std::printf("soak: %d entries in %.1f s (%lld frames, %.0f frames/s)\n", args.entries, seconds,
              static_cast<long long>(frames), static_cast<double>(frames) / seconds);
  std::printf(
      "  sounds played: %zu, at most %zu in one entry (the audio history holds the last %zu in %.2f MB)\n",
      sounds, mostPlays, soundsHeld, historyMb);
  for (int w = 0; w < kOutcomeCount; ++w)
    std::printf("  left by %s: %d\n", nameOf(static_cast<Way>(w)), byWay[w]);
  std::printf("  counts on level select from entry %d on: %s\n", countsFrom, describe(base).c_str());
  if (kMemoryMeaningful)
    std::printf(
        "  resident memory: %.2f MB after %d entries, peak %.2f MB after: growth %.2f MB (limit %.2f)\n",
        rssAtWarmUp, args.warmUp, rssPeak, growth, args.maxGrowthMb);
  else
    std::printf("  resident memory: not checked under AddressSanitizer (LeakSanitizer checks leaks)\n");

  bool ok = failures == 0;
  if (failures) std::printf("FAILED: %s\n", failure.c_str());
  if (countMismatches) {
    std::printf("FAILED: the counts changed after %d levels; first %s\n", countMismatches,
                firstMismatch.c_str());
    ok = false;
  }
  if (kMemoryMeaningful && growth >= args.maxGrowthMb) {
    std::printf("FAILED: resident memory grew by %.2f MB after the warm-up\n", growth);
    ok = false;
  }
  return ok ? 0 : 1;
}
