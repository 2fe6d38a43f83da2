#pragma once
#include <functional>

namespace eng {

// The outside app-events service (app activations, advertiser tracking). It
// may hide the game, e.g. while the player is in another app, and says so
// through the hide callback: false when hidden, true when shown again.
class AppEventsClient {
 public:
  using Completion = std::function<void()>;
  using HideCallback = std::function<void(bool isGameShown)>;

  virtual ~AppEventsClient() = default;
  virtual bool isInitialized() const = 0;
  // onComplete runs once the attempt is over; isInitialized() tells how it went.
  virtual void initialize(Completion onComplete, HideCallback onHide) = 0;
  virtual void activateApp() = 0;
  virtual void setAdvertiserTracking(bool enabled) = 0;
};

}  // namespace eng
