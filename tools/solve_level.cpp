// solve_level: finds a replay that wins a level by searching the deterministic headless game.
//
// The game has no save states, so the search keeps each state it may go on from as a live process: fork()
// copies the whole deterministic game, and the copy plays on. A beam search runs in steps of a few frames; at
// each step every kept state is forked once per input (left, right or no arrow held, with or without a jump),
// each copy plays its input and reports where it got to, and the coordinator keeps the most promising
// distinct states (by items eaten, then the distance to the nearest item left or to the lit exit), one per
// position cell, with room for other orders of eating. Copies that fall, touch an enemy or run out of time
// are dropped; the first to reach the exit gives the replay.
//
// Usage: solve_level --level N [--class 4|1|2|3|5] [--screen WxH] [--out FILE] [--beam K] [--segment FRAMES]
//                    [--jobs N]
//        solve_level --whole-game [--out FILE] ...
// See docs/replays.md.
#include <fcntl.h>
#include <semaphore.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "common/config.h"
#include "level/tags.h"
#include "replay_harness.h"

namespace solver {

// ---- inputs

/// One input held for a segment: an arrow (0 none, 1 left, 2 right) and whether it starts with a jump.
struct Action {
  int dir = 0;
  bool jump = false;
};
constexpr int kActionCount = 6;
inline Action actionOf(int id) {
  return {id / 2, id % 2 == 1};
}

const char* dirKey(int dir) {
  return dir == 1 ? "left" : "right";
}

/// The key lines that change the held arrow from `held` to the action's and jump, from frame `first` on.
/// The search queues exactly these, and the replay file holds them.
std::vector<std::pair<std::int64_t, engine::KeyEvent>> keysFor(int held, Action a, std::int64_t first) {
  std::vector<std::pair<std::int64_t, engine::KeyEvent>> keys;
  if (a.dir != held) {
    if (held) keys.push_back({first, {dirKey(held), "up"}});
    if (a.dir) keys.push_back({first, {dirKey(a.dir), "down"}});
  }
  if (a.jump) {
    keys.push_back({first, {"up", "down"}});
    keys.push_back({first + 1, {"up", "up"}});
  }
  return keys;
}

// ---- what a state looks like to the search

/// Where a copy of the game got to after its segment.
struct Snapshot {
  int status = 0;  ///< 0 playing, 1 won, 2 lost
  int lostHow = 0;
  std::int64_t frame = 0;
  float x = 0, y = 0, vy = 0;
  int grounded = 0;
  bool supported = false;  ///< the feet on the top of a ground, platform, block or wall (the watch's test)
  int big = 0, small = 0, exitLit = 0, itemsLeft = 0;
  std::uint64_t eaten = 0;  ///< a bit per item of the level as built, set once eaten
};

/// The items as the level was built, to tell which are eaten.
struct ItemTable {
  std::vector<const engine::DisplayObject*> items;
  std::vector<std::pair<float, float>> where;
};

ItemTable gItems;

Snapshot snapshotOf(replay::Session& s) {
  Snapshot snap;
  snap.frame = s.frame();
  const replay::LevelReport* r = s.watch().last();
  auto level = s.watch().level();
  if (!level || !r) {
    snap.status = 2;
    return snap;
  }
  if (r->end == replay::End::Won)
    snap.status = 1;
  else if (r->end != replay::End::None)
    snap.status = 2, snap.lostHow = static_cast<int>(r->end);
  snap.x = level->player->x;
  snap.y = level->player->y;
  if (engine::Body* b = level->player->body()) snap.vy = b->linearVelocity().second;
  snap.grounded = game::tagsOf(level->player.get())->grounded;
  snap.supported = s.watch().feetOnSupport();
  snap.big = level->playerBig;
  snap.small = level->playerSmall;
  snap.exitLit = level->exitCreated;
  snap.itemsLeft = static_cast<int>(level->items->numChildren());
  std::set<const engine::DisplayObject*> left;
  for (const auto& c : level->items->children()) left.insert(c.get());
  for (std::size_t i = 0; i < gItems.items.size() && i < 64; ++i)
    if (!left.count(gItems.items[i])) snap.eaten |= std::uint64_t(1) << i;
  return snap;
}

// ---- the copies of the game and their coordinator

/// The longest path of actions a copy can be asked to play from the root.
constexpr int kMaxPath = 1536;

struct Slot {
  sem_t go;
  int cmd;        ///< kExpand or kExit
  int stay;       ///< after an expand: wait for more orders (the root) instead of ending
  int listStart;  ///< the children to fork: `Shared::forkList[listStart .. listStart + listCount)`
  int listCount;
  int pathLength;  ///< what this copy plays once forked: `path[0 .. pathLength)`
  std::uint8_t path[kMaxPath];
  std::atomic<int> busy;  ///< set while a copy owns the slot; the copy clears it as it ends
  Snapshot snap;
};

struct Shared {
  sem_t done;
  pid_t coordinator;
  int slotCount;
  Slot slots[1];
  /// `slotCount` entries after the slots (an address of its own in each process that maps the table).
  int* forkList() { return reinterpret_cast<int*>(&slots[slotCount]); }
};

Shared* gShared = nullptr;
int gHeld = 0;  // the arrow this copy holds
int gSegment = 8;

constexpr int kExpand = 1, kExit = 2;

/// Plays one action for a segment in this copy, stopping early when the level ends.
void play(replay::Session& s, Action a) {
  const std::int64_t first = s.frame() + 1;
  auto keys = keysFor(gHeld, a, first);
  gHeld = a.dir;
  std::size_t k = 0;
  for (int i = 0; i < gSegment; ++i) {
    for (; k < keys.size() && keys[k].first == s.frame() + 1; ++k)
      s.rt().queueKey(keys[k].second.keyName, keys[k].second.phase);
    s.step();
    const replay::LevelReport* r = s.watch().last();
    if (r && r->end != replay::End::None) break;
  }
}

void reportLost(Slot& slot) {
  slot.snap = Snapshot{};
  slot.snap.status = 2;
  slot.busy.store(0);
  sem_post(&gShared->done);
}

/// Ends this copy. Its slot is free once it has gone: a slot handed on earlier could see its next owner take
/// the order meant for this copy.
[[noreturn]] void endCopy(Slot& slot) {
  slot.busy.store(0);
  _exit(0);
}

/// A copy waits for its orders: to fork copies that play on, or to end. Never returns.
[[noreturn]] void nodeLoop(replay::Session& s, int slot) {
  for (;;) {
    Slot& me = gShared->slots[slot];
    timespec until{};
    clock_gettime(CLOCK_REALTIME, &until);
    until.tv_sec += 2;
    if (sem_timedwait(&me.go, &until) != 0) {
      // The coordinator is gone: nobody will ever give an order.
      if (kill(gShared->coordinator, 0) != 0) _exit(0);
      continue;
    }
    if (me.cmd != kExpand) endCopy(me);
    // Read once: the coordinator may give this slot to another copy as soon as the last child reports.
    const int listStart = me.listStart, listCount = me.listCount;
    const bool stay = me.stay;
    std::vector<int> childSlots(gShared->forkList() + listStart, gShared->forkList() + listStart + listCount);
    // A copy that ends after this plays its last child itself: one fork fewer, and one link fewer in the
    // chain of copies, which makes every later fork slower.
    const bool becomeLast = !stay && !childSlots.empty();
    const std::size_t forks = childSlots.size() - (becomeLast ? 1 : 0);
    bool forked = false;
    for (std::size_t i = 0; i < forks && !forked; ++i) {
      const int childSlot = childSlots[i];
      const pid_t pid = fork();
      if (pid < 0) {
        // Out of processes: the copy counts as lost rather than leave the coordinator waiting.
        reportLost(gShared->slots[childSlot]);
      } else if (pid == 0) {
        slot = childSlot;
        forked = true;
      }
    }
    if (!forked && becomeLast) {
      me.busy.store(0);
      slot = childSlots.back();
      forked = true;
    }
    if (forked) {
      Slot& child = gShared->slots[slot];
      for (int i = 0; i < child.pathLength; ++i) {
        play(s, actionOf(child.path[i]));
        if (s.watch().last()->end != replay::End::None) break;
      }
      child.snap = snapshotOf(s);
      const bool over = child.snap.status != 0;
      if (over) child.busy.store(0);
      sem_post(&gShared->done);
      if (over) _exit(0);
      continue;
    }
    if (!stay) endCopy(me);
  }
}

// ---- the search

struct Node {
  int parent = -1;  ///< index into the node history
  int action = 0;
  Snapshot snap;
};

struct Settings {
  int level = 1;
  int classId = 4;
  int width = 0, height = 0;  ///< --screen; 0 for the class's first profile
  int beam = 400;
  int segment = 8;
  int jobs = 0;
  int cell = 16;
  int reroot = 6;            ///< steps between fresh copies from the root (long fork chains get slow)
  double otherOrders = 0.4;  ///< share of the beam kept for states that ate other sets of items
  std::string out;
  bool wholeGame = false;
  bool survey = false;  ///< list what lies out of the player's reach on the class, then end
  bool direct = false;  ///< enter the level straight, not through the screens (for work on the levels)
  bool verbose = false;
  bool midAirJumps = false;  ///< also jump where only a count left raised allows it
};

struct Target {
  float x, y;
};

/// How to bring a fresh process to the state the search starts from: the same device, settings and inputs.
struct Start {
  int classId = 4;
  int width = 0, height = 0;
  std::optional<std::string> settings;
  int level = 1;
  bool direct = false;
  std::vector<std::string> script;  ///< the inputs that lead there (menus, earlier levels)
  std::int64_t frame = 0;           ///< the frame at which the level is live
};

engine::RuntimeOptions optionsFor(const replay::DeviceProfile& profile);

/// "WxH"; "0x0" stands for the class's first profile.
std::string screenOf(int width, int height) {
  return std::to_string(width) + "x" + std::to_string(height);
}
bool parseScreen(const std::string& text, int& width, int& height) {
  return std::sscanf(text.c_str(), "%dx%d", &width, &height) == 2;
}
bool enterDirect(replay::Session& s, int n);

/// Collects the level's items in their order as built, the same in every process.
void noteItems(replay::Session& s) {
  gItems = {};
  for (const auto& item : s.watch().level()->items->children()) {
    gItems.items.push_back(item.get());
    gItems.where.push_back({item->x, item->y});
  }
}

/// Measures every sound now. The silent backend decodes a sound the first time it plays to learn its length;
/// a copy forked while the decoder's audio thread held its lock would wait for it for ever.
void measureSounds(replay::Session& s) {
  std::error_code ec;
  for (const auto& entry :
       std::filesystem::directory_iterator(std::filesystem::path(s.rt().assetDir()) / "audio", ec))
    if (entry.path().extension() == ".mp3")
      s.rt().audio().lengthMs("audio/" + entry.path().filename().string());
}

/// Brings a fresh session to `start`; false when it does not get there.
bool reach(replay::Session& s, const Start& start) {
  if (start.direct) return enterDirect(s, start.level) && s.frame() == start.frame;
  while (s.frame() < start.frame) s.step();
  return s.levelLive();
}

class Search {
 public:
  Search(const Settings& settings, replay::Session& session, const Start& start)
      : cfg_(settings), session_(session), start_(start) {}

