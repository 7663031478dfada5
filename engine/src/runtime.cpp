// The runtime: options, the input script, the event queue and the frame loop.
//
// One frame, in this order (the one place it is written down):
//   1. Delivery: queued posts (sound completions and other callbacks), the advertising service's pending
//   event,
//      then the input of this frame: input-script lines for this frame number, then keys, touches and system
//      events queued by the window or by tests since the last frame. Handlers see the previous frame's time.
//   2. Game time advances one frame: time = frame * 1000 / fps, from the frame count, never accumulated.
//   3. Timers fire (by due time, then creation).
//   4. Tweens, then sprites, then the running scene move advance to the new time.
//   5. enterFrame listeners run.
//   6. Each built scene whose physics world is running steps 1/fps s and hands out its contact events.
//   7. Audio update: the silent backend posts the completions now due (they arrive at the next frame's step
//   1).
//   8. Screenshots and dumps asked for this frame; then, with a window, the frame is drawn and shown.
//   9. When an exit has been asked for, "applicationExit" (once); the loop then ends.
// "applicationStart" comes once before the first frame's delivery; a run that ends otherwise (its frame
// count, the window closed) delivers "applicationExit" as it ends.
#include "engine/runtime.h"

#include <SDL.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <fstream>
#include <iostream>
#include <mutex>
#include <sstream>
#include <thread>

#include "assets.h"
#include "audio/audio_backend.h"
#include "display_internal.h"
#include "engine/physics.h"
#include "render/renderer.h"
#include "system_impl.h"
#include "window_events.h"

namespace engine {

namespace {

Runtime* gCurrent = nullptr;

// ---- small parsers

std::vector<std::string> splitWords(std::string_view line) {
  std::vector<std::string> words;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    const std::size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
    if (i > start) words.emplace_back(line.substr(start, i - start));
  }
  return words;
}

template <class Int>
bool parseInt(std::string_view s, Int* out) {
  if (s.empty()) return false;
  if (s.front() == '+') s.remove_prefix(1);
  const auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), *out);
  return ec == std::errc() && ptr == s.data() + s.size();
}

bool parseFloat(std::string_view s, float* out) {
  if (s.empty()) return false;
  if (s.front() == '+') s.remove_prefix(1);
  const auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), *out);
  return ec == std::errc() && ptr == s.data() + s.size() && std::isfinite(*out);
}

bool parseTouchPhase(std::string_view s, TouchPhase* out) {
  if (s == "began")
    *out = TouchPhase::Began;
  else if (s == "moved")
    *out = TouchPhase::Moved;
  else if (s == "ended")
    *out = TouchPhase::Ended;
  else if (s == "cancelled")
    *out = TouchPhase::Cancelled;
  else
    return false;
  return true;
}

std::string inQuotes(std::string_view s) {
  return "'" + std::string(s) + "'";
}

// ---- the state dump

const char* typeName(DisplayObject::Type t) {
  switch (t) {
    case DisplayObject::Type::Group:
      return "group";
    case DisplayObject::Type::Image:
      return "image";
    case DisplayObject::Type::Rect:
      return "rect";
    case DisplayObject::Type::Text:
      return "text";
    case DisplayObject::Type::Sprite:
      return "sprite";
  }
  return "group";
}

void dumpTree(const DisplayObject& o, int parent, nlohmann::json& out) {
  nlohmann::json e = nlohmann::json::object();
  e["type"] = typeName(o.type());
  switch (o.type()) {
    case DisplayObject::Type::Image:
      e["image"] = static_cast<const Image&>(o).path();
      break;
    case DisplayObject::Type::Sprite: {
      const auto& s = static_cast<const Sprite&>(o);
      e["image"] = s.sheet()->path();
      e["sequence"] = s.sequence();
      e["frame"] = s.frame();
      break;
    }
    case DisplayObject::Type::Text:
      e["text"] = static_cast<const Text&>(o).text();
      break;
    default:
      break;
  }
  e["x"] = o.x;
  e["y"] = o.y;
  e["width"] = o.width;
  e["height"] = o.height;
  e["xScale"] = o.xScale;
  e["yScale"] = o.yScale;
  e["rotation"] = o.rotation;
  e["alpha"] = o.alpha;
  e["visible"] = o.isVisible;
  e["parent"] = parent < 0 ? nlohmann::json(nullptr) : nlohmann::json(parent);
  if (o.game) e["game"] = o.game->dump();
  if (o.body()) e["body"] = o.body()->dump();
  const int index = static_cast<int>(out.size());
  out.push_back(std::move(e));
  if (o.type() == DisplayObject::Type::Group)
    for (const auto& child : static_cast<const Group&>(o).children()) dumpTree(*child, index, out);
}

