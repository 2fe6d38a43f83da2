#pragma once
#include <memory>
#include <stdexcept>
#include <string>

#include "game/progress/characterSettingsSO.h"
#include "game/progress/gameplaySettingsSO.h"

namespace eng {
class Log;
}

// A settings asset that cannot be used; the message names the file and the field.
class SettingsError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Reads the settings assets under a folder at start and checks them: every
// field present with the right type, and the tables non-empty where the game
// looks things up in them. Unknown fields are reported as warnings.
class settingsLoader {
 public:
  static constexpr const char* kGameplayFile = "gameplaySettings.json";
  static constexpr const char* kCharacterFile = "characterSettings.json";

  static std::shared_ptr<gameplaySettingsSO> loadGameplay(const std::string& assetsDir, eng::Log& log);
  static characterSettingsSO loadCharacter(const std::string& assetsDir, const std::string& file, eng::Log& log);
  // Just the save debug asset (the developer save commands need no more).
  static std::shared_ptr<saveDebugSO> loadSaveDebug(const std::string& assetsDir, const std::string& file,
                                                    eng::Log& log);
};