  /// Searches from the session's present state (a live level). Gives the winning actions, or nothing.
  std::optional<std::vector<int>> run() {
    const auto started = std::chrono::steady_clock::now();
    auto level = session_.watch().level();
    noteItems(session_);
    measureSounds(session_);
    // The media library turns these into a quit event that nobody reads here.
    signal(SIGTERM, SIG_DFL);
    signal(SIGINT, SIG_DFL);
    exit_ = {level->exit->x, level->exit->y};
    wrapWidth_ = session_.rt().metrics().cw + 44;

    const int slots = cfg_.beam * (kActionCount + 2) + 64 + cfg_.jobs;
    const std::size_t bytes = sizeof(Shared) + sizeof(Slot) * slots + sizeof(int) * slots;
    // A file in memory, so that processes started afresh (the other families) map it too.
    const int fd = memfd_create("solve_level", 0);
    if (fd < 0 || ftruncate(fd, static_cast<off_t>(bytes)) != 0)
      throw engine::FatalError("cannot make the shared table");
    void* mem = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (mem == MAP_FAILED) throw engine::FatalError("cannot map the shared table");
    gShared = static_cast<Shared*>(mem);
    gShared->coordinator = getpid();
    gShared->slotCount = slots;
    sem_init(&gShared->done, 1, 0);
    free_.clear();
    ending_.clear();
    for (int i = 0; i < slots; ++i) {
      sem_init(&gShared->slots[i].go, 1, 0);
      free_.push_back(slots - 1 - i);
    }
    gSegment = cfg_.segment;
    gHeld = 0;

    // The root copy stays for the whole search, so that fresh copies can start from it. This process
    // keeps its own game where it is.
    rootSlot_ = takeSlot();
    std::fflush(nullptr);
    if (fork() == 0) nodeLoop(session_, rootSlot_);
    Node root;
    root.snap = snapshotOf(session_);
    history_.push_back(root);
    startFamilies(fd, root.snap);
    std::vector<Candidate> beam = {{0, -1, 0, 0}};

    std::optional<std::vector<int>> found;
    int depth = 0;
    const std::int64_t lastFrame = root.snap.frame + 41LL * session_.rt().metrics().fps;
    while (!beam.empty() && !found && root.snap.frame + std::int64_t(depth) * cfg_.segment < lastFrame) {
      // Early, to spread the beam over the families; then before the fork chains get long.
      if (depth == 3 || (depth > 0 && depth % cfg_.reroot == 0)) reroot(beam);
      found = expand(beam);
      ++depth;
      if (cfg_.verbose || depth % 25 == 0) report(depth, beam);
    }
    for (const Candidate& c : beam) order(c.slot, kExit);
    order(rootSlot_, kExit);
    for (int f : families_) order(f, kExit);
    munmap(mem, bytes);
    close(fd);
    gShared = nullptr;
    const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::cerr << "  level " << cfg_.level << ": " << (found ? "won" : "no win found") << " after " << depth
              << " steps, " << forks_ << " copies, " << secs << " s\n";
    if (mismatches_)
      std::cerr << "  warning: " << mismatches_ << " fresh copies differ from the ones they replace\n";
    return found;
  }

