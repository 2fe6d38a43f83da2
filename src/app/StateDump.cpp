/*
 * Builds the full JSON snapshot for scenario scripts and writes it to a file. dumpState gathers
 * the clocks and one entry for each object the engine visits, then adds the game section from
 * dumpGameState under "game".
 */
#include "app/StateDump.h"

#include "app/GameStateDump.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/Platform.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace app {

using namespace eng;

Json dumpState(Engine& e) {
  Json j;
  j["scene"] = e.scenes().activeSceneName();
  j["frame"] = e.time().frameCount();
  j["time"] = e.time().time();
  j["timeScale"] = e.time().timeScale();
  Json objects = Json::array();
  e.forEachObject([&](GameObject& o) {
    Json entry;
    entry["path"] = o.path();
    entry["name"] = o.name();
    entry["layer"] = o.layer();
    Vec3 p = o.transform().position();
    entry["position"] = Json::array({p.x, p.y, p.z});
    if (auto* t = o.getComponent<Text>()) {
      entry["text"] = t->text;
      entry["alpha"] = t->color().a;
    }
    // Runs after the text block and writes the same "alpha" key, so on an object with both
    // components the image's alpha is the one kept.
    if (auto* img = o.getComponent<Image>()) {
      entry["alpha"] = img->color().a;
      entry["fill"] = img->fillAmount();
    }
    objects.push_back(std::move(entry));
  });
  j["objects"] = std::move(objects);
  j["game"] = dumpGameState(e);
  return j;
}

bool writeDump(Engine& e, const std::string& path, std::string* error) {
  return writeOutputFile(path, dumpState(e).dump(1) + "\n", error);
}

}  // namespace app