// ---- touches

// The touchable objects under the point, topmost first: a group's children come before the group itself.
void collectHits(const ObjectPtr& o, float x, float y, std::vector<ObjectPtr>& out) {
  if (o->type() == DisplayObject::Type::Group && o->isVisible) {
    const auto& children = static_cast<const Group&>(*o).children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) collectHits(*it, x, y, out);
  }
  if (!o->touch.empty() && (o->isVisible || o->isHitTestable) && detail::containsPoint(*o, x, y))
    out.push_back(o);
}

}  // namespace

// ---- input script

std::vector<ScriptEvent> parseInputScript(const std::string& text) {
  std::vector<ScriptEvent> events;
  std::istringstream in(text);
  std::string raw;
  int lineNo = 0;
  std::int64_t lastFrame = 0;
  while (std::getline(in, raw)) {
    ++lineNo;
    std::string_view line = raw;
    if (const auto hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
    const auto w = splitWords(line);
    if (w.empty()) continue;
    auto fail = [&](const std::string& what) {
      throw FatalError("input script line " + std::to_string(lineNo) + ": " + what);
    };
    ScriptEvent e;
    if (!parseInt(w[0], &e.frame) || e.frame < 0)
      fail("the frame number " + inQuotes(w[0]) + " is not a whole number of 0 or more");
    if (e.frame < lastFrame)
      fail("frame " + std::to_string(e.frame) + " comes after frame " + std::to_string(lastFrame));
    lastFrame = e.frame;
    if (w.size() < 2) fail("expected 'key' or 'touch' after the frame number");
    if (w[1] == "key") {
      if (w.size() != 4) fail("expected 'F key NAME down|up'");
      if (w[3] != "down" && w[3] != "up") fail("the key phase " + inQuotes(w[3]) + " is not 'down' or 'up'");
      e.isKey = true;
      e.key = KeyEvent{w[2], w[3]};
    } else if (w[1] == "touch") {
      if (w.size() != 6) fail("expected 'F touch ID X Y began|moved|ended|cancelled'");
      e.isKey = false;
      if (!parseInt(w[2], &e.id)) fail("the touch id " + inQuotes(w[2]) + " is not a whole number");
      if (!parseFloat(w[3], &e.x)) fail("the x " + inQuotes(w[3]) + " is not a number");
      if (!parseFloat(w[4], &e.y)) fail("the y " + inQuotes(w[4]) + " is not a number");
      if (!parseTouchPhase(w[5], &e.phase))
        fail("the touch phase " + inQuotes(w[5]) + " is not began, moved, ended or cancelled");
    } else {
      fail("expected 'key' or 'touch' after the frame number, not " + inQuotes(w[1]));
    }
    events.push_back(std::move(e));
  }
  return events;
}

// ---- options

std::string optionsHelp() {
  return "Usage: tumbra [options]\n"
         "  --headless            run without a window or sound device, as fast as possible\n"
         "  --frames N            stop after N frames (exit 0)\n"
         "  --screenshot F:PATH   save a PNG of frame F (repeatable)\n"
         "  --dump F:PATH         save the state of frame F as JSON (repeatable)\n"
         "  --input PATH          replay an input script\n"
         "  --device MODEL        the device model to report\n"
         "  --platform NAME       the platform name to report (default Linux)\n"
         "  --screen WxH          the screen's size in pixels (default 1136x640)\n"
         "  --seed N              seed the random generator with N (headless runs default to 1, so\n"
         "                        that they repeat exactly; windowed runs seed from the clock)\n"
         "  --data-dir DIR        the documents folder\n"
         "  --assets DIR          the asset folder\n"
         "  --fullscreen          start in fullscreen (F11 toggles)\n"
         "  --silent              no sound\n"
         "  --help                this text\n";
}

std::optional<RuntimeOptions> parseOptions(int argc, char** argv, std::string* error, bool* help) {
  RuntimeOptions o;
  std::string scratch;
  if (!error) error = &scratch;
  bool scratchHelp = false;
  if (!help) help = &scratchHelp;
  *help = false;
  auto bad = [&](const std::string& what) -> std::optional<RuntimeOptions> {
    *error = what;
    return std::nullopt;
  };
  auto framePath = [&](const std::string& name, const std::string& v,
                       std::vector<std::pair<std::int64_t, std::string>>& into) -> bool {
    const auto colon = v.find(':');
    std::int64_t f = 0;
    if (colon == std::string::npos || !parseInt(std::string_view(v).substr(0, colon), &f) || f < 1 ||
        colon + 1 >= v.size()) {
      *error = name + " " + inQuotes(v) + ": expected FRAME:PATH with a frame of 1 or more";
      return false;
    }
    into.emplace_back(f, v.substr(colon + 1));
    return true;
  };

  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i] ? argv[i] : "";
    std::optional<std::string> inlineValue;
    if (arg.starts_with("--")) {
      if (const auto eq = arg.find('='); eq != std::string::npos) {
        inlineValue = arg.substr(eq + 1);
        arg = arg.substr(0, eq);
      }
    }
    auto flag = [&]() -> bool {
      if (inlineValue) {
        *error = arg + " takes no value";
        return false;
      }
      return true;
    };
    std::string value;
    auto takeValue = [&]() -> bool {
      if (inlineValue) {
        value = *inlineValue;
      } else if (i + 1 < argc && argv[i + 1]) {
        value = argv[++i];
      } else {
        *error = arg + " needs a value";
        return false;
      }
      if (value.empty()) {
        *error = arg + " needs a value";
        return false;
      }
      return true;
    };

    if (arg == "--help" || arg == "-h") {
      *help = true;
      return std::nullopt;
    } else if (arg == "--headless") {
      if (!flag()) return std::nullopt;
      o.headless = true;
    } else if (arg == "--fullscreen") {
      if (!flag()) return std::nullopt;
      o.fullscreen = true;
    } else if (arg == "--silent") {
      if (!flag()) return std::nullopt;
      o.silentAudio = true;
    } else if (arg == "--frames") {
      if (!takeValue()) return std::nullopt;
      if (!parseInt(value, &o.frames) || o.frames < 0)
        return bad("--frames " + inQuotes(value) + ": not a whole number of 0 or more");
    } else if (arg == "--screenshot") {
      if (!takeValue() || !framePath(arg, value, o.screenshots)) return std::nullopt;
    } else if (arg == "--dump") {
      if (!takeValue() || !framePath(arg, value, o.dumps)) return std::nullopt;
    } else if (arg == "--input") {
      if (!takeValue()) return std::nullopt;
      o.inputScript = value;
    } else if (arg == "--device") {
      if (!takeValue()) return std::nullopt;
      o.device = value;
    } else if (arg == "--platform") {
      if (!takeValue()) return std::nullopt;
      o.platform = value;
    } else if (arg == "--screen") {
      if (!takeValue()) return std::nullopt;
      const auto x = value.find_first_of("xX");
      int w = 0, h = 0;
      if (x == std::string::npos || !parseInt(std::string_view(value).substr(0, x), &w) ||
          !parseInt(std::string_view(value).substr(x + 1), &h) || w <= 0 || h <= 0 || w > 16384 || h > 16384)
        return bad("--screen " + inQuotes(value) + ": expected WIDTHxHEIGHT in pixels, such as 1136x640");
      o.screenWidth = w;
      o.screenHeight = h;
    } else if (arg == "--seed") {
      if (!takeValue()) return std::nullopt;
      std::uint32_t seed = 0;
      if (!parseInt(value, &seed))
        return bad("--seed " + inQuotes(value) + ": not a whole number from 0 to 4294967295");
      o.seed = seed;
    } else if (arg == "--data-dir") {
      if (!takeValue()) return std::nullopt;
      o.dataDir = value;
    } else if (arg == "--assets") {
      if (!takeValue()) return std::nullopt;
      o.assetDir = value;
    } else if (arg.starts_with("-")) {
      return bad("unknown option " + inQuotes(arg));
    } else {
      return bad("unexpected argument " + inQuotes(arg));
    }
  }
  // A headless run is a test, a replay or a tool: it must repeat exactly.
  if (o.headless && !o.seed) o.seed = 1;
  return o;
}