 private:
  struct Candidate {
    int node;
    int slot;  ///< -1: the root, which stays
    double score;
    std::uint64_t key;
  };

  int takeSlot() {
    for (int tries = 0; free_.empty(); ++tries) {
      // Slots whose copies have gone are free again.
      std::vector<int> still;
      for (int s : ending_) (gShared->slots[s].busy.load() ? still : free_).push_back(s);
      ending_ = std::move(still);
      if (free_.empty()) {
        if (ending_.empty() || tries > 100000) throw engine::FatalError("out of slots");
        usleep(50);
      }
    }
    const int s = free_.back();
    free_.pop_back();
    gShared->slots[s].busy.store(1);
    return s;
  }

  void release(int slot) {
    if (slot >= 0) ending_.push_back(slot);
  }

  void order(int slot, int cmd, bool stay = false) {
    if (slot < 0) return;
    gShared->slots[slot].cmd = cmd;
    gShared->slots[slot].stay = stay;
    sem_post(&gShared->slots[slot].go);
  }

  void drop(const Candidate& c) {
    order(c.slot, kExit);
    release(c.slot);
  }

  std::vector<int> pathOf(int node) const {
    std::vector<int> actions;
    for (int n = node; history_[n].parent >= 0; n = history_[n].parent) actions.push_back(history_[n].action);
    std::reverse(actions.begin(), actions.end());
    return actions;
  }

  double score(const Snapshot& s) const {
    const int eaten = std::popcount(s.eaten);
    double best = 1e9;
    const float px = s.x, py = s.y - 31;
    auto consider = [&](float tx, float ty) {
      double dx = std::fabs(px - tx);
      dx = std::min(dx, wrapWidth_ - dx);
      const double dy = py - ty;
      best = std::min(best, std::sqrt(dx * dx + dy * dy));
    };
    if (s.exitLit || s.itemsLeft == 0) {
      consider(exit_.x, exit_.y);
    } else {
      for (std::size_t i = 0; i < gItems.where.size(); ++i)
        if (!(s.eaten >> i & 1)) consider(gItems.where[i].first, gItems.where[i].second);
    }
    return eaten * 10000.0 + (s.exitLit ? 5000.0 : 0.0) - best;
  }

