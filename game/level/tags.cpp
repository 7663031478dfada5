// The game's tags on display objects, and how the state dump shows them.
#include "level/tags.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

namespace game {

nlohmann::json ObjectTags::dump() const {
  // Only what the object carries: a value away from its default was set, and the role fields that may
  // legitimately hold their default (an item's rest height, a snake's beat and direction, the player's count)
  // come with the object's kind.
  nlohmann::json t = nlohmann::json::object();
  if (isGround) t["isGround"] = true;
  // The roles the rules know a kind by, as they are named.
  if (is(LevelObjectKind::block) || is(LevelObjectKind::wall)) t["type"] = toString(*kind);
  if (isEnemy()) t["type"] = "enemy";
  if (isItem()) t["name"] = "item";
  if (!name.empty()) t["name"] = name;
  if (icecream) t["icecream"] = true;
  if (isBig) t["isBig"] = true;
  if (isSmall) t["isSmall"] = true;
  if (isItem() || itemPos != 0) t["itemPos"] = itemPos;
  if (is(LevelObjectKind::snake) || xPos != 0 || goingRight) {
    t["xPos"] = xPos;
    t["goingRight"] = goingRight;
  }
  if (field == "player" || grounded != 0) t["grounded"] = grounded;
  return {{"field", field}, {"kind", kindName()}, {"group", group}, {"tags", std::move(t)}};
}

ObjectTags& tags(engine::DisplayObject& object) {
  if (!object.game) object.game = std::make_unique<ObjectTags>();
  auto* t = dynamic_cast<ObjectTags*>(object.game.get());
  // Only the game puts data on objects, and it is always ObjectTags.
  if (!t) throw std::logic_error("display object carries game data of another type");
  return *t;
}

const ObjectTags* tagsOf(const engine::DisplayObject* object) {
  return object ? dynamic_cast<const ObjectTags*>(object->game.get()) : nullptr;
}

}  // namespace game
