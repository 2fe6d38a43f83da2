/*
 * Stateless checks on parts and on the saved cell list, worked out from the settings and player
 * data passed in. A saved entry keeps level + 1 in x, which leaves 0 for an empty cell, and the
 * kind in y. RepairedCellList settles the length of the whole list, while ReadSavedEntry turns one
 * filled entry into a kind and level and words a warning for whatever it had to change.
 */
#include "game/merge/mergeRules.h"

#include <algorithm>

#include "game/progress/gameplaySettingsSO.h"
#include "game/progress/playerManager.h"

namespace mergeRules {

const char* KindName(DetailType _type) {
  switch (_type) {
    case DetailType::wheel: return "wheel";
    case DetailType::nitro: return "nitro";
    case DetailType::engine: return "engine";
    case DetailType::helmet: return "helmet";
    case DetailType::weapon: return "weapon";
  }
  return "part";
}

// The comparison is strict: with a level 2 wheel fitted, a level 3 wheel goes on and another level
// 2 is refused.
bool FitsBike(const playerManager& _pm, DetailType _type, int32_t _level) {
  switch (_type) {
    case DetailType::wheel: return _pm.wheelsLevel() < _level;
    case DetailType::nitro: return _pm.nitroLevel() < _level;
    case DetailType::engine: return _pm.engineLevel() < _level;
    case DetailType::helmet: return _pm.helmetLevel() < _level;
    case DetailType::weapon: return _pm.weaponLevel() < _level;
  }
  return false;
}

// Levels count from 0, so a kind with 5 levels tops out at 4, and anything above that counts as
// top too.
bool IsTopLevel(const gameplaySettingsSO& _gs, DetailType _type, int32_t _level) {
  return _level >= _gs.GetDetailsAmountByType(_type) - 1;
}

std::optional<std::vector<doubleInt>> RepairedCellList(const std::vector<doubleInt>& _saved, size_t _cells) {
  if (_saved.size() == _cells) return std::nullopt;
  std::vector<doubleInt> repaired(_cells);
  std::copy_n(_saved.begin(), std::min(_cells, _saved.size()), repaired.begin());
  return repaired;
}

savedPart ReadSavedEntry(const gameplaySettingsSO& _gs, int32_t _index, doubleInt _entry, const std::string& _who) {
  savedPart part;
  int32_t type = _entry.y;
  if (type < 0 || type >= gameData::kDetailTypeCount) {
    type = std::clamp(type, 0, gameData::kDetailTypeCount - 1);
    part.warning = _who + ": saved cell " + std::to_string(_index) + " holds kind " + std::to_string(_entry.y) +
                   ", read as " + KindName(static_cast<DetailType>(type));
  }
  part.kind = static_cast<DetailType>(type);
  part.level = _entry.x - 1;
  // The kind has to be settled before this, because the level is held to that kind's own table.
  _gs.CheckLevelByType(part.level, part.kind);
  if (part.level != _entry.x - 1) {
    if (!part.warning.empty()) part.warning += "; ";
    part.warning += _who + ": saved cell " + std::to_string(_index) + " holds " + KindName(part.kind) + " level " +
                    std::to_string(_entry.x - 1) + ", read as level " + std::to_string(part.level);
  }
  return part;
}

}  // namespace mergeRules
