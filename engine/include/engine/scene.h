#pragma once
// Named scenes and the moves between them.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/display.h"
#include "engine/listeners.h"

namespace engine {

class PhysicsWorld;

/// Show and hide arrive twice: `Will` before the move's transition, `Did` after it.
enum class Phase { Will, Did };

/// A screen or level. The scene manager makes its view before `create` and removes the view (with everything
/// in it) after `destroy`; with it go the listeners registered through the scene's `listenerOwner`, wherever
/// they were registered.
class Scene {
 public:
  Scene();
  virtual ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  /// Called once per creation, inside the move to the scene, before its show events.
  virtual void create() {}
  virtual void show(Phase) {}
  virtual void hide(Phase) {}
  /// Called when the scene is removed, before its view goes.
  virtual void destroy() {}

  const GroupPtr& view() const { return view_; }
  const std::string& name() const { return name_; }
  /// The scene's own physics world: never touches another scene's bodies.
  PhysicsWorld& physics();
  /// Registrations made for the scene (`Listeners::add` with an owner). Shared, so that state which may
  /// outlive the scene can hold it: once the scene is removed, nothing more registers through it.
  const std::shared_ptr<ListenerOwner>& listenerOwner() const { return listeners_; }

 private:
  friend class SceneManager;
  GroupPtr view_;
  std::string name_;
  std::unique_ptr<PhysicsWorld> physics_;
  std::shared_ptr<ListenerOwner> listeners_;
};

enum class Effect { None, Fade, CrossFade };

/// Moves between named scenes.
///
/// `gotoScene(name, effect, ms)`: when the scene is not built, its factory makes it and `create` runs before
/// the call returns; then, still inside the call, the old scene gets hide(Will) and the new one show(Will).
/// The transition runs for `ms` of game time (a cross-fade fades the old view out while the new one fades in;
/// a plain fade fades the old one out in the first half and the new one in during the second); when it ends
/// the old scene gets hide(Did), its view is made invisible, and the new one gets show(Did). Moving to the
/// current scene does nothing. A move asked for during another move first completes the running one at once
/// (its Did events are delivered), then starts: no move is lost and no two scenes stay half shown. Touches
/// are not delivered while a move is under way.
class SceneManager {
 public:
  using Factory = std::function<std::unique_ptr<Scene>()>;

  SceneManager();
  ~SceneManager();

  void registerScene(const std::string& name, Factory factory);
  bool isRegistered(const std::string& name) const;
  void gotoScene(const std::string& name, Effect effect = Effect::None, int ms = 0);
  /// Destroys a built scene; the next move to it builds it afresh. Unknown or unbuilt names do nothing.
  void removeScene(const std::string& name);
  /// The scene being shown (the target of the running move), or "" before the first move.
  const std::string& currentSceneName() const { return current_; }
  Scene* currentScene() const;
  /// The built scene of that name, or null.
  Scene* getScene(const std::string& name) const;
  bool isMoving() const { return moving_; }

  /// Advances a running move to game time `nowMs`; called by the runtime once per frame.
  void update(double nowMs);
  /// Every built scene, for the runtime's physics stepping and drawing.
  const std::map<std::string, std::unique_ptr<Scene>>& scenes() const { return built_; }
  /// Draw order of the scene views (bottom first) is kept in this group.
  const GroupPtr& layer() const { return layer_; }

 private:
  void finishMove();
  std::map<std::string, Factory> factories_;
  std::map<std::string, std::unique_ptr<Scene>> built_;
  // Removed scenes live on until the next update: a scene may remove itself from its own handler.
  std::vector<std::unique_ptr<Scene>> retired_;
  GroupPtr layer_;
  std::string current_, previous_;
  bool moving_ = false;
  Effect effect_ = Effect::None;
  double moveStart_ = 0;
  int moveMs_ = 0;
};

}  // namespace engine