// ---- the runtime

class Runtime::Impl {
 public:
  explicit Impl(const RuntimeOptions& options) : storage(options.dataDir) {}

  struct Input {
    enum class Kind { Key, Touch, System } kind;
    KeyEvent key;
    TouchEvent touch;
    std::string system;
  };

  std::optional<SceneManager> scenes{std::in_place};  // ended early in ~Runtime, while the rest still works
  Tweens tweens;
  Timers timers;
  std::unique_ptr<System> system;
  std::unique_ptr<Audio> audio;
  Storage storage;
  AdService ads;
  GroupPtr stage;
  std::string assetDir;

  std::mutex postMutex;  // sound completions may be posted from the audio thread
  std::deque<std::function<void()>> posts;
  std::vector<Input> inputs;
  std::vector<ScriptEvent> script;
  std::size_t scriptNext = 0;
  std::vector<Scene*> worlds;     // the frame's built scenes, for stepping their worlds
  std::optional<int> heldFinger;  // with multitouch off: the one finger being delivered
  bool exitDelivered = false;

  std::unique_ptr<detail::Renderer> offscreen;  // screenshots, made when first asked for
  std::unique_ptr<detail::Renderer> window;
};

Runtime::Runtime(RuntimeOptions options) : options_(std::move(options)) {
  if (gCurrent) throw FatalError("a runtime exists already: only one runs at a time");
  gCurrent = this;
  try {
    impl_ = std::make_unique<Impl>(options_);
    impl_->assetDir = options_.assetDir.empty() ? std::string(TUMBRA_ASSET_DIR) : options_.assetDir;
    impl_->system = detail::createSystem(options_);
    impl_->stage = std::make_shared<Group>();
    impl_->stage->insert(impl_->scenes->layer());
    if (!options_.inputScript.empty()) {
      std::ifstream in(options_.inputScript, std::ios::binary);
      if (!in) throw FatalError("cannot read the input script '" + options_.inputScript + "'");
      std::ostringstream text;
      text << in.rdbuf();
      try {
        impl_->script = parseInputScript(text.str());
      } catch (const FatalError& e) {
        throw FatalError(options_.inputScript + ": " + e.what());
      }
    }
    // A headless run reads no window events, so SDL must not turn TERM and INT into quit events nobody sees.
    if (options_.headless) SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // Last: the audio backend reaches back into the runtime for its asset folder and event queue.
    impl_->audio = detail::createAudio(options_.silentAudio || options_.headless, *this);
  } catch (...) {
    impl_.reset();
    gCurrent = nullptr;
    throw;
  }
  setContentArea(metrics_.cw, metrics_.ch, metrics_.fps);
}

