#pragma once
#include <memory>

#include "engine/platform/AppEventsClient.h"

namespace eng {

class Engine;
class Log;

// App events on a device without the real service: calls are recorded in the
// log, and the game counts as hidden while the app has lost the player's
// focus (the engine's focus notification: another window, the background).
class LocalAppEventsClient : public AppEventsClient, public std::enable_shared_from_this<LocalAppEventsClient> {
 public:
  // Made shared so the engine's focus listener can tell when the client is gone.
  static std::shared_ptr<LocalAppEventsClient> create(Engine& engine);

  bool isInitialized() const override { return initialized_; }
  void initialize(Completion onComplete, HideCallback onHide) override;
  void activateApp() override;
  void setAdvertiserTracking(bool enabled) override;

  int activations() const { return activations_; }
  bool advertiserTracking() const { return tracking_; }

 private:
  explicit LocalAppEventsClient(Log& log) : log_(log) {}
  void focusChanged(bool focused);

  Log& log_;
  HideCallback onHide_;
  bool initialized_ = false;
  bool tracking_ = false;
  int activations_ = 0;
};

}  // namespace eng
