#pragma once
// One layout entry made into its object: display form, place, size, tags, body and group. The levels and the
// title screen build their objects with it.
#include <string>
#include <utility>
#include <vector>

#include "level/level_scene.h"

namespace game {

/// What the objects of one build share: where they are made, for error messages ("level 3", "menu"), the
/// world their bodies join, the row in hand, and the monsters' and snakes' sheets (made with the build's
/// first monster or snake and dropped with it).
struct ObjectBuild {
  ObjectBuild(std::string where_, engine::PhysicsWorld* physics_)
      : where(std::move(where_)), physics(physics_) {}
  std::string where;
  engine::PhysicsWorld* physics;
  int row = 0;  ///< the table row in hand, counted from 1
  engine::SheetPtr monsterSheet, snakeSheet;
  std::vector<engine::SequenceData> monsterSequences, snakeSequences;
};

/// A level's build: its objects go into the level's groups and its hints into the level's state.
struct LayoutBuild : ObjectBuild {
  explicit LayoutBuild(LevelSceneState& l)
      : ObjectBuild("level " + std::to_string(l.levelNumber), l.physics), level(l) {}
  LevelSceneState& level;
};

/// Makes the object of one object entry in `parent`, its tags naming `group`: display form, place, size,
/// mirror, the kind's tags, its body in the build's world, and hiding. Throws engine::FatalError naming the
/// build, the row and the name at fault for an image the entry's kind does not have, a kind that does not
/// exist, or a body the world refuses.
engine::ObjectPtr makeObject(ObjectBuild& build, const LayoutEntry& entry, const engine::GroupPtr& parent,
                             LevelGroup group);

/// Makes the object of one object entry of a level (one object: a run is expanded first, see `expandRun`)
/// with `makeObject`, puts it into its group or straight into `sceneGroup`, keeps a hint in the state field
/// named after its image, and gives it back. The level's physics world must exist. Throws engine::FatalError
/// as `makeObject` does, and for a group that does not match the kind or a kind whose group the level does
/// not make.
engine::ObjectPtr makeLayoutObject(LayoutBuild& build, const LayoutEntry& entry);

/// The entries a row stands for: the row itself, or the N bricks of a run "block × N", the i-th (from 1) at
/// (x + i·dx, y + i·dy).
std::vector<LayoutEntry> expandRun(const LayoutEntry& entry);

/// The level's group object for `group` (null for scene and for a group the level does not make).
engine::GroupPtr groupObject(const LevelSceneState& level, LevelGroup group);

}  // namespace game
