#include "content/LoaderScene.h"

#include "content/Content.h"
#include "content/LoaderScreen.h"
#include "engine/core/SceneManager.h"
#include "game/core/loader.h"
#include "game/services/AnalyticsManager.h"

namespace content {

using namespace eng;

namespace {

// The services' object is a root of its own: the analytics manager keeps it
// across every later load, consent window included.
void addServices(Engine& e, const Assets& assets, loader& load) {
  GameObject& obj = e.createObject("AnalyticsManager");
  auto& services = obj.addComponent<AnalyticsManager>();
  services._loader = &load;
  services.settings = assets.services;
  ConsentWindow consent = buildConsentWindow(e, obj);
  services._gdprWindow = consent.window;
  // Both button callbacks copy this Ref and test it on each press, so a press that finds no
  // manager does nothing.
  Ref<AnalyticsManager> target(services);
  consent.accept->addListener([target] {
    if (target) target->PlayerAcceptGDPR();
  });
  consent.privacy->addListener([target] {
    if (target) target->OnPrivacyLinksPressed();
  });
}

}  // namespace

void registerLoader(Engine& engine, const Assets& assets) {
  engine.scenes().registerScene("Loader", [assets](Engine& e) {
    // A load after the first is a way back from a race.
    LoaderScreen screen = buildLoaderScreen(e, loader::loadOnStart);
    auto& load = e.createObject("loader").addComponent<loader>();
    load.gs = assets.gameplay;
    load.fillImage = screen.fillImage;
    load.fillText = screen.fillText;
    addServices(e, assets, load);
  });
}

}  // namespace content
