#pragma once
// The game's own fields on display objects: the tags by which the rules know a level object.
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "engine/display.h"
#include "levels/level_definition.h"

namespace game {

/// Plain fields on an object. `field`, `kind` and `group` name it for the state dump; the others are the tags
/// the contact rules test.
struct ObjectTags : engine::GameData {
  std::string field;  ///< its LevelSceneState field name, e.g. "player", "exit"; empty for layout objects
  std::optional<LevelObjectKind> kind;  ///< the layout kind; none for a scene's own objects
  std::string group;                    ///< "platforms", "blocks", "items", "monsters", "snakes" or "scene"
  bool isGround = false;
  std::string name;  ///< a scene's own object a rule or a tap knows: "exit", the switches' "soundOn"...
  bool icecream = false, isBig = false, isSmall = false;
  float itemPos = 0;
  float xPos = 0;
  bool goingRight = false;
  int grounded = 0;  ///< the player's count of supporting contacts
  nlohmann::json dump() const override;

  bool is(LevelObjectKind k) const { return kind == k; }
  /// An icecream, a cake or a juice.
  bool isItem() const {
    return is(LevelObjectKind::icecream) || is(LevelObjectKind::cake) || is(LevelObjectKind::juice);
  }
  /// A monster, a snake or a spike: a touch ends the play.
  bool isEnemy() const {
    return is(LevelObjectKind::monster) || is(LevelObjectKind::snake) || is(LevelObjectKind::spike);
  }
  /// The kind's name ("platform"), empty where none.
  std::string kindName() const { return kind ? toString(*kind) : ""; }
};

/// The object's tags, made empty on first use.
ObjectTags& tags(engine::DisplayObject& object);
/// The object's tags, or null when it carries none.
const ObjectTags* tagsOf(const engine::DisplayObject* object);

/// Tags one of a scene's own objects, straight in its view, by its state field (and the name a rule knows it
/// by, where one does): `s.exit = tagged(engine::newImage(...), "exit")`.
template <class Object>
std::shared_ptr<Object> tagged(std::shared_ptr<Object> object, const char* field, const char* name = "") {
  ObjectTags& t = tags(*object);
  t.field = field;
  t.group = "scene";
  t.name = name;
  return object;
}

}  // namespace game
