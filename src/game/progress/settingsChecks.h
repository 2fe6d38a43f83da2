#pragma once
// The content checks of the settings assets: what would make a look-up fail
// or play wrong. Each throws a SettingsError naming the file and the field.
#include <string>

#include "game/progress/gameplaySettingsSO.h"

class saveDebugSO;

namespace settingsChecks {

// `shown` is the file as messages name it.
void gameplay(const gameplaySettingsSO& gs, const std::string& shown);
void merge(const mergeSettingsSO& m, const std::string& shown);
void level(const levelSettingsSO& l, const std::string& shown);
// Every rider of the level (the hero and its rivals) needs a place reward.
void levelRiders(const levelSettingsSO& l, const std::string& shown, size_t placeRewards);

// First-start values: money not negative, every part's level inside its
// table (`gs` null: the tables are not known, only the lower ends are checked).
void saveDebug(const saveDebugSO& d, const gameplaySettingsSO* gs, const std::string& shown);

}  // namespace settingsChecks
