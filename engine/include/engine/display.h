#pragma once
// The display list: groups, images, rectangles, texts and sprites, drawn in insertion order.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/listeners.h"

namespace engine {

class DisplayObject;
class Group;
class Body;
class PhysicsWorld;
using ObjectPtr = std::shared_ptr<DisplayObject>;
using GroupPtr = std::shared_ptr<Group>;

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
};

/// An axis-aligned box in content coordinates (y grows downward).
struct Bounds {
  float xMin = 0, yMin = 0, xMax = 0, yMax = 0;
};

/// Touch phases, hit-tested one by one: each goes to the topmost touchable object under the finger at that moment.
enum class TouchPhase { Began, Moved, Ended, Cancelled };
const char* toString(TouchPhase phase);  // "began", "moved", "ended", "cancelled"

struct TouchEvent {
  TouchPhase phase = TouchPhase::Began;
  int id = 0;            ///< the finger
  float x = 0, y = 0;    ///< content coordinates
  DisplayObject* target = nullptr;  ///< the object whose handler is called; valid during the call only
};

enum class ContactPhase { Began, Ended };

/// A contact of two bodies, handed out after the physics step. `self` is the object whose listener runs.
struct CollisionEvent {
  ContactPhase phase = ContactPhase::Began;
  ObjectPtr self;
  ObjectPtr other;
};

/// The contact about to be resolved, inside the physics step. A handler may disable it for this step only; it
/// must not add or remove bodies here.
class Contact {
 public:
  virtual ~Contact() = default;
  virtual void setEnabled(bool enabled) = 0;
  virtual bool isEnabled() const = 0;
};

struct PreCollisionEvent {
  DisplayObject* self = nullptr;
  DisplayObject* other = nullptr;
  Contact* contact = nullptr;
};

/// Sprite events: "began" (a sequence starts playing), "next" (a new frame), "loop", "ended" (a sequence with a
/// loop count has played its last frame).
struct SpriteEvent {
  std::string phase;
  ObjectPtr target;
};

/// The game's own fields on an object (its tags). The engine only keeps and dumps them.
class GameData {
 public:
  virtual ~GameData() = default;
  /// What `--dump` shows under "game".
  virtual nlohmann::json dump() const = 0;
};

/// Live display objects across the process, for leak checks.
std::size_t liveDisplayObjectCount();

/// A node of the display list. Objects are shared: a group owns its children, and the game may keep more
/// references; `removeSelf` takes an object (and everything in it) off the display for good.
///
/// Position (`x`, `y`) is the anchor point in the parent's coordinates. Setting `x`, `y` or `rotation` on an object
/// with a body moves the body before the next physics step; after each step the object takes its body's position
/// and rotation.
class DisplayObject : public std::enable_shared_from_this<DisplayObject> {
 public:
  enum class Type { Group, Image, Rect, Text, Sprite };

  virtual ~DisplayObject();
  DisplayObject(const DisplayObject&) = delete;
  DisplayObject& operator=(const DisplayObject&) = delete;

  Type type() const { return type_; }

  float x = 0, y = 0;
  float xScale = 1, yScale = 1;
  float rotation = 0;  ///< degrees, clockwise on screen
  float alpha = 1;
  bool isVisible = true;
  /// Receives touches even while invisible.
  bool isHitTestable = false;
  /// 0 = left/top edge, 0.5 = centre, 1 = right/bottom edge. Ignored by groups unless `anchorChildren`.
  float anchorX = 0.5f, anchorY = 0.5f;
  /// Unscaled size. Images and sprites start with their image's or frame's size; setting them stretches.
  float width = 0, height = 0;

  /// The parent group, or null for an object that has been removed (or the stage itself).
  Group* parent() const { return parent_; }
  /// True once the object has been removed from the display; it never comes back.
  bool removed() const { return removed_; }
  /// Takes the object and all it holds off the display: bodies are destroyed (after the running physics step),
  /// tweens on them end, their listeners are cleared. Removing a removed object does nothing.
  void removeSelf();
  /// Moves the object to the top of its group's draw order.
  void toFront();

  /// The object's displayed box in content coordinates (scale, rotation and every parent's offset applied).
  Bounds contentBounds() const;
  /// Whether the object and all its parents are visible.
  bool isEffectivelyVisible() const;

  /// The physics body, or null. Owned by its world; gone when the object is removed or the world stops.
  Body* body() const { return body_; }

  Listeners<TouchEvent> touch;
  Listeners<CollisionEvent> collision;
  Listeners<PreCollisionEvent> preCollision;

  /// The game's tags and fields; null for objects that carry none.
  std::unique_ptr<GameData> game;

 protected:
  explicit DisplayObject(Type type);
  virtual void onRemoved() {}

