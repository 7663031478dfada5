#pragma once
// Rigid bodies on display objects, one world per scene, on Box2D.
#include <memory>
#include <optional>
#include <utility>

#include <nlohmann/json_fwd.hpp>

#include "engine/display.h"

namespace engine {

/// Content units per metre: the one conversion between the game's units and the physics world's.
inline constexpr float kUnitsPerMetre = 30.0f;
/// Gravity, metres per second squared, downward. The game never sets it.
inline constexpr float kGravity = 9.8f;

enum class BodyType { Static, Dynamic, Kinematic };

/// A box in content units: half sizes, the centre's offset from the object's position (its anchor point), angle in
/// degrees.
struct BoxShape {
  float halfWidth = 0, halfHeight = 0, x = 0, y = 0, angle = 0;
};

struct BodyDef {
  BodyType type = BodyType::Static;
  /// Without a box the body is the object's own rectangle at its size (and anchor) at the moment it is added.
  std::optional<BoxShape> box;
  float density = 1.0f;
  float friction = 0.3f;
  float bounce = 0.0f;  ///< restitution
  bool isSensor = false;
  float gravityScale = 1.0f;
  bool isFixedRotation = false;
};

/// A body on a display object. Owned by its world; the object's `body()` is null once it is gone.
class Body {
 public:
  virtual ~Body() = default;
  virtual BodyType type() const = 0;
  /// Content units per second; a static body given a velocity stays where it is.
  virtual void setLinearVelocity(float vx, float vy) = 0;
  virtual std::pair<float, float> linearVelocity() const = 0;
  virtual void setGravityScale(float scale) = 0;
  virtual float gravityScale() const = 0;
  /// Can be set at any time.
  virtual void setFixedRotation(bool fixed) = 0;
  virtual bool isFixedRotation() const = 0;
  virtual void setSensor(bool sensor) = 0;
  virtual bool isSensor() const = 0;
  /// For a body whose position the game sets on every frame (a tween): before each step the body is put where
  /// the object is, at rest, and the step's own motion is not written back to the object, so no speed builds
  /// up between two settings. Its contacts are still reported.
  virtual void setFollowsObject(bool follows) = 0;
  virtual bool followsObject() const = 0;
  virtual float density() const = 0;
  virtual float friction() const = 0;
  virtual float bounce() const = 0;
  /// The box as added, content units.
  virtual BoxShape box() const = 0;
  /// "body" entry of the state dump: type, width, height, sensor, density, friction, bounce, gravity scale.
  virtual nlohmann::json dump() const = 0;
};

/// Live bodies across every world, for leak checks.
std::size_t liveBodyCount();

/// A scene's physics world: 30 content units per metre, gravity 9.8 m/s² down, one step per frame with 8 velocity
/// and 3 position iterations.
///
/// `start` makes it run (creating it if needed), `pause` holds every body where it is, `stop` ends the world with
/// every body in it; starting again begins an empty world.
///
/// Contacts: the pre-contact listeners of both objects (`preCollision`) run inside the step and may disable the
/// contact for that step. Begins and ends (`collision`) are collected during the step and handed to the listeners
/// of both objects after it, in the order the world reported them; sensors and disabled contacts report too. An
/// object removed from a contact event leaves the display at once; its body is destroyed after the step's events
/// and no later event of that step names it. Ends caused by destroying a body are not reported.
class PhysicsWorld {
 public:
  PhysicsWorld();
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  void start();
  void pause();
  void stop();
  bool isRunning() const;  ///< started and not paused
  bool exists() const;     ///< started and not stopped

  /// Adds a body to `object`. Refused (false, one console line) when the object already has a body, when it has
  /// been removed, or when the world does not exist.
  bool addBody(const ObjectPtr& object, const BodyDef& def);
  /// Destroys the object's body (after the running step, if called during one).
  void removeBody(DisplayObject& object);
  std::size_t bodyCount() const;

  /// One step of `dt` seconds, then the contact events. Does nothing unless running.
  void step(float dt);

  class Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
