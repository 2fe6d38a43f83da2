#include "app/SaveCommand.h"

#include <cstdio>

#include "engine/log/Log.h"
#include "engine/platform/Platform.h"
#include "game/progress/settingsLoader.h"

namespace app {

int runSaveCommand(const std::string& action, const std::string& assetsDir, eng::Platform& platform, eng::Log& log) {
  std::shared_ptr<gameplaySettingsSO> gs;
  try {
    gs = settingsLoader::loadGameplay(assetsDir, log);
  } catch (const SettingsError& e) {
    log.error(e.what());
    return 2;
  }
  saveDebugSO& debug = *gs->saveDebug;
  const std::string path = platform.persistentDataPath() + "/myData.json";
  if (action == "delete") {
    debug.DeleteSaves(platform, log);
    std::printf("%s: deleted (the next start writes first-start values)\n", path.c_str());
    return 0;
  }
  if (action == "reset") debug.DeleteSaves(platform, log);
  debug.ReloadSaves(platform, log);
  auto text = platform.readFile(path);
  if (!text) {
    log.error("cannot read " + path);
    return 1;
  }
  std::printf("%s\n%s\n", path.c_str(), text->c_str());
  return 0;
}

}  // namespace app