 private:
  friend class Group;
  friend class PhysicsWorld;
  friend class PhysicsWorldImpl;
  Type type_;
  Group* parent_ = nullptr;
  bool removed_ = false;
  Body* body_ = nullptr;
};

/// A group draws its children in insertion order, later ones on top. Its position, scale, rotation and alpha apply
/// to all its children.
class Group : public DisplayObject {
 public:
  Group();
  ~Group() override;

  /// Appends `child` on top; a child already in this or another group is moved here, to the top.
  void insert(const ObjectPtr& child);
  /// Inserts at `index` (0 = bottom).
  void insert(std::size_t index, const ObjectPtr& child);
  std::size_t numChildren() const { return children_.size(); }
  const ObjectPtr& child(std::size_t i) const { return children_[i]; }
  const std::vector<ObjectPtr>& children() const { return children_; }
  /// Takes `child` out of the group without removing it from the display for good.
  void detach(DisplayObject* child);

  /// When true, the group is placed by the bounding box of its contents: its anchor points into that box.
  bool anchorChildren = false;

 protected:
  void onRemoved() override;

 private:
  std::vector<ObjectPtr> children_;
};

class Image : public DisplayObject {
 public:
  /// `path` is relative to the asset folder, e.g. "images/block.png".
  explicit Image(std::string path);
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

class Rect : public DisplayObject {
 public:
  Rect(float width, float height);
  Color fill{1, 1, 1, 1};
  void setFillColor(float r, float g, float b, float a = 1) { fill = Color{r, g, b, a}; }
};

class Text : public DisplayObject {
 public:
  /// `font` is a font name mapped to a file by the asset folder's fonts table; `size` in content units.
  Text(std::string text, std::string font, float size);
  const std::string& text() const { return text_; }
  /// Changes the text; width and height follow.
  void setText(std::string text);
  const std::string& font() const { return font_; }
  float fontSize() const { return size_; }
  Color fill{1, 1, 1, 1};
  void setFillColor(float r, float g, float b, float a = 1) { fill = Color{r, g, b, a}; }

 private:
  void measure();
  std::string text_, font_;
  float size_;
};

/// A sheet of equal frames, laid out left to right, top to bottom.
struct FrameGrid {
  int width = 0, height = 0, numFrames = 0;
};

class ImageSheet {
 public:
  ImageSheet(std::string path, FrameGrid grid);
  const std::string& path() const { return path_; }
  const FrameGrid& grid() const { return grid_; }

 private:
  std::string path_;
  FrameGrid grid_;
};
using SheetPtr = std::shared_ptr<ImageSheet>;

/// A named run of frames: `count` frames from `start` (1-based) in `time` ms; `loopCount` 0 repeats without end.
struct SequenceData {
  std::string name;
  int start = 1;
  int count = 1;
  int time = 0;
  int loopCount = 0;
};

/// An animated image on a sheet, timed by the game clock.
class Sprite : public DisplayObject {
 public:
  Sprite(SheetPtr sheet, std::vector<SequenceData> sequences);
  ~Sprite() override;

  /// Plays the current sequence from where it stands.
  void play();
  /// Holds the current frame.
  void pause();
  /// Switches to the named sequence at its first frame, paused; unknown names are ignored.
  void setSequence(const std::string& name);
  const std::string& sequence() const;
  /// The frame of the sheet shown now, 1-based.
  int frame() const;
  bool isPlaying() const { return playing_; }
  const SheetPtr& sheet() const { return sheet_; }

  /// Advances the animation to game time `nowMs`; called by the runtime once per frame.
  void advance(double nowMs);

  Listeners<SpriteEvent> spriteEvents;

 private:
  SheetPtr sheet_;
  std::vector<SequenceData> sequences_;
  std::size_t current_ = 0;
  bool playing_ = false;
  int frameInSequence_ = 0;  // 0-based
  int loopsDone_ = 0;
  double startedAt_ = -1;    // game time of frame 0 of the running loop
  double pausedElapsed_ = 0;
};

// Factories. A null parent puts the object on the top level, above every scene's view, also during a move.
std::shared_ptr<Group> newGroup(const GroupPtr& parent);
std::shared_ptr<Image> newImage(const GroupPtr& parent, const std::string& path, float x = 0, float y = 0);
std::shared_ptr<Rect> newRect(const GroupPtr& parent, float x, float y, float width, float height);
std::shared_ptr<Text> newText(const GroupPtr& parent, const std::string& text, float x, float y,
                              const std::string& font, float size);
std::shared_ptr<Sprite> newSprite(const GroupPtr& parent, const SheetPtr& sheet,
                                  std::vector<SequenceData> sequences);
SheetPtr newImageSheet(const std::string& path, FrameGrid grid);

}  // namespace engine
