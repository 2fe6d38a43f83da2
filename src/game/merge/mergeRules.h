#pragma once
// The garage's rules shared by the 3D desk and the UI merge panel, so both
// read a saved cell list the same way and answer "may it go onto the bike?"
// alike.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/math/Math.h"
#include "game/core/Payloads.h"
#include "game/core/gameData.h"

class gameplaySettingsSO;
class playerManager;

namespace mergeRules {

// The kind as the dump and the log name it ("wheel", "nitro", ...).
const char* KindName(DetailType _type);

// One cell of either garage as a player or a script sees it.
struct cellDescription {
  int32_t index = 0;
  int32_t row = 0;
  int32_t column = 0;
  std::string name;      // the cell, to drag onto
  std::string partName;  // the part in it, to drag from (the cell itself on the 3D desk)
  bool haveDetail = false;
  DetailType kind = DetailType::wheel;
  int32_t level = 0;
  // Pixels, origin bottom-left; onScreen is false when the garage is not
  // seen (no camera, facing away, hidden panel).
  eng::Vec2 screen{0.f};
  bool onScreen = false;
  // A merge under way: the part shows its new level once done and is not taken meanwhile.
  bool merging = false;
};

// True when the bike's fitted part of that kind is below _level.
bool FitsBike(const playerManager& _pm, DetailType _type, int32_t _level);

// The highest level of its kind has nothing to become.
bool IsTopLevel(const gameplaySettingsSO& _gs, DetailType _type, int32_t _level);

// The saved list made exactly _cells long: entries keep their index, missing
// ones are empty, extra ones are cut. Empty when the list already fits.
std::optional<std::vector<doubleInt>> RepairedCellList(const std::vector<doubleInt>& _saved, size_t _cells);

// What a saved entry holds, once read: a kind beyond the last reads as the
// last, a level beyond its kind's table as the nearest one. `warning` says
// what was changed (empty when nothing was); `who` starts the line.
struct savedPart {
  DetailType kind = DetailType::wheel;
  int32_t level = 0;
  std::string warning;
};
savedPart ReadSavedEntry(const gameplaySettingsSO& _gs, int32_t _index, doubleInt _entry, const std::string& _who);

}  // namespace mergeRules
