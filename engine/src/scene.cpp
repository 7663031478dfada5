// Named scenes and the moves between them, timed by the game clock.
#include "engine/scene.h"

#include <algorithm>
#include <cstdio>

#include "console_line.h"
#include "engine/physics.h"
#include "engine/runtime.h"

namespace engine {

namespace {

constexpr double kTimeSlackMs = 1e-6;

double gameNow() {
  return Runtime::exists() ? Runtime::current().timeMs() : 0.0;
}

constexpr const char* kConsoleSource = "scene";

// The views' opacities at progress `t` (0..1) of a move.
void applyAlphas(Effect effect, double t, const GroupPtr* oldView, const GroupPtr& newView) {
  const float f = static_cast<float>(std::clamp(t, 0.0, 1.0));
  float oldAlpha = 1, newAlpha = 1;
  switch (effect) {
    case Effect::CrossFade:
      oldAlpha = 1 - f;
      newAlpha = f;
      break;
    case Effect::Fade:
      // Out in the first half, in during the second.
      oldAlpha = f < 0.5f ? 1 - 2 * f : 0;
      newAlpha = f < 0.5f ? 0 : 2 * f - 1;
      break;
    case Effect::None:
      break;
  }
  if (oldView) (*oldView)->alpha = oldAlpha;
  newView->alpha = newAlpha;
}

}  // namespace

Scene::Scene() : view_(std::make_shared<Group>()), listeners_(std::make_shared<ListenerOwner>()) {}

Scene::~Scene() {
  listeners_->release();
  if (view_) view_->removeSelf();
  physics_.reset();
}

PhysicsWorld& Scene::physics() {
  if (!physics_) physics_ = std::make_unique<PhysicsWorld>();
  return *physics_;
}

SceneManager::SceneManager() : layer_(std::make_shared<Group>()) {}

SceneManager::~SceneManager() {
  // The views go first, while every world still exists to take their bodies.
  for (auto& [name, scene] : built_) scene->view_->removeSelf();
  built_.clear();
  retired_.clear();
}

void SceneManager::registerScene(const std::string& name, Factory factory) {
  factories_[name] = std::move(factory);
}

bool SceneManager::isRegistered(const std::string& name) const {
  return factories_.count(name) > 0;
}

Scene* SceneManager::currentScene() const {
  return getScene(current_);
}

Scene* SceneManager::getScene(const std::string& name) const {
  auto it = built_.find(name);
  return it == built_.end() ? nullptr : it->second.get();
}

void SceneManager::gotoScene(const std::string& name, Effect effect, int ms) {
  if (name == current_) return;
  if (!isRegistered(name) && !getScene(name)) {
    consoleLine(kConsoleSource, "no scene named '" + name + "'");
    return;
  }
  // A move during a move: the running one ends now, with its Did events. Those may start yet another.
  while (moving_) finishMove();
  if (name == current_) return;

  Scene* next = getScene(name);
  if (!next) {
    std::unique_ptr<Scene> made = factories_[name]();
    if (!made) {
      consoleLine(kConsoleSource, "the factory of '" + name + "' made no scene");
      return;
    }
    next = made.get();
    next->name_ = name;
    next->view_->isVisible = false;
    layer_->insert(next->view_);
    built_[name] = std::move(made);
    next->create();
    // create may have removed the scene again, or made a move of its own: that one ends first too.
    while (moving_) finishMove();
    next = getScene(name);
    if (!next || name == current_) return;
  }

  previous_ = current_;
  current_ = name;
  moving_ = true;
  effect_ = effect;
  moveMs_ = std::max(0, ms);
  moveStart_ = gameNow();
  Scene* old = getScene(previous_);
  next->view_->toFront();
  next->view_->isVisible = true;
  old ? applyAlphas(effect_, 0, &old->view_, next->view_) : applyAlphas(effect_, 0, nullptr, next->view_);

  if (old) old->hide(Phase::Will);
  if (Scene* s = getScene(name); s && current_ == name) s->show(Phase::Will);
}

void SceneManager::finishMove() {
  if (!moving_) return;
  moving_ = false;
  const std::string oldName = previous_, newName = current_;
  Scene* old = getScene(oldName);
  Scene* next = getScene(newName);
  if (old) {
    old->view_->isVisible = false;
    old->view_->alpha = 1;
  }
  if (next) {
    next->view_->isVisible = true;
    next->view_->alpha = 1;
  }
  if (old) old->hide(Phase::Did);
  if (Scene* s = getScene(newName)) s->show(Phase::Did);
}

void SceneManager::removeScene(const std::string& name) {
  if (!getScene(name)) return;
  // A half-shown scene cannot go: its move ends first.
  if (moving_ && (name == current_ || name == previous_)) finishMove();
  auto it = built_.find(name);
  if (it == built_.end()) return;
  std::unique_ptr<Scene> scene = std::move(it->second);
  built_.erase(it);
  if (name == current_) current_.clear();
  if (name == previous_) previous_.clear();
  scene->destroy();
  // What the scene registered goes with it, also where its hide never ran.
  scene->listeners_->release();
  if (scene->physics_) scene->physics_->stop();
  scene->view_->removeSelf();
  retired_.push_back(std::move(scene));
}

void SceneManager::update(double nowMs) {
  if (!retired_.empty()) {
    // Out of the member first: a scene's destructor may reach the manager.
    std::vector<std::unique_ptr<Scene>> dead = std::move(retired_);
    retired_.clear();
    dead.clear();
  }
  if (!moving_) return;
  // The slack absorbs rounding in frame times: a move of a whole number of frames ends on its last frame.
  const double elapsed = nowMs - moveStart_ + kTimeSlackMs;
  const double t = moveMs_ > 0 ? elapsed / moveMs_ : 1.0;
  if (elapsed >= moveMs_) {
    finishMove();
    return;
  }
  Scene* old = getScene(previous_);
  Scene* next = getScene(current_);
  if (!next) return;
  old ? applyAlphas(effect_, t, &old->view_, next->view_) : applyAlphas(effect_, t, nullptr, next->view_);
}

}  // namespace engine
