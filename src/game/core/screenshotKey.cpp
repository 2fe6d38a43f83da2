/*
 * Polls a key in update to call the bound listeners, and requests a window capture whose outcome
 * arrives in a callback.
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
  std::string name = "screenshot-" + e.platform().fileTimestamp() + ".png";
  std::string path = e.platform().persistentDataPath() + "/" + name;
  // The component may be gone when the callback runs, so it goes through a Ref and skips lastPath_
  // then.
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
