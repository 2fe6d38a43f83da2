/*
 * Polls a key once per frame for its listeners, and saves captures under names free both on disk
 * and among the requests of this run.
 */
#include "game/core/screenshotKey.h"

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/core/Lifetime.h"
#include "engine/log/Log.h"
#include "engine/platform/Platform.h"

void screenshotKey::update() {
  if (engine().input().keyPressedThisFrame(keyName)) OnPressed.invoke();
}

void screenshotSaver::TakeScreenshot() {
  eng::Engine& e = engine();
  const std::string stem = e.platform().persistentDataPath() + "/screenshot-" + e.platform().fileTimestamp();
  std::string path = stem + ".png";
  // With X.png taken, n = 2 tries X-2.png, then X-3.png.
  for (int n = 2; asked_.count(path) || e.platform().pathKind(path) != eng::PathKind::Missing; ++n)
    path = stem + "-" + std::to_string(n) + ".png";
  asked_.insert(path);
  // The capture can finish after this component is gone, so lastPath_ is reached only through the
  // Ref.
  eng::Ref<screenshotSaver> self(this);
  e.screenCapture().request(path, [self, &e](bool ok, const std::string& what) {
    if (!ok) {
      e.log().warning("SCREENSHOT NOT SAVED: " + what);
      return;
    }
    if (screenshotSaver* me = self.get()) me->lastPath_ = what;
    e.log().info("Screenshot saved: " + what);
  });
}
