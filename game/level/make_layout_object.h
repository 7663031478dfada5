#pragma once
// One layout entry made into its level object: display form, place, size, tags, body and group.
#include <vector>

#include "level/level_scene.h"

namespace game {

/// What the layout objects of one level build share: the monsters' and snakes' sheets (made with the level's
/// first monster or snake and dropped with the build) and the row being made, for error messages.
struct LayoutBuild {
  explicit LayoutBuild(LevelSceneState& l) : level(l) {}
  LevelSceneState& level;
  int row = 0;  ///< the table row in hand, counted from 1
  engine::SheetPtr monsterSheet, snakeSheet;
  std::vector<engine::SequenceData> monsterSequences, snakeSequences;
};

/// Makes the object of one object entry (one object: a run is expanded first, see `expandRun`), puts it into
/// its group or straight into `sceneGroup`, keeps a hint in the state field named after its image, and gives
/// it back. The level's physics world must exist. Throws engine::FatalError naming the level, the row and the
/// name at fault for an image the entry's kind does not have, a kind that does not exist, a group that does
/// not match the kind, or a kind whose group the level does not make.
engine::ObjectPtr makeLayoutObject(LayoutBuild& build, const LayoutEntry& entry);

/// The entries a row stands for: the row itself, or the N bricks of a run "block × N", the i-th (from 1) at
/// (x + i·dx, y + i·dy).
std::vector<LayoutEntry> expandRun(const LayoutEntry& entry);

/// The level's group object for `group` (null for scene and for a group the level does not make).
engine::GroupPtr groupObject(const LevelSceneState& level, LevelGroup group);

}  // namespace game
