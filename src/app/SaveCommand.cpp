/*
 * Carries out one save-file action and returns 0 when done, 1 when a file operation fails and 2
 * when the settings are refused. The settings come first because they supply the saveDebug object
 * that does the deleting, reloading and saving. Reset is a delete that then carries on along the
 * path of show, so both end by printing the file.
 */
#include "app/SaveCommand.h"

#include <cstdio>

#include "engine/log/Log.h"
#include "engine/platform/Platform.h"
#include "game/progress/settingsLoader.h"

namespace app {

namespace {

// Continues from the money the loader has read: with 100 in the file and a count of 2 it prints
// 100, 101 and 102. It stops at the first failed save, so no line is printed for that one.
int soak(saveDebugSO& debug, int count, eng::Platform& platform, eng::Log& log) {
  auto loader = debug.makeLoader(platform, log);
  saveData d = loader->readMyData;
  // Each line is flushed before the next save starts: a line seen is a save made.
  std::printf("opened money=%d\n", d.money);
  std::fflush(stdout);
  for (int i = 0; i < count; ++i) {
    ++d.money;
    if (!loader->WriteToJson(d)) {
      log.error("save soak: save " + std::to_string(i + 1) + " failed");
      return 1;
    }
    std::printf("saved money=%d\n", d.money);
    std::fflush(stdout);
  }
  return 0;
}

}  // namespace

int runSaveCommand(const std::string& action, int count, const std::string& assetsDir, eng::Platform& platform,
                   eng::Log& log) {
  // The same assets a start checks, so no command runs on settings a start refuses.
  loadedSettings settings;
  try {
    settings = settingsLoader::loadAll(assetsDir, log);
  } catch (const SettingsError& e) {
    log.error(e.what());
    return 2;
  }
  saveDebugSO& debug = *settings.gameplay->saveDebug;
  const std::string path = platform.persistentDataPath() + "/myData.json";
  if (action == "soak") return soak(debug, count, platform, log);
  if (action == "delete" || action == "reset") {
    log.info("save " + action + ": deleting " + path + " and its backup");
    if (!debug.DeleteSaves(platform, log)) {
      log.error("save " + action + ": " + path + " is not deleted");
      return 1;
    }
  }
  if (action == "delete") {
    std::printf("%s: deleted (the next start writes first-start values)\n", path.c_str());
    return 0;
  }
  debug.ReloadSaves(platform, log);
  // Read back from disk after the reload, so the output is the file's own text and not values held
  // in memory.
  auto text = platform.readFile(path);
  if (!text) {
    log.error("cannot read " + path + ": " + platform.lastError());
    return 1;
  }
  std::printf("%s\n%s\n", path.c_str(), text->c_str());
  return 0;
}

}  // namespace app
