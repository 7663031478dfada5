// The runtime: the event queue and the frame loop.
//
// One frame, in this order (the one place it is written down):
//   1. Delivery: queued posts (sound completions and other callbacks), the advertising service's pending
//      event, then the input of this frame: input-script lines for this frame number, then keys, touches
//      and system events queued by the window or by tests since the last frame. Handlers see the previous
//      frame's time.
//   2. Game time advances one frame: time = frame * 1000 / fps, from the frame count, never accumulated.
//   3. Timers fire (by due time, then creation).
//   4. Tweens, then sprites, then the running scene move advance to the new time.
//   5. enterFrame listeners run.
//   6. Each built scene whose physics world is running steps 1/fps s and hands out its contact events.
//   7. Audio update: the silent backend posts the completions now due (they arrive at the next frame's
//      step 1).
//   8. Screenshots and dumps asked for this frame; then, with a window, the frame is drawn (the windowed
//      loop shows it when its time comes).
//   9. When an exit has been asked for, "applicationExit" (once); the loop then ends.
// "applicationStart" comes once before the first frame's delivery; a run that ends otherwise (its frame
// count, the window closed) delivers "applicationExit" as it ends.
#include "engine/runtime.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <iostream>
#include <mutex>

#include "assets.h"
#include "audio/audio_backend.h"
#include "display_internal.h"
#include "engine/physics.h"
#include "files.h"
#include "hit_test.h"
#include "render/renderer.h"
#include "state_dump.h"
#include "system_impl.h"
#include "testing.h"
#include "text_parse.h"
#include "window_events.h"
#include "window_loop.h"

namespace engine {

namespace {

Runtime* gCurrent = nullptr;

}  // namespace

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
  std::function<void(std::chrono::steady_clock::time_point)> onPresent;  // testing::onPresent

  static Impl& of(Runtime& runtime) { return *runtime.impl_; }
};