  std::uint64_t keyOf(const Snapshot& s) const {
    const std::uint64_t cx = static_cast<std::uint64_t>(static_cast<int>(std::floor(s.x / cfg_.cell)) & 0xff);
    const std::uint64_t cy = static_cast<std::uint64_t>(static_cast<int>(std::floor(s.y / cfg_.cell)) & 0xff);
    const std::uint64_t motion = s.grounded > 0 ? 0 : (s.vy < 0 ? 1 : 2);
    return (s.eaten << 24) ^
           (cx << 12 | cy << 4 | motion << 2 | std::uint64_t(s.big) << 1 | std::uint64_t(s.small));
  }

  /// Keeps at most `beam` candidates, one per key; at most (1 - otherOrders) of the beam may have eaten the
  /// same set of items, so that other orders of eating stay in the race while there are such states.
  void trim(std::vector<Candidate>& pool) {
    std::stable_sort(pool.begin(), pool.end(),
                     [](const Candidate& a, const Candidate& b) { return a.score > b.score; });
    const int cap = std::max(1, static_cast<int>(cfg_.beam * (1 - cfg_.otherOrders)));
    std::set<std::uint64_t> keys;
    std::unordered_map<std::uint64_t, int> perSet;
    std::vector<Candidate> chosen, rest;
    for (const Candidate& c : pool) {
      if (!keys.insert(c.key).second) {
        drop(c);
        continue;
      }
      int& n = perSet[history_[c.node].snap.eaten];
      if (static_cast<int>(chosen.size()) < cfg_.beam && n < cap) {
        ++n;
        chosen.push_back(c);
      } else {
        rest.push_back(c);
      }
    }
    for (const Candidate& c : rest) {
      if (static_cast<int>(chosen.size()) < cfg_.beam)
        chosen.push_back(c);
      else
        drop(c);
    }
    pool = std::move(chosen);
  }

  /// Forks the children listed for each parent and waits for all of their reports.
  void forkAndWait(const std::vector<std::pair<int, std::vector<int>>>& parents, bool stay) {
    int used = 0, waiting = 0;
    for (const auto& [parentSlot, childSlots] : parents) {
      Slot& ps = gShared->slots[parentSlot];
      ps.listStart = used;
      ps.listCount = static_cast<int>(childSlots.size());
      for (int c : childSlots) gShared->forkList()[used++] = c;
      waiting += static_cast<int>(childSlots.size());
      forks_ += static_cast<long>(childSlots.size());
      order(parentSlot, kExpand, stay || parentSlot == rootSlot_);
    }
    for (int i = 0; i < waiting; ++i)
      while (sem_wait(&gShared->done) != 0) {
      }
  }

  /// Replaces every copy in the beam by a fresh one that plays its whole path from a root, the roots taken in
  /// turn.
  void reroot(std::vector<Candidate>& beam) {
    std::vector<int> roots = {rootSlot_};
    roots.insert(roots.end(), families_.begin(), families_.end());
    std::vector<std::vector<int>> perRoot(roots.size());
    std::vector<int> slots;
    for (std::size_t i = 0; i < beam.size(); ++i) {
      const std::vector<int> path = pathOf(beam[i].node);
      if (path.size() > kMaxPath) throw engine::FatalError("the path is too long to replay");
      const int slot = takeSlot();
      Slot& s = gShared->slots[slot];
      s.pathLength = static_cast<int>(path.size());
      for (std::size_t k = 0; k < path.size(); ++k) s.path[k] = static_cast<std::uint8_t>(path[k]);
      slots.push_back(slot);
      perRoot[i % roots.size()].push_back(slot);
    }
    std::vector<std::pair<int, std::vector<int>>> parents;
    for (std::size_t r = 0; r < roots.size(); ++r)
      if (!perRoot[r].empty()) parents.push_back({roots[r], perRoot[r]});
    forkAndWait(parents, true);
    for (std::size_t i = 0; i < beam.size(); ++i) {
      const Snapshot& fresh = gShared->slots[slots[i]].snap;
      const Snapshot& old = history_[beam[i].node].snap;
      if (fresh.status != old.status || fresh.x != old.x || fresh.y != old.y || fresh.eaten != old.eaten ||
          fresh.frame != old.frame) {
        if (cfg_.verbose)
          std::cerr << "    differs: node " << beam[i].node << " frame " << old.frame << "/" << fresh.frame
                    << " x " << old.x << "/" << fresh.x << " y " << old.y << "/" << fresh.y << " status "
                    << old.status << "/" << fresh.status << "\n";
        ++mismatches_;
      }
      drop(beam[i]);
      beam[i].slot = slots[i];
    }
  }

