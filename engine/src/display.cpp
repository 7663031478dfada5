// The display list: object lifetimes, groups, geometry, and sprites on the game clock.
#include "engine/display.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "assets.h"
#include "display_internal.h"
#include "engine/runtime.h"
#include "engine/tween.h"
#include "physics/physics_hooks.h"

namespace engine {

namespace {

// Raised by the base constructor and lowered by the destructor, so an object that was removed but
// is still referenced counts too.
std::size_t gLiveObjects = 0;
// Every live sprite in creation order, so that animations advance in a fixed order.
std::vector<Sprite*> gSprites;

constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;

// Without a Runtime the clock reads 0.
double gameNow() {
  return Runtime::exists() ? Runtime::current().timeMs() : 0.0;
}

// Inverted infinities make the first grown point replace both corners: min(inf, 5) and max(-inf,
// 5) are both 5.
Bounds emptyBounds() {
  constexpr float inf = std::numeric_limits<float>::infinity();
  return Bounds{inf, inf, -inf, -inf};
}
// The comparison is strict, so a box of zero width, such as a single point, is not empty. Testing
// x is enough because grow() sets both axes together.
bool isEmpty(const Bounds& b) {
  return b.xMin > b.xMax;
}
void grow(Bounds& b, float x, float y) {
  b.xMin = std::min(b.xMin, x);
  b.yMin = std::min(b.yMin, y);
  b.xMax = std::max(b.xMax, x);
  b.yMax = std::max(b.yMax, y);
}
void grow(Bounds& b, const Bounds& o) {
  // The corners of an empty box are infinities; growing by them would stretch b over the whole
  // plane.
  if (isEmpty(o)) return;
  grow(b, o.xMin, o.yMin);
  grow(b, o.xMax, o.yMax);
}

// All four corners are mapped, since under rotation any of them can become an extreme. A 10 by 2
// box at the origin turned by 90 degrees spans x -2..0 and y 0..10.
void addBox(Bounds& out, const detail::Affine& m, const Bounds& box) {
  const float xs[2] = {box.xMin, box.xMax};
  const float ys[2] = {box.yMin, box.yMax};
  for (float bx : xs)
    for (float by : ys) {
      float px, py;
      m.apply(bx, by, &px, &py);
      grow(out, px, py);
    }
}

// The object's box under `toTarget`, the map from its parent's coordinates; empty for an empty group.
Bounds boundsUnder(const DisplayObject& object, const detail::Affine& toTarget) {
  Bounds out = emptyBounds();
  // The right factor acts first: own coordinates to the parent's, then on to the target.
  const detail::Affine m = toTarget * detail::localTransform(object);
  if (object.type() == DisplayObject::Type::Group) {
    // m maps this group's coordinates to the target, which is what each child needs as the map
    // from its parent.
    for (const auto& child : static_cast<const Group&>(object).children()) grow(out, boundsUnder(*child, m));
  } else {
    addBox(out, m, detail::localBox(object));
  }
  return out;
}

}  // namespace

const char* toString(TouchPhase phase) {
  switch (phase) {
    case TouchPhase::Began:
      return "began";
    case TouchPhase::Moved:
      return "moved";
    case TouchPhase::Ended:
      return "ended";
    case TouchPhase::Cancelled:
      return "cancelled";
  }
  // Reached only by a value outside the enumerators.
  return "began";
}

std::size_t liveDisplayObjectCount() {
  return gLiveObjects;
}

// ---- geometry

namespace detail {

// The product applies m first, then this. Moving by 10 times scaling by 2 sends x = 3 to 16; the
// other order sends it to 26.
Affine Affine::operator*(const Affine& m) const {
  Affine r;
  r.a = a * m.a + c * m.b;
  r.b = b * m.a + d * m.b;
  r.c = a * m.c + c * m.d;
  r.d = b * m.c + d * m.d;
  r.tx = a * m.tx + c * m.ty + tx;
  r.ty = b * m.tx + d * m.ty + ty;
  return r;
}

// `out` must be another object than this one, because its fields are written while a, b, c and d
// are still being read. On failure it is left untouched.
bool Affine::invert(Affine* out) const {
  const float det = a * d - b * c;
  // Written as a negated comparison so that a NaN determinant is refused as well as one near zero,
  // such as that of an object with a scale of 0.
  if (!(std::fabs(det) > 1e-12f)) return false;
  const float inv = 1.0f / det;
  out->a = d * inv;
  out->b = -b * inv;
  out->c = -c * inv;
  out->d = a * inv;
  // Uses the inverse's fields set just above. For scale 2 and tx 10, a becomes 0.5 and tx -5, so
  // 16 maps back to 3.
  out->tx = -(out->a * tx + out->c * ty);
  out->ty = -(out->b * tx + out->d * ty);
  return true;
}

Affine localTransform(const DisplayObject& o) {
  const float r = o.rotation * kDegToRad;
  const float cs = r == 0 ? 1.0f : std::cos(r);
  const float sn = r == 0 ? 0.0f : std::sin(r);
  Affine m;
  // Scale comes before rotation: the columns are the rotated axes, each stretched by its own
  // scale.
  m.a = cs * o.xScale;
  m.b = sn * o.xScale;
  m.c = -sn * o.yScale;
  m.d = cs * o.yScale;
  m.tx = o.x;
  m.ty = o.y;
  if (o.type() == DisplayObject::Type::Group) {
    const auto& g = static_cast<const Group&>(o);
    if (g.anchorChildren && g.numChildren() > 0) {
      // Placed by its contents: the anchor point of the contents' box lands on the group's position.
      Bounds box = emptyBounds();
      // The identity keeps the box in the group's own coordinates, before its scale and rotation.
      // This makes localTransform and boundsUnder call each other, one level down the tree each
      // time.
      for (const auto& child : g.children()) grow(box, boundsUnder(*child, Affine{}));
      // Children that are all empty groups leave no box, and arithmetic on its infinities would
      // put NaN into the transform.
      if (!isEmpty(box)) {
        const float ox = box.xMin + o.anchorX * (box.xMax - box.xMin);
        const float oy = box.yMin + o.anchorY * (box.yMax - box.yMin);
        // Subtracts the scaled and rotated anchor point, so that m maps (ox, oy) to (o.x, o.y).
        // With contents 0..100 wide, anchorX 0.5, xScale 2 and x 50, tx becomes 50 - 100 = -50;
        // the contents span -50..150, centred on 50.
        m.tx -= m.a * ox + m.c * oy;
        m.ty -= m.b * ox + m.d * oy;
      }
    }
  }
  return m;
}

Affine worldTransform(const DisplayObject& o) {
  const Affine local = localTransform(o);
  return o.parent() ? worldTransform(*o.parent()) * local : local;
}

// The anchor is the origin of the object's own coordinates: width 100 with anchorX 0.25 gives
// -25..75.
Bounds localBox(const DisplayObject& o) {
  return Bounds{-o.anchorX * o.width, -o.anchorY * o.height, (1 - o.anchorX) * o.width,
                (1 - o.anchorY) * o.height};
}

bool containsPoint(const DisplayObject& o, float x, float y) {
  if (o.type() == DisplayObject::Type::Group) {
    // A group is tested against its upright bounding box, so gaps between children count as hits.
    // Other objects are tested in their own coordinates, which follows their rotation exactly.
    const Bounds b = o.contentBounds();
    // contentBounds() gives a childless group a single point, which could otherwise be hit.
    if (static_cast<const Group&>(o).numChildren() == 0) return false;
    return x >= b.xMin && x <= b.xMax && y >= b.yMin && y <= b.yMax;
  }
  Affine inv;
  // An object scaled to nothing has no inverse and contains no point.
  if (!worldTransform(o).invert(&inv)) return false;
  float lx, ly;
  inv.apply(x, y, &lx, &ly);
  const Bounds box = localBox(o);
  return lx >= box.xMin && lx <= box.xMax && ly >= box.yMin && ly <= box.yMax;
}

void advanceSprites(double nowMs) {
  // A snapshot: handlers may make and remove sprites while we walk. Its storage is kept from frame to frame.
  static std::vector<std::shared_ptr<DisplayObject>> spare;
  std::vector<std::shared_ptr<DisplayObject>> snapshot;
  // The static vector is left empty during the walk, so a nested call from a handler would fill
  // its own list and not disturb this one.
  snapshot.swap(spare);
  for (Sprite* s : gSprites) {
    if (s->removed() || !s->isPlaying()) continue;
    // The strong reference keeps a sprite alive to the end of the walk even if a handler drops it.
    // A sprite that no shared_ptr owns is skipped.
    if (auto p = s->weak_from_this().lock()) snapshot.push_back(std::move(p));
  }
  // advance() checks again, so a sprite paused or removed by an earlier handler does not move.
  // Sprites created during the walk wait for the next call.
  for (auto& p : snapshot) static_cast<Sprite&>(*p).advance(nowMs);
  // Releasing the references can destroy sprites, which edits gSprites; that is fine only because
  // the loop over it has ended.
  snapshot.clear();
  snapshot.swap(spare);
}

std::size_t liveSpriteCount() {
  return gSprites.size();
}

}  // namespace detail

// ---- DisplayObject

DisplayObject::DisplayObject(Type type) : type_(type) {
  ++gLiveObjects;
}

DisplayObject::~DisplayObject() {
  // An object dropped without removeSelf must not leave its body behind in the world.
  if (body_) detail::destroyBodyOf(*this);
  --gLiveObjects;
}

void DisplayObject::removeSelf() {
  if (removed_) return;
  const ObjectPtr keep = weak_from_this().lock();  // the parent may hold the last reference
  // Set before the clean-up, so a nested removeSelf() returns at once and nothing can be inserted
  // into a group being removed.
  removed_ = true;
  touch.clear();
  collision.clear();
  preCollision.clear();
  if (type_ == Type::Sprite) {
    auto* sprite = static_cast<Sprite*>(this);
    sprite->spriteEvents.clear();
    sprite->pause();
  }
  if (body_) detail::destroyBodyOf(*this);
  // Tweens aimed at this object must not outlive its place in the scene.
  if (Runtime::exists()) Runtime::current().tweens().cancelAll(this);
  onRemoved();
  // Comes last: the parent may drop its reference here, and `keep` holds the object until the
  // function returns.
  if (parent_) parent_->detach(this);
}

void DisplayObject::toFront() {
  if (!parent_) return;
  // The object must be owned by a shared_ptr, or this throws. insert() takes it out of the list
  // and appends it at the end.
  const ObjectPtr self = shared_from_this();
  parent_->insert(self);
}

Bounds DisplayObject::contentBounds() const {
  // The parent's transform, not the object's own: boundsUnder adds the local one itself.
  const detail::Affine toContent = parent_ ? detail::worldTransform(*parent_) : detail::Affine{};
  Bounds b = boundsUnder(*this, toContent);
  if (isEmpty(b)) {
    // An empty group: a point at its position.
    float px, py;
    toContent.apply(x, y, &px, &py);
    b = Bounds{px, py, px, py};
  }
  return b;
}

bool DisplayObject::isEffectivelyVisible() const {
  for (const DisplayObject* o = this; o; o = o->parent_)
    if (!o->isVisible) return false;
  return true;
}

// ---- Group

Group::Group() : DisplayObject(Type::Group) {}

Group::~Group() {
  // Children referenced elsewhere outlive the group, and their raw parent pointer would dangle.
  for (auto& child : children_) child->parent_ = nullptr;
}

void Group::insert(const ObjectPtr& child) {
  insert(children_.size(), child);
}

void Group::insert(std::size_t index, const ObjectPtr& childRef) {
  if (!childRef) return;
  const ObjectPtr child = childRef;  // the reference may point into the old parent's list
  if (child->removed()) return;      // removed objects never come back
  // Starts at this group itself, so inserting a group into itself is caught along with longer
  // cycles, which would make the recursive walks endless.
  for (const DisplayObject* p = this; p; p = p->parent()) {
    if (p == child.get()) return;  // a group cannot hold itself or an ancestor
  }
  if (removed()) {
    child->removeSelf();  // it could never be shown
    return;
  }
  if (child->parent_) child->parent_->detach(child.get());
  // Clamped after the detach, because moving within the same group has just shortened the list. In
  // [A, B, C], insert(3, A) leaves [B, C], clamps 3 to 2 and gives [B, C, A]; index 1 gives [B, A,
  // C].
  index = std::min(index, children_.size());
  children_.insert(children_.begin() + static_cast<std::ptrdiff_t>(index), child);
  child->parent_ = this;
}

void Group::detach(DisplayObject* child) {
  for (auto it = children_.begin(); it != children_.end(); ++it) {
    if (it->get() == child) {
      child->parent_ = nullptr;
      children_.erase(it);  // may free the child: nothing touches it after this
      return;
    }
  }
}

void Group::onRemoved() {
  // The list is taken out first, so nothing that runs during a child's removal can change what is
  // being walked.
  std::vector<ObjectPtr> children = std::move(children_);
  children_.clear();
  for (auto& child : children) {
    // With no parent set, the child's removeSelf() does not try to detach itself from this group.
    child->parent_ = nullptr;
    child->removeSelf();
  }
}

// ---- Image, Rect, Text

Image::Image(std::string path) : DisplayObject(Type::Image), path_(std::move(path)) {
  const detail::ImageInfo info = detail::imageInfo(path_);
  width = static_cast<float>(info.width);
  height = static_cast<float>(info.height);
}

Rect::Rect(float w, float h) : DisplayObject(Type::Rect) {
  width = w;
  height = h;
}

Text::Text(std::string text, std::string font, float size)
    : DisplayObject(Type::Text), text_(std::move(text)), font_(std::move(font)), size_(size) {
  measure();
}

void Text::setText(std::string text) {
  // The same text keeps the current size; a new one overwrites width and height, even if they were
  // set by hand.
  if (text == text_) return;
  text_ = std::move(text);
  measure();
}

void Text::measure() {
  const auto [w, h] = detail::measureText(text_, font_, size_);
  width = w;
  height = h;
}

// ---- ImageSheet, Sprite

ImageSheet::ImageSheet(std::string path, FrameGrid grid) : path_(std::move(path)), grid_(grid) {
  // A positive count is also what the clamping in Sprite's constructor relies on: its ranges would
  // be inverted with no frames.
  if (grid_.width <= 0 || grid_.height <= 0 || grid_.numFrames <= 0)
    throw FatalError("image sheet '" + path_ + "': frames need a positive width, height and count");
}

Sprite::Sprite(SheetPtr sheet, std::vector<SequenceData> sequences)
    : DisplayObject(Type::Sprite), sheet_(std::move(sheet)), sequences_(std::move(sequences)) {
  if (!sheet_) throw FatalError("a sprite needs an image sheet");
  const int frames = sheet_->grid().numFrames;
  // The default runs over the whole sheet, one sheet frame per game frame (time 0), without end
  // (loopCount 0).
  if (sequences_.empty()) sequences_.push_back(SequenceData{"", 1, frames, 0, 0});
  for (auto& s : sequences_) {
    // Keep every sequence inside the sheet so that frame() always names a real frame.
    s.start = std::clamp(s.start, 1, frames);
    // Needs the clamped start. With 10 frames and start 8, a count of 5 becomes 3: frames 8, 9 and
    // 10.
    s.count = std::clamp(s.count, 1, frames - s.start + 1);
    s.loopCount = std::max(0, s.loopCount);
  }
  width = static_cast<float>(sheet_->grid().width);
  height = static_cast<float>(sheet_->grid().height);
  // Registered after the checks that throw: a failed constructor runs no destructor, so an earlier
  // entry would be left dangling.
  gSprites.push_back(this);
}

Sprite::~Sprite() {
  std::erase(gSprites, this);
}

void Sprite::play() {
  if (playing_ || removed()) return;
  const SequenceData& s = sequences_[current_];
  // A paused sequence does not match here and resumes where it stopped.
  if (s.loopCount > 0 && loopsDone_ >= s.loopCount) {
    // Played out: playing again starts over.
    frameInSequence_ = 0;
    loopsDone_ = 0;
    pausedElapsed_ = 0;
  }
  playing_ = true;
  startedAt_ = -1;  // the clock starts at the next advance
}

void Sprite::pause() {
  if (!playing_) return;
  // If no advance came since play(), the clock never started and the earlier elapsed time stands.
  if (startedAt_ >= 0) pausedElapsed_ = gameNow() - startedAt_;
  playing_ = false;
  startedAt_ = -1;
}

// Rewinds and stops, so play() must follow. The first sequence with the name wins; an unknown name
// changes nothing.
void Sprite::setSequence(const std::string& name) {
  for (std::size_t i = 0; i < sequences_.size(); ++i) {
    if (sequences_[i].name != name) continue;
    current_ = i;
    frameInSequence_ = 0;
    loopsDone_ = 0;
    pausedElapsed_ = 0;
    startedAt_ = -1;
    playing_ = false;
    return;
  }
}

const std::string& Sprite::sequence() const {
  return sequences_[current_].name;
}

int Sprite::frame() const {
  // Frames count from 1, as start does; frameInSequence_ counts from 0.
  return sequences_[current_].start + frameInSequence_;
}

void Sprite::advance(double nowMs) {
  if (!playing_ || removed()) return;
  if (startedAt_ < 0) {
    // Tells a first start from a resume, so "began" is not sent again after a pause.
    const bool fresh = pausedElapsed_ == 0 && frameInSequence_ == 0 && loopsDone_ == 0;
    // Backdated by the time already played: resuming at 1000 after 250 ms sets the start to 750.
    startedAt_ = nowMs - pausedElapsed_;
    if (fresh) spriteEvents.dispatch(SpriteEvent{"began", shared_from_this()});
    return;
  }
  const SequenceData& s = sequences_[current_];
  const int fps = Runtime::exists() ? Runtime::current().metrics().fps : 60;
  // `time` covers one pass: 800 ms over 8 frames is 100 ms each. Without it, each frame lasts one
  // game frame.
  const double frameMs = s.time > 0 ? static_cast<double>(s.time) / s.count : 1000.0 / std::max(1, fps);
  // The slack absorbs rounding in frame times computed from frame counts.
  const auto index = static_cast<std::int64_t>(std::floor((nowMs - startedAt_) / frameMs + 1e-6));
  // The position comes from the clock, not from counting calls, so a late call skips frames. With
  // a count of 4, index 9 means two passes done and offset 1.
  const std::int64_t loops = index / s.count;
  const int inSequence = static_cast<int>(index % s.count);
  if (s.loopCount > 0 && loops >= s.loopCount) {
    // A finished sequence rests on its last frame. All state is settled before the event, so a
    // handler may call play(), which sees loopsDone_ at the limit and starts over.
    frameInSequence_ = s.count - 1;
    loopsDone_ = s.loopCount;
    playing_ = false;
    startedAt_ = -1;
    pausedElapsed_ = 0;
    spriteEvents.dispatch(SpriteEvent{"ended", shared_from_this()});
    return;
  }
  // One call sends at most one event: "loop" takes the place of "next" when a pass ends, and
  // several passes in one step give a single "loop".
  if (loops > loopsDone_) {
    loopsDone_ = static_cast<int>(loops);
    frameInSequence_ = inSequence;
    spriteEvents.dispatch(SpriteEvent{"loop", shared_from_this()});
  } else if (inSequence != frameInSequence_) {
    frameInSequence_ = inSequence;
    spriteEvents.dispatch(SpriteEvent{"next", shared_from_this()});
  }
}

// ---- factories

namespace {
// Without a parent the object goes on the stage, which needs a Runtime. With a removed parent,
// insert() removes the object, and the caller gets it back already removed.
template <class T>
std::shared_ptr<T> place(const GroupPtr& parent, std::shared_ptr<T> object) {
  if (parent)
    parent->insert(object);
  else
    Runtime::current().stage()->insert(object);
  return object;
}
}  // namespace

std::shared_ptr<Group> newGroup(const GroupPtr& parent) {
  return place(parent, std::make_shared<Group>());
}

std::shared_ptr<Image> newImage(const GroupPtr& parent, const std::string& path, float x, float y) {
  auto image = std::make_shared<Image>(path);
  image->x = x;
  image->y = y;
  return place(parent, std::move(image));
}

std::shared_ptr<Rect> newRect(const GroupPtr& parent, float x, float y, float width, float height) {
  auto rect = std::make_shared<Rect>(width, height);
  rect->x = x;
  rect->y = y;
  return place(parent, std::move(rect));
}

std::shared_ptr<Text> newText(const GroupPtr& parent, const std::string& text, float x, float y,
                              const std::string& font, float size) {
  auto t = std::make_shared<Text>(text, font, size);
  t->x = x;
  t->y = y;
  return place(parent, std::move(t));
}

std::shared_ptr<Sprite> newSprite(const GroupPtr& parent, const SheetPtr& sheet,
                                  std::vector<SequenceData> sequences) {
  // A null sheet throws in the constructor, before the group is touched.
  return place(parent, std::make_shared<Sprite>(sheet, std::move(sequences)));
}

SheetPtr newImageSheet(const std::string& path, FrameGrid grid) {
  detail::imageInfo(path);  // a missing sheet fails here, where it is named, not at the first draw
  return std::make_shared<ImageSheet>(path, grid);
}

}  // namespace engine