Runtime::~Runtime() {
  // Callbacks may hold objects, and objects' listeners may hold each other: let go of all of it while the
  // runtime can still be reached, then of the worlds and assets.
  {
    std::lock_guard<std::mutex> lock(impl_->postMutex);
    impl_->posts.clear();
  }
  impl_->inputs.clear();
  impl_->timers.clear();
  impl_->tweens.clear();
  enterFrame.clear();
  keys.clear();
  systemEvents.clear();
  impl_->stage->removeSelf();
  impl_->scenes.reset();  // the scenes and their worlds
  impl_->audio.reset();
  impl_->offscreen.reset();
  impl_->window.reset();
  detail::releaseAssets();
  impl_.reset();
  gCurrent = nullptr;
}

Runtime& Runtime::current() {
  if (!gCurrent) throw FatalError("no runtime is running");
  return *gCurrent;
}

bool Runtime::exists() {
  return gCurrent != nullptr;
}

void Runtime::setContentArea(float cw, float ch, int fps, float maxAspect) {
  if (!(cw > 0) || !(ch > 0)) throw FatalError("the content area must have a positive size");
  ContentMetrics m;
  m.cw = cw;
  m.ch = ch;
  m.cx = cw / 2;
  m.cy = ch / 2;
  m.fps = fps > 0 ? fps : 60;
  // The game is landscape: the long side of the screen is its width.
  const float pw = static_cast<float>(std::max(options_.screenWidth, options_.screenHeight));
  const float ph = static_cast<float>(std::min(options_.screenWidth, options_.screenHeight));
  const float p = ph > 0 ? pw / ph : cw / ch;
  m.scale = std::min(pw / cw, ph / ch);
  float wide = ch * p;
  if (maxAspect > 0) wide = std::min(wide, ch * maxAspect);
  m.vw = std::max(cw, wide);
  m.vh = std::max(ch, cw / p);
  metrics_ = m;
}

