#pragma once
// The game's own fields on display objects: the tags by which the rules know a level object.
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "engine/display.h"

namespace game {

/// Plain fields on an object. `field`, `kind` and `group` name it for the state dump; the others are the tags
/// the contact rules test.
struct ObjectTags : engine::GameData {
  std::string field;  ///< its LevelSceneState field name, e.g. "player", "exit"; empty for layout objects
  std::string kind;   ///< the layout kind, e.g. "platform"; empty where none
  std::string group;  ///< "platforms", "blocks", "items", "monsters", "snakes" or "scene"
  bool isGround = false;
  std::string type;  ///< "block", "wall", "enemy" or empty
  std::string name;  ///< "item", "exit", the switches' "soundOn"... or empty
  bool icecream = false, isBig = false, isSmall = false;
  float itemPos = 0;
  float xPos = 0;
  bool goingRight = false;
  int grounded = 0;  ///< the player's count of supporting contacts
  nlohmann::json dump() const override;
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