  /// Starts `jobs - 1` more roots, each in a process started afresh: every fork takes a lock shared by all
  /// the processes forked from one, so one family of copies cannot use many cores.
  void startFamilies(int fd, const Snapshot& root) {
    std::string prefix;
    if (!start_.direct) {
      prefix =
          (std::filesystem::temp_directory_path() / ("solve-prefix-" + std::to_string(getpid()) + ".txt"))
              .string();
      std::string text;
      for (const std::string& l : start_.script) text += l + "\n";
      std::ofstream(prefix, std::ios::binary) << text;
    }
    std::vector<int> started;
    for (int i = 1; i < cfg_.jobs; ++i) {
      const int slot = takeSlot();
      std::vector<std::string> args = {"solve_level",      "--worker",
                                       std::to_string(fd), std::to_string(slot),
                                       "--class",          std::to_string(start_.classId),
                                       "--level",          std::to_string(start_.level),
                                       "--start",          std::to_string(start_.frame),
                                       "--segment",        std::to_string(cfg_.segment),
                                       "--screen",         screenOf(start_.width, start_.height)};
      if (start_.direct)
        args.push_back("--direct");
      else
        args.insert(args.end(), {"--prefix", prefix});
      if (!start_.settings) args.push_back("--first-start");
      std::vector<char*> argv;
      for (std::string& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      std::fflush(nullptr);
      const pid_t pid = fork();
      if (pid == 0) {
        execv("/proc/self/exe", argv.data());
        _exit(127);
      }
      if (pid < 0) {
        release(slot);
        continue;
      }
      started.push_back(slot);
    }
    for (std::size_t i = 0; i < started.size(); ++i) {
      timespec until{};
      clock_gettime(CLOCK_REALTIME, &until);
      until.tv_sec += 60;
      if (sem_timedwait(&gShared->done, &until) != 0) break;
    }
    if (!prefix.empty()) std::filesystem::remove(prefix);
    for (int slot : started) {
      const Snapshot& s = gShared->slots[slot].snap;
      if (gShared->slots[slot].busy.load() == 1 && s.status == 0 && s.frame == root.frame && s.x == root.x &&
          s.y == root.y)
        families_.push_back(slot);
      else
        std::cerr << "  warning: a fresh root did not reach the start (frame " << s.frame << ")\n";
    }
  }

  /// One step of the beam: every live copy forks once per input. Gives the winning actions when a copy
  /// reached the exit.
  std::optional<std::vector<int>> expand(std::vector<Candidate>& beam) {
    std::vector<Candidate> pool;
    std::optional<int> winner;
    const std::size_t wave = std::max<std::size_t>(16, static_cast<std::size_t>(cfg_.jobs) * 8);
    for (std::size_t start = 0; start < beam.size(); start += wave) {
      const std::size_t end = std::min(beam.size(), start + wave);
      std::vector<std::pair<int, std::vector<int>>> parents;
      std::vector<std::pair<int, int>> children;  // slot, node
      for (std::size_t b = start; b < end; ++b) {
        const Candidate& parent = beam[b];
        // A copy: the history grows below.
        // A count left raised by a support whose end was not counted lets the player jump in mid-air; the
        // search takes such jumps only when asked to.
        const Snapshot& at = history_[parent.node].snap;
        const bool standing = at.grounded > 0 && (at.supported || cfg_.midAirJumps);
        std::vector<int> slots;
        for (int id = 0; id < kActionCount; ++id) {
          if (actionOf(id).jump && !standing) continue;  // the jump would do nothing
          const int slot = takeSlot();
          gShared->slots[slot].pathLength = 1;
          gShared->slots[slot].path[0] = static_cast<std::uint8_t>(id);
          Node node;
          node.parent = parent.node;
          node.action = id;
          history_.push_back(node);
          children.push_back({slot, static_cast<int>(history_.size()) - 1});
          slots.push_back(slot);
        }
        // The root's first children come from the root itself, which stays.
        parents.push_back({parent.slot < 0 ? rootSlot_ : parent.slot, slots});
      }
      forkAndWait(parents, false);
      for (std::size_t b = start; b < end; ++b) {
        release(beam[b].slot);  // the parent has ended (the root stays)
      }
      for (const auto& [slot, nodeIndex] : children) {
        Node& node = history_[nodeIndex];
        node.snap = gShared->slots[slot].snap;
        if (node.snap.status == 1 && !winner) winner = nodeIndex;
        if (node.snap.status != 0) {
          release(slot);  // the copy ended itself
          continue;
        }
        pool.push_back({nodeIndex, slot, score(node.snap), keyOf(node.snap)});
      }
      trim(pool);
    }
    beam.clear();
    if (winner) {
      for (const Candidate& c : pool) drop(c);
      return pathOf(*winner);
    }
    beam = std::move(pool);
    return std::nullopt;
  }

  void report(int depth, const std::vector<Candidate>& beam) {
    int bestEaten = 0;
    double best = -1e18;
    for (const Candidate& c : beam) {
      bestEaten = std::max(bestEaten, std::popcount(history_[c.node].snap.eaten));
      best = std::max(best, score(history_[c.node].snap));
    }
    std::cerr << "    step " << depth << ": " << beam.size() << " kept, best ate " << bestEaten << " of "
              << gItems.items.size() << " (score " << best << ")\n";
  }

  const Settings& cfg_;
  replay::Session& session_;
  const Start& start_;
  std::vector<int> families_;  ///< the slots of the roots started afresh
  std::vector<Node> history_;
  std::vector<int> free_, ending_;
  int rootSlot_ = -1;
  Target exit_{};
  double wrapWidth_ = 614;
  long forks_ = 0;
  int mismatches_ = 0;
};

// ---- turning actions into a replay

/// The key lines of `actions` played from frame `start` (the level live after it), plus the release of the
/// arrow held at the end.
std::vector<std::string> keyLines(const std::vector<int>& actions, std::int64_t start, int segment) {
  std::vector<std::string> lines;
  int held = 0;
  std::int64_t frame = start;
  for (int id : actions) {
    for (const auto& [f, key] : keysFor(held, actionOf(id), frame + 1))
      lines.push_back(replay::keyLine(f, key.keyName, key.phase == "down"));
    held = actionOf(id).dir;
    frame += segment;
  }
  if (held) lines.push_back(replay::keyLine(frame + 1, dirKey(held), false));
  return lines;
}

/// Plays `lines` (key lines only) in the session from now on, until the level ends or the lines run out.
void playLines(replay::Session& s, const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& l : lines) text += l + "\n";
  const std::vector<engine::ScriptEvent> events = engine::parseInputScript(text);
  std::size_t k = 0;
  while (k < events.size()) {
    for (; k < events.size() && events[k].frame == s.frame() + 1; ++k)
      s.rt().queueKey(events[k].key.keyName, events[k].key.phase);
    s.step();
  }
}

/// Whether the level shown has ended already.
bool levelOver(replay::Session& s) {
  const replay::LevelReport* r = s.watch().last();
  return s.watch().level() && r && r->end != replay::End::None;
}

bool enterDirect(replay::Session& s, int n) {
  // After start-up's own move to the title screen.
  replay::stepUntil(
      s, [&] { return !s.sceneName().empty() && !s.moving(); }, 600);
  game::setSettingInt("currentLevel", n);
  s.rt().scenes().gotoScene("level" + std::to_string(n), engine::Effect::CrossFade, 333);
  return replay::stepUntil(
             s, [&] { return s.levelLive() || levelOver(s); }, 600) &&
         s.levelLive();
}

engine::RuntimeOptions optionsFor(const replay::DeviceProfile& profile) {
  engine::RuntimeOptions o;
  o.device = profile.device;
  o.screenWidth = profile.width;
  o.screenHeight = profile.height;
  o.seed = replay::kReplaySeed;
  return o;
}

std::string header(const Settings& cfg, const replay::DeviceProfile& profile, const std::string& what,
                   const std::optional<std::string>& settings) {
  std::string h = "# Tumbra replay: " + what + ", class " + std::to_string(profile.classId) + ".\n";
  h += "# Made by solve_level (beam " + std::to_string(cfg.beam) + ", segments of " +
       std::to_string(cfg.segment) + " frames); run with tumbra --headless and these options.\n";
  h += "# options: " + replay::optionsLine(profile) + "\n";
  h += "# settings: " + (settings ? *settings : std::string("none")) + "\n";
  return h;
}

bool writeFile(const std::string& path, const std::string& text) {
  std::filesystem::path p(path);
  if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  return static_cast<bool>(out);
}

int gStdout = 1;  // the real standard output; fd 1 goes to /dev/null while the game runs

/// Writes the replay to `--out`, or to the standard output.
bool writeOut(const Settings& cfg, const std::string& text) {
  if (cfg.out.empty()) return write(gStdout, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  if (!writeFile(cfg.out, text)) {
    std::cerr << "solve_level: cannot write " << cfg.out << "\n";
    return false;
  }
  std::cerr << "solve_level: wrote " << cfg.out << "\n";
  return true;
}

/// Searches one level from where the session is (the level live); on a win plays it in the session too.
std::optional<std::vector<std::string>> solveHere(const Settings& cfg, replay::Session& s, Start start) {
  start.frame = s.frame();
  start.level = cfg.level;
  start.classId = cfg.classId;
  start.width = cfg.width;
  start.height = cfg.height;
  start.direct = cfg.direct;
  std::optional<std::vector<int>> actions = Search(cfg, s, start).run();
  if (!actions && !cfg.midAirJumps) {
    // A win that jumps only from a support is worth the wait; where there is none, take one that does not.
    std::cerr << "  level " << cfg.level << ": searching again with jumps in mid-air\n";
    Settings again = cfg;
    again.midAirJumps = true;
    actions = Search(again, s, start).run();
  }
  if (!actions) return std::nullopt;
  std::vector<std::string> lines = keyLines(*actions, start.frame, cfg.segment);
  playLines(s, lines);
  return lines;
}

int solveOne(const Settings& cfg, const replay::DeviceProfile& profile) {
  const std::optional<std::string> settings = replay::allUnlockedSettings();
  std::vector<std::string> script;
  std::optional<std::vector<std::string>> lines;
  {
    replay::Session s(optionsFor(profile), settings);
    std::string why;
    if (cfg.direct) {
      if (!enterDirect(s, cfg.level)) {
        std::cerr << "solve_level: level " << cfg.level << " did not come on screen\n";
        return 2;
      }
    } else if (!replay::enterLevelThroughMenus(s, cfg.level, script, &why)) {
      std::cerr << "solve_level: " << why << " (try --direct)\n";
      return 2;
    }
    std::cerr << "solve_level: level " << cfg.level << " class " << profile.classId << " live at frame "
              << s.frame() << "\n";
    Start start;
    start.settings = settings;
    start.script = script;
    lines = solveHere(cfg, s, start);
  }
  if (!lines) return 1;
  script.insert(script.end(), lines->begin(), lines->end());
  std::string text = header(cfg, profile, "wins level " + std::to_string(cfg.level), settings);
  for (const std::string& l : script) text += l + "\n";
  if (cfg.direct) return writeOut(cfg, text) ? 0 : 2;
  // Check the file as the tests will run it.
  const std::string tmp =
      (std::filesystem::temp_directory_path() / ("solve-" + std::to_string(getpid()) + ".txt")).string();
  writeFile(tmp, text);
  replay::RunResult r = replay::runReplay(
      replay::readReplay(tmp),
      [](const std::string& scene) {
        return scene == "nextlevel" || scene == "TheEnd" || scene == "gameover";
      },
      20000);
  std::filesystem::remove(tmp);
  const std::string want = cfg.level == game::kLevelCount ? "TheEnd" : "nextlevel";
  if (r.scene != want) {
    std::cerr << "solve_level: the replay does not reproduce: ends on '" << r.scene << "'";
    if (!r.levels.empty()) std::cerr << "; " << r.levels.back().describe();
    std::cerr << "\n";
    return 3;
  }
  std::cerr << "solve_level: " << r.levels.back().describe() << "\n";
  return writeOut(cfg, text) ? 0 : 2;
}

/// The whole game from a first start: every level in turn, through the level-complete screen's next button.
int solveWholeGame(const Settings& cfg, const replay::DeviceProfile& profile) {
  std::vector<std::string> script;
  {
    replay::Session s(optionsFor(profile), std::nullopt);
    std::string why;
    if (!replay::enterLevelThroughMenus(s, 1, script, &why)) {
      std::cerr << "solve_level: " << why << "\n";
      return 2;
    }
    for (int n = 1; n <= game::kLevelCount; ++n) {
      Settings one = cfg;
      one.level = n;
      std::cerr << "solve_level: whole game, level " << n << " live at frame " << s.frame() << "\n";
      Start start;
      start.script = script;
      std::optional<std::vector<std::string>> lines = solveHere(one, s, start);
      if (!lines) return 1;
      script.push_back("# level " + std::to_string(n));
      script.insert(script.end(), lines->begin(), lines->end());
      const std::string next = n == game::kLevelCount ? "TheEnd" : "nextlevel";
      const int fps = s.rt().metrics().fps;
      if (!replay::stepUntil(
              s, [&] { return s.sceneName() == next && !s.moving(); }, 20 * fps)) {
        std::cerr << "solve_level: level " << n << " did not lead to " << next << "\n";
        return 3;
      }
      if (n == game::kLevelCount) break;
      s.steps(replay::kLookFrames * fps / 60);
      auto [x, y] = replay::buttonOnScreen(s.rt(), "nextLevelButton");
      replay::tap(s, script, x, y);
      if (!replay::stepUntil(
              s, [&] { return s.levelLive(); }, 10 * fps)) {
        std::cerr << "solve_level: the next button did not lead to level " << n + 1 << "\n";
        return 3;
      }
    }
  }
  std::string text = header(cfg, profile, "the whole game from a first start", std::nullopt);
  for (const std::string& l : script) text += l + "\n";
  // Check the file as the tests will run it.
  const std::string tmp =
      (std::filesystem::temp_directory_path() / ("solve-" + std::to_string(getpid()) + ".txt")).string();
  writeFile(tmp, text);
  const replay::RunResult r = replay::runReplay(
      replay::readReplay(tmp),
      [](const std::string& scene) { return scene == "TheEnd" || scene == "gameover"; }, 200000);
  std::filesystem::remove(tmp);
  const bool allWon =
      r.levels.size() == game::kLevelCount &&
      std::all_of(r.levels.begin(), r.levels.end(), [](const auto& l) { return l.end == replay::End::Won; });
  if (r.scene != "TheEnd" || !allWon) {
    std::cerr << "solve_level: the replay does not reproduce: " << r.path() << "\n";
    for (const replay::LevelReport& l : r.levels) std::cerr << "  " << l.describe() << "\n";
    return 3;
  }
  return writeOut(cfg, text) ? 0 : 2;
}

/// A root started afresh by the coordinator: reaches the start, reports, then serves as a root.
int workerMain(int argc, char** argv) {
  if (argc < 4) return 2;
  const int fd = std::stoi(argv[2]);
  const int slot = std::stoi(argv[3]);
  Start start;
  std::string prefix;
  start.settings = replay::allUnlockedSettings();
  for (int i = 4; i < argc; ++i) {
    const std::string a = argv[i];
    auto next = [&] { return std::string(i + 1 < argc ? argv[++i] : ""); };
    if (a == "--class")
      start.classId = std::stoi(next());
    else if (a == "--level")
      start.level = std::stoi(next());
    else if (a == "--start")
      start.frame = std::stoll(next());
    else if (a == "--segment")
      gSegment = std::stoi(next());
    else if (a == "--screen")
      parseScreen(next(), start.width, start.height);
    else if (a == "--direct")
      start.direct = true;
    else if (a == "--prefix")
      prefix = next();
    else if (a == "--first-start")
      start.settings.reset();
  }
  struct stat st {};
  if (fstat(fd, &st) != 0) return 2;
  void* mem = mmap(nullptr, static_cast<std::size_t>(st.st_size), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (mem == MAP_FAILED) return 2;
  gShared = static_cast<Shared*>(mem);
  Slot& me = gShared->slots[slot];
  const replay::DeviceProfile* profile = replay::deviceProfile(start.classId, start.width, start.height);
  try {
    engine::RuntimeOptions options = optionsFor(*profile);
    options.inputScript = prefix;
    replay::Session s(options, start.settings);
    if (!reach(s, start)) {
      reportLost(me);
      return 1;
    }
    noteItems(s);
    measureSounds(s);
    signal(SIGTERM, SIG_DFL);
    signal(SIGINT, SIG_DFL);
    gHeld = 0;
    me.snap = snapshotOf(s);
    sem_post(&gShared->done);
    nodeLoop(s, slot);
  } catch (const std::exception& e) {
    std::cerr << "solve_level worker: " << e.what() << "\n";
    reportLost(me);
  }
  return 1;
}

/// Lists, for each level on the class, the items and the exit that lie where the player cannot reach them:
/// more than the player's box reaches beyond the wrap bounds (-22 .. content width + 22, which hold the
/// player's x but for a push of a few units past them for a frame), or below the screen.
int survey(const replay::DeviceProfile& profile) {
  replay::Session s(optionsFor(profile), replay::allUnlockedSettings());
  const engine::ContentMetrics& m = s.rt().metrics();
  std::string out = "class " + std::to_string(profile.classId) + ": content " + std::to_string(int(m.cw)) +
                    " x " + std::to_string(int(m.ch)) + ", wrap bounds -22 .. " +
                    std::to_string(int(m.cw + 22)) + "\n";
  for (int n = 1; n <= game::kLevelCount; ++n) {
    if (!enterDirect(s, n)) {
      if (!levelOver(s)) {
        std::cerr << "solve_level: level " << n << " did not come on screen\n";
        return 2;
      }
      out += "  level " + std::to_string(n) + ": lost as it starts: " + s.watch().last()->describe() + "\n";
      s.rt().scenes().gotoScene("menu");
      s.step();
      continue;
    }
    auto level = s.watch().level();
    std::string line;
    auto check = [&](const engine::DisplayObject& o, const std::string& what) {
      const engine::Bounds b = o.contentBounds();
      // The player's box reaches 11 units past its x, so an object whose near edge lies further out is out.
      if (b.xMin > m.cw + 22 + 11 || b.xMax < -22 - 11 || b.yMin > m.ch)
        line += " " + what + " at " + std::to_string(int(o.x)) + ", " + std::to_string(int(o.y)) + ";";
    };
    for (const auto& item : level->items->children()) check(*item, game::tagsOf(item.get())->kindName());
    check(*level->exit, "exit");
    // A player built with its middle inside a brick is pushed down into the ground, where it stays for the
    // whole level (one built overlapping a brick's side is pushed out sideways and plays on).
    const replay::LevelReport& start = *s.watch().last();
    if (const engine::Body* body = level->player->body(); body && level->blocks) {
      const engine::BoxShape box = body->box();
      const float middle = start.startX + box.x;
      const float top = start.startY + box.y - box.halfHeight, bottom = start.startY + box.y + box.halfHeight;
      for (const engine::ObjectPtr& block : level->blocks->children()) {
        const engine::Bounds b = block->contentBounds();
        if (middle > b.xMin && middle < b.xMax && top < b.yMax && bottom > b.yMin) {
          line += " lost as it starts: the player starts inside the brick at " +
                  std::to_string(int(block->x)) + ", " + std::to_string(int(block->y)) + ";";
          break;
        }
      }
    }
    if (!line.empty()) out += "  level " + std::to_string(n) + ":" + line + "\n";
    s.rt().scenes().gotoScene("menu");
    s.step();
  }
  return write(gStdout, out.data(), out.size()) > 0 ? 0 : 2;
}

int usage() {
  std::cerr
      << "usage: solve_level --level N [--class 4|1|2|3|5] [--screen WxH] [--out FILE] [--beam K]\n"
         "                   [--segment FRAMES] [--cell UNITS] [--other-orders SHARE] [--reroot STEPS]\n"
         "                   [--jobs N] [--direct] [--mid-air-jumps] [--verbose]\n"
         "       solve_level --whole-game [--out FILE] ...\n"
         "       solve_level --survey [--class 4|1|2|3|5] [--screen WxH]\n"
         "  --screen picks among a class's screen shapes (class 4: 1136x640 or 2160x1080)\n";
  return 2;
}

}  // namespace solver

int main(int argc, char** argv) {
  using namespace solver;
  if (argc > 1 && std::string(argv[1]) == "--worker") {
    signal(SIGCHLD, SIG_IGN);
    return workerMain(argc, argv);
  }
  Settings cfg;
  cfg.jobs = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) {
        usage();
        std::exit(2);
      }
      return argv[++i];
    };
    if (a == "--level")
      cfg.level = std::stoi(value());
    else if (a == "--class")
      cfg.classId = std::stoi(value());
    else if (a == "--screen") {
      if (!parseScreen(value(), cfg.width, cfg.height)) return usage();
    } else if (a == "--out")
      cfg.out = value();
    else if (a == "--beam")
      cfg.beam = std::stoi(value());
    else if (a == "--segment")
      cfg.segment = std::stoi(value());
    else if (a == "--cell")
      cfg.cell = std::stoi(value());
    else if (a == "--other-orders")
      cfg.otherOrders = std::stod(value());
    else if (a == "--reroot")
      cfg.reroot = std::stoi(value());
    else if (a == "--jobs")
      cfg.jobs = std::stoi(value());
    else if (a == "--survey")
      cfg.survey = true;
    else if (a == "--whole-game")
      cfg.wholeGame = true;
    else if (a == "--direct")
      cfg.direct = true;
    else if (a == "--verbose")
      cfg.verbose = true;
    else if (a == "--mid-air-jumps")
      cfg.midAirJumps = true;
    else
      return usage();
  }
  const replay::DeviceProfile* profile = replay::deviceProfile(cfg.classId, cfg.width, cfg.height);
  if (!profile || cfg.level < 1 || cfg.level > game::kLevelCount || cfg.beam < 1 || cfg.segment < 2)
    return usage();

  // Copies end by themselves; nobody waits for them. Orphans come back to this process, not to init.
  signal(SIGCHLD, SIG_IGN);
  prctl(PR_SET_CHILD_SUBREAPER, 1);
  // The game's console lines would come from every copy.
  std::fflush(stdout);
  const int saved = dup(1);
  gStdout = saved;
  const int null = open("/dev/null", O_WRONLY);
  dup2(null, 1);
  int rc = 0;
  try {
    if (cfg.survey)
      rc = survey(*profile);
    else
      rc = cfg.wholeGame ? solveWholeGame(cfg, *profile) : solveOne(cfg, *profile);
  } catch (const std::exception& e) {
    std::cerr << "solve_level: " << e.what() << "\n";
    rc = 2;
  }
  std::fflush(stdout);
  dup2(saved, 1);
  return rc;
}