const std::string& Runtime::imageSuffix() const {
  static const std::string k4x = "@4x", k2x = "@2x", k1x;
  const std::string variant = detail::imageVariant(metrics_.scale);
  return variant == "@4x" ? k4x : variant == "@2x" ? k2x : k1x;
}

const std::string& Runtime::assetDir() const {
  return impl_->assetDir;
}

SceneManager& Runtime::scenes() {
  return *impl_->scenes;
}
Tweens& Runtime::tweens() {
  return impl_->tweens;
}
Timers& Runtime::timers() {
  return impl_->timers;
}
Audio& Runtime::audio() {
  return *impl_->audio;
}
System& Runtime::system() {
  return *impl_->system;
}
Storage& Runtime::storage() {
  return impl_->storage;
}
AdService& Runtime::ads() {
  return impl_->ads;
}
const GroupPtr& Runtime::stage() const {
  return impl_->stage;
}

double Runtime::timeMs() const {
  return static_cast<double>(frame_) * 1000.0 / metrics_.fps;
}

void Runtime::queueKey(const std::string& keyName, const std::string& phase) {
  Impl::Input in{Impl::Input::Kind::Key, KeyEvent{keyName, phase}, {}, {}};
  impl_->inputs.push_back(std::move(in));
}

void Runtime::queueTouch(int id, float x, float y, TouchPhase phase) {
  TouchEvent t;
  t.phase = phase;
  t.id = id;
  t.x = x;
  t.y = y;
  impl_->inputs.push_back(Impl::Input{Impl::Input::Kind::Touch, {}, t, {}});
}

void Runtime::queueSystemEvent(const std::string& type) {
  impl_->inputs.push_back(Impl::Input{Impl::Input::Kind::System, {}, {}, type});
}

void Runtime::post(std::function<void()> fn) {
  if (!fn) return;
  std::lock_guard<std::mutex> lock(impl_->postMutex);
  impl_->posts.push_back(std::move(fn));
}

