/*
 * Loads the settings assets into one bundle and, from that bundle, registers the sandbox, the
 * Loader and the game scenes with the engine, so that a scene can then be loaded by name.
 */
#include "content/Content.h"

#include "content/GameScene.h"
#include "content/LoaderScene.h"
#include "content/SandboxScene.h"
#include "engine/log/Log.h"
#include "game/progress/settingsLoader.h"
#include "game/services/servicesSettingsSO.h"

namespace content {

Assets readAssets(const std::string& assetsDir, eng::Log& log) {
  loadedSettings loaded = settingsLoader::loadAll(assetsDir, log);
  Assets a;
  a.gameplay = std::move(loaded.gameplay);
  a.character = std::make_shared<const characterSettingsSO>(std::move(loaded.character));
  a.services = servicesSettingsSO::load(assetsDir, log);
  // forced is left unset here; runGame fills it from the options once this returns.
  return a;
}

void registerAll(eng::Engine& e) { registerSandbox(e); }

void registerAll(eng::Engine& e, const Assets& assets) {
  e.setFrameFit(kFrameFit);
  registerSandbox(e);
  if (!assets.gameplay) {
    e.log().error("content: no gameplay settings given; the Loader and the game scenes are not registered");
    return;
  }
  registerLoader(e, assets);
  registerGameScenes(e, assets);
}

}  // namespace content
