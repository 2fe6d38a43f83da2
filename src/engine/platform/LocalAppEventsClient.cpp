#include "engine/platform/LocalAppEventsClient.h"

#include "engine/core/Engine.h"
#include "engine/log/Log.h"

namespace eng {

std::shared_ptr<LocalAppEventsClient> LocalAppEventsClient::create(Engine& engine) {
  std::shared_ptr<LocalAppEventsClient> client(new LocalAppEventsClient(engine.log()));
  // The engine cannot forget a focus listener, so this one holds the client
  // weakly and falls silent once the client is gone.
  std::weak_ptr<LocalAppEventsClient> weak = client;
  engine.addFocusListener([weak](bool focused) {
    if (auto c = weak.lock()) c->focusChanged(focused);
  });
  return client;
}

void LocalAppEventsClient::initialize(Completion onComplete, HideCallback onHide) {
  onHide_ = std::move(onHide);
  initialized_ = true;
  log_.info("App events: initialised");
  if (onComplete) onComplete();
}

void LocalAppEventsClient::activateApp() {
  ++activations_;
  log_.info("App events: app activated");
}

void LocalAppEventsClient::setAdvertiserTracking(bool enabled) {
  tracking_ = enabled;
  log_.info(std::string("App events: advertiser tracking ") + (enabled ? "on" : "off"));
}

void LocalAppEventsClient::focusChanged(bool focused) {
  // The service hides the game only once it runs.
  if (!initialized_ || !onHide_) return;
  log_.info(focused ? "App events: game shown" : "App events: game hidden");
  onHide_(focused);
}

}  // namespace eng