Runtime::Runtime(RuntimeOptions options) : options_(std::move(options)) {
  if (gCurrent) throw FatalError("a runtime exists already: only one runs at a time");
  gCurrent = this;
  try {
    impl_ = std::make_unique<Impl>(options_);
    impl_->assetDir = options_.assetDir.empty() ? detail::defaultAssetDir() : options_.assetDir;
    if (std::error_code ec; !std::filesystem::is_directory(impl_->assetDir, ec))
      throw FatalError("the assets folder '" + impl_->assetDir + "' is missing");
    // Fullscreen on the display's own shape, unless the screen's size was given.
    if (options_.fullscreen && !options_.screenGiven && !options_.headless) {
      const auto [w, h] = detail::desktopSize();
      if (w > 0 && h > 0) {
        options_.screenWidth = w;
        options_.screenHeight = h;
      }
    }
    impl_->system = detail::createSystem(options_);
    impl_->stage = std::make_shared<Group>();
    impl_->stage->insert(impl_->scenes->layer());
    if (!options_.inputScript.empty()) {
      std::string error;
      const std::optional<std::string> text =
          detail::readRegularFile(options_.inputScript, kMaxInputScriptBytes, &error);
      if (!text) throw FatalError("cannot read the input script: " + error);
      try {
        impl_->script = parseInputScript(*text);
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

// "applicationStart" goes out once, before the first frame's delivery, whether the frames come from `run` or
// from `step`.
void deliverStartOnce(Listeners<SystemEvent>& listeners, bool& started) {
  if (started) return;
  started = true;
  listeners.dispatch(SystemEvent{"applicationStart"});
}

void deliverExitOnce(Listeners<SystemEvent>& listeners, bool& delivered) {
  if (delivered) return;
  delivered = true;
  listeners.dispatch(SystemEvent{"applicationExit"});
}

void deliverKey(Runtime& rt, const KeyEvent& e) {
  rt.keys.dispatch(e, false);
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
      detail::deliverTouch(*this, impl_->heldFinger, t);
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
        detail::deliverTouch(*this, impl_->heldFinger, in.touch);
        break;
      case Impl::Input::Kind::System:
        systemEvents.dispatch(SystemEvent{in.system});
        break;
    }
  }
}

void Runtime::step() {
  deliverStartOnce(systemEvents, started_);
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
  for (const auto& [f, path] : options_.screenshots) {
    if (f != frame_) continue;
    std::string error;
    if (!screenshot(path, &error))
      throw FatalError("cannot save the screenshot " + detail::inQuotes(path) + ": " + error);
  }
  for (const auto& [f, path] : options_.dumps) {
    if (f != frame_) continue;
    std::string error;
    if (!detail::writeWholeFile(path, dumpState().dump(2) + "\n", &error))
      throw FatalError("cannot write the dump " + detail::inQuotes(path) + ": " + error);
  }
  if (impl_->window) {
    impl_->window->draw(*impl_->stage, metrics_);  // shown by the windowed loop, at the frame's time
  }
  // An exit asked for during the frame (or before it): the listeners hear of it before the program ends.
  if (impl_->system->exitRequested()) deliverExitOnce(systemEvents, impl_->exitDelivered);
}

void Runtime::steps(int n) {
  for (int i = 0; i < n; ++i) step();
}

int Runtime::run() {
  try {
    if (!options_.headless) {
      detail::WindowRequest request;
      request.width = std::max(options_.screenWidth, options_.screenHeight);
      request.height = std::min(options_.screenWidth, options_.screenHeight);
      request.fullscreen = options_.fullscreen;
      request.title = "Tumbra";
      request.iconPath = (std::filesystem::path(impl_->assetDir) / "images" / "icon@4x.png").string();
      request.fps = metrics_.fps;
      std::string error;
      impl_->window = detail::Renderer::createWindow(request, &error);
      if (!impl_->window) {
        std::cerr << detail::printable(error) << std::endl;
        return 1;
      }
    }
    deliverStartOnce(systemEvents, started_);
    if (impl_->window) {
      detail::WindowState window;
      const auto frameLength = std::chrono::duration_cast<detail::LoopClock::duration>(
          std::chrono::duration<double>(1.0 / metrics_.fps));
      detail::LoopTime& time = detail::realTime();
      detail::FramePacer pacer(frameLength, impl_->window->presentsWithDisplay(), time.now());
      while (options_.frames < 0 || frame_ < options_.frames)
        if (!detail::windowTurn(*this, *impl_->window, window, pacer, time)) break;
    } else {
      while (options_.frames < 0 || frame_ < options_.frames) {
        step();
        if (system().exitRequested()) break;
      }
    }
    deliverExitOnce(systemEvents, impl_->exitDelivered);
    // A file asked for and never written is a failed run, not a warning.
    int code = 0;
    for (const auto* requests : {&options_.screenshots, &options_.dumps})
      for (const auto& [f, path] : *requests)
        if (f > frame_) {
          std::cerr << detail::printable(detail::inQuotes(path))
                    << " was not written: the run ended at frame " << frame_ << ", before frame " << f
                    << std::endl;
          code = 1;
        }
    return code;
  } catch (const FatalError& e) {
    std::cerr << detail::printable(e.what()) << std::endl;
    return 1;
  }
}

bool Runtime::screenshot(const std::string& path, std::string* error) {
  if (!impl_->offscreen) {
    const int w = std::max(options_.screenWidth, options_.screenHeight);
    const int h = std::min(options_.screenWidth, options_.screenHeight);
    impl_->offscreen = detail::Renderer::createSoftware(w, h);
    if (!impl_->offscreen) {
      if (error) *error = std::string("cannot make the image: ") + SDL_GetError();
      return false;
    }
  }
  impl_->offscreen->draw(*impl_->stage, metrics_);
  return impl_->offscreen->savePng(path, error);
}

nlohmann::json Runtime::dumpState() const {
  nlohmann::json objects = nlohmann::json::array();
  const SceneManager& scenes = *impl_->scenes;
  if (Scene* s = scenes.currentScene()) detail::dumpTree(*s->view(), -1, objects);
  for (const auto& o : impl_->stage->children())
    if (o != scenes.layer()) detail::dumpTree(*o, -1, objects);
  return nlohmann::json{
      {"frame", frame_}, {"scene", scenes.currentSceneName()}, {"objects", std::move(objects)}};
}

EngineCounts Runtime::counts() const {
  return EngineCounts{liveDisplayObjectCount(), liveBodyCount(), impl_->timers.count(), impl_->tweens.count(),
                      liveListenerCount()};
}

namespace detail {

void presented(Runtime& runtime, LoopClock::time_point shown) {
  if (const auto& hook = Runtime::Impl::of(runtime).onPresent) hook(shown);
}

}  // namespace detail

namespace testing {

void onPresent(Runtime& runtime, std::function<void(std::chrono::steady_clock::time_point)> fn) {
  Runtime::Impl::of(runtime).onPresent = std::move(fn);
}

}  // namespace testing

}  // namespace engine
