#include "content/Content.h"

#include "content/GameScene.h"
#include "content/LoaderScene.h"
#include "content/SandboxScene.h"
#include "engine/log/Log.h"

namespace content {

void registerAll(eng::Engine& e) { registerSandbox(e); }

void registerAll(eng::Engine& e, const Assets& assets) {
  registerSandbox(e);
  if (!assets.gameplay) {
    e.log().error("content: no gameplay settings given; the Loader and the game scenes are not registered");
    return;
  }
  registerLoader(e, assets);
  registerGameScenes(e, assets);
}

}  // namespace content