namespace {

void deliverExitOnce(Listeners<SystemEvent>& listeners, bool& delivered) {
  if (delivered) return;
  delivered = true;
  listeners.dispatch(SystemEvent{"applicationExit"});
}

void deliverKey(Runtime& rt, const KeyEvent& e) {
  rt.keys.dispatch(e, false);
}

// Hit-tests one touch phase: the current scene's view and the top level, topmost first, until a handler
// returns true.
void deliverTouch(Runtime& rt, std::optional<int>& held, TouchEvent e) {
  const bool lifting = e.phase == TouchPhase::Ended || e.phase == TouchPhase::Cancelled;
  if (!rt.multitouch()) {
    if (e.phase == TouchPhase::Began) {
      if (held) return;  // another finger is down
      held = e.id;
    } else if (!held || *held != e.id) {
      return;
    }
  }
  if (lifting && held && *held == e.id) held.reset();
  SceneManager& scenes = rt.scenes();
  if (scenes.isMoving()) return;

  std::vector<ObjectPtr> hits;
  const GroupPtr& stage = rt.stage();
  const auto& top = stage->children();
  for (auto it = top.rbegin(); it != top.rend(); ++it) {
    if (*it == scenes.layer()) {
      Scene* current = scenes.currentScene();
      if (current && scenes.layer()->isVisible) collectHits(current->view(), e.x, e.y, hits);
    } else {
      collectHits(*it, e.x, e.y, hits);
    }
  }
  for (const ObjectPtr& o : hits) {
    if (o->removed() || o->touch.empty()) continue;  // an earlier handler took it away
    e.target = o.get();
    if (o->touch.dispatch(e, true)) break;
  }
}

}  // namespace

void Runtime::deliverInput() {
  // Most frames have nothing posted: no allocation then.
  std::vector<std::function<void()>> posts;
  {
    std::lock_guard<std::mutex> lock(impl_->postMutex);
    if (!impl_->posts.empty()) {
      posts.assign(std::make_move_iterator(impl_->posts.begin()),
                   std::make_move_iterator(impl_->posts.end()));
      impl_->posts.clear();
    }
  }
  // Posted while these run: next frame.
  for (auto& fn : posts) fn();
  impl_->ads.update();

  const std::int64_t thisFrame = frame_ + 1;
  while (impl_->scriptNext < impl_->script.size() && impl_->script[impl_->scriptNext].frame <= thisFrame) {
    const ScriptEvent e = impl_->script[impl_->scriptNext++];
    if (e.isKey) {
      deliverKey(*this, e.key);
    } else {
      TouchEvent t;
      t.phase = e.phase;
      t.id = e.id;
      t.x = e.x;
      t.y = e.y;
      deliverTouch(*this, impl_->heldFinger, t);
    }
  }

  std::vector<Impl::Input> inputs;
  inputs.swap(impl_->inputs);
  for (const auto& in : inputs) {
    switch (in.kind) {
      case Impl::Input::Kind::Key:
        deliverKey(*this, in.key);
        break;
      case Impl::Input::Kind::Touch:
        deliverTouch(*this, impl_->heldFinger, in.touch);
        break;
      case Impl::Input::Kind::System:
        systemEvents.dispatch(SystemEvent{in.system});
        break;
    }
  }
}

void Runtime::step() {
  if (!started_) {
    started_ = true;
    systemEvents.dispatch(SystemEvent{"applicationStart"});
  }
  // 1. delivery
  deliverInput();
  // 2. the clock
  ++frame_;
  const double now = timeMs();
  // 3. timers
  impl_->timers.update(now);
  // 4. tweens, sprites, the scene move
  impl_->tweens.update(now);
  detail::advanceSprites(now);
  impl_->scenes->update(now);
  // 5. frame listeners
  enterFrame.dispatch(FrameEvent{frame_, now});
  // 6. physics. Removed scenes stay alive until the next frame's scene update, so the pointers hold.
  {
    // The list's storage is kept from frame to frame.
    std::vector<Scene*> worlds;
    worlds.swap(impl_->worlds);
    worlds.clear();
    for (const auto& [name, scene] : impl_->scenes->scenes()) worlds.push_back(scene.get());
    const float dt = 1.0f / static_cast<float>(metrics_.fps);
    for (Scene* s : worlds) {
      PhysicsWorld& w = s->physics();
      if (w.isRunning()) w.step(dt);
    }
    worlds.swap(impl_->worlds);
  }
  // 7. audio
  impl_->audio->update(now);
  // 8. screenshots, dumps, drawing
  for (const auto& [f, path] : options_.screenshots)
    if (f == frame_ && !screenshot(path)) throw FatalError("cannot save the screenshot '" + path + "'");
  for (const auto& [f, path] : options_.dumps) {
    if (f != frame_) continue;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << dumpState().dump(2) << "\n";
    out.close();
    if (!out) throw FatalError("cannot write the dump '" + path + "'");
  }
  if (impl_->window) {
    impl_->window->draw(*impl_->stage, metrics_);
    impl_->window->present();
  }
  // An exit asked for during the frame (or before it): the listeners hear of it before the program ends.
  if (impl_->system->exitRequested()) deliverExitOnce(systemEvents, impl_->exitDelivered);
}

