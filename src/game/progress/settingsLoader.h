#pragma once
#include <cstddef>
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

// Every asset a start reads.
struct loadedSettings {
  std::shared_ptr<gameplaySettingsSO> gameplay;
  characterSettingsSO character;
};

// Reads the settings assets under a folder at start and checks them: every
// field present with the right type, the tables non-empty where the game
// looks things up in them, and no value that would play wrong (a negative
// price, a growth factor of 0, a desk too large to lay out, a race without
// rivals...). A field that names another asset must name a regular file of at
// most kMaxAssetBytes inside the folder. Unknown fields are reported as
// warnings; anything else throws a SettingsError naming the file and the field.
class settingsLoader {
 public:
  static constexpr const char* kGameplayFile = "gameplaySettings.json";
  static constexpr const char* kCharacterFile = "characterSettings.json";
  static constexpr size_t kMaxAssetBytes = size_t{4} << 20;
  static constexpr int kMaxDeskSide = 10;

  // What every command checks before it touches anything.
  static loadedSettings loadAll(const std::string& assetsDir, eng::Log& log);
  static std::shared_ptr<gameplaySettingsSO> loadGameplay(const std::string& assetsDir, eng::Log& log);
  static characterSettingsSO loadCharacter(const std::string& assetsDir, const std::string& file, eng::Log& log);
  static std::shared_ptr<saveDebugSO> loadSaveDebug(const std::string& assetsDir, const std::string& file,
                                                    eng::Log& log);

  enum class Kind { gameplay, merge, level, character, saveDebug };
  // Reads and checks one asset's text as a start would, without reading the
  // files it names (the fuzzer's way in). `name` stands for the file in messages.
  static void checkText(Kind kind, const std::string& text, const std::string& name, eng::Log& log);
};