void Runtime::steps(int n) {
  for (int i = 0; i < n; ++i) step();
}

int Runtime::run() {
  try {
    detail::WindowState window;
    if (!options_.headless) {
      const int w = std::max(options_.screenWidth, options_.screenHeight);
      const int h = std::min(options_.screenWidth, options_.screenHeight);
      impl_->window = detail::Renderer::createWindow(w, h, options_.fullscreen, "Tumbra");
      if (!impl_->window) {
        std::cerr << "cannot open a window (try --headless)" << std::endl;
        return 1;
      }
    }
    if (!started_) {
      started_ = true;
      systemEvents.dispatch(SystemEvent{"applicationStart"});
    }
    using Clock = std::chrono::steady_clock;
    const auto frameLength =
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / metrics_.fps));
    auto nextFrame = Clock::now();
    while (options_.frames < 0 || frame_ < options_.frames) {
      if (impl_->window) {
        detail::pumpWindowEvents(*this, *impl_->window, window);
        if (window.quit) system().requestExit();
        if (system().exitRequested()) break;
        if (window.sleeping) {
          // Minimised: no frames run, so game time stands still.
          detail::waitForWindowEvent(100);
          nextFrame = Clock::now();
          continue;
        }
      }
      step();
      if (window.suspendPending) {
        window.suspendPending = false;  // "applicationSuspend" went out in this frame
        window.sleeping = true;
      }
      if (system().exitRequested()) break;
      if (impl_->window) {
        // Real-time pacing for play; a long stall is not caught up.
        nextFrame += frameLength;
        const auto now = Clock::now();
        if (nextFrame > now)
          std::this_thread::sleep_until(nextFrame);
        else if (now - nextFrame > std::chrono::milliseconds(250))
          nextFrame = now;
      }
    }
    deliverExitOnce(systemEvents, impl_->exitDelivered);
    // A request for a frame the run never reached would otherwise go unnoticed.
    for (const auto* requests : {&options_.screenshots, &options_.dumps})
      for (const auto& [f, path] : *requests)
        if (f > frame_)
          std::cerr << "'" << path << "' was not written: the run ended at frame " << frame_
                    << ", before frame " << f << std::endl;
    return 0;
  } catch (const FatalError& e) {
    std::cerr << e.what() << std::endl;
    return 1;
  }
}

bool Runtime::screenshot(const std::string& path) {
  if (!impl_->offscreen) {
    const int w = std::max(options_.screenWidth, options_.screenHeight);
    const int h = std::min(options_.screenWidth, options_.screenHeight);
    impl_->offscreen = detail::Renderer::createSoftware(w, h);
    if (!impl_->offscreen) return false;
  }
  impl_->offscreen->draw(*impl_->stage, metrics_);
  return impl_->offscreen->savePng(path);
}

nlohmann::json Runtime::dumpState() const {
  nlohmann::json objects = nlohmann::json::array();
  const SceneManager& scenes = *impl_->scenes;
  if (Scene* s = scenes.currentScene()) dumpTree(*s->view(), -1, objects);
  for (const auto& o : impl_->stage->children())
    if (o != scenes.layer()) dumpTree(*o, -1, objects);
  return nlohmann::json{
      {"frame", frame_}, {"scene", scenes.currentSceneName()}, {"objects", std::move(objects)}};
}

EngineCounts Runtime::counts() const {
  return EngineCounts{liveDisplayObjectCount(), liveBodyCount(), impl_->timers.count(), impl_->tweens.count(),
                      liveListenerCount()};
}

}  // namespace engine
