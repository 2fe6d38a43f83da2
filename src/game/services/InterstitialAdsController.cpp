/*
 * Carries a request for a full-screen ad from the game to the provider and brings its end back to
 * the caller's callback. ShowInterAds checks for an ad on screen and for the cool-down, then asks
 * the provider; the request ends in InvokeOnInterHidden, at once or when PlayerHideInter or
 * InterFailedToDisplay arrives. Loading runs beside this: a failed load schedules the next one,
 * and a hidden or undisplayed ad asks for a fresh one. The cool-down also reads the rewarded
 * controller's time, so that object must stay alive as long as ads are requested here.
 */
#include "game/services/InterstitialAdsController.h"

#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "game/services/AnalyticsEvents.h"
#include "game/services/IAdsProvider.h"
#include "game/services/RewardedVideoAdsController.h"
#include "game/services/adRetry.h"
#include "game/services/processDelayedCall.h"
#include "game/services/servicesSettingsSO.h"

InterstitialAdsController::InterstitialAdsController(eng::Engine& engine, AnalyticsEvents* analyticsEvents,
                                                     RewardedVideoAdsController* rewardedVideoAdsController,
                                                     IAdsProvider* adsProvider)
    : engine_(engine),
      _adsProvider(adsProvider),
      _analyticsEvents(analyticsEvents),
      _rewardedVideoAdsController(rewardedVideoAdsController) {
  _adsProvider->SetInterstitial(this);
}

// A pending retry holds a raw pointer to this controller. The flag is shared and outlives it, so
// setting it false keeps the retry from running on a destroyed object.
InterstitialAdsController::~InterstitialAdsController() { *alive_ = false; }

float InterstitialAdsController::now() const { return static_cast<float>(engine_.time().time()); }

void InterstitialAdsController::SetUpAndroidKeys(const servicesSettingsSO& settings) {
  InterstitialAdUnitId = settings.androidInterstitialAdUnitId;
  // Problem gives null for a usable id, so an empty id switches loading and showing off. Until one
  // of the two key set-ups runs, _off is still false.
  _off = settings.Problem("androidInterstitialAdUnitId") != nullptr;
}

void InterstitialAdsController::SetUpIOSKeys(const servicesSettingsSO& settings) {
  InterstitialAdUnitId = settings.iosInterstitialAdUnitId;
  _off = settings.Problem("iosInterstitialAdUnitId") != nullptr;
}

void InterstitialAdsController::InitializeInterstitialAds() {
  _adsProvider->InitializeInterstitialAds();
  // The cool-down counts from here too: after initialization at 5 s, no interstitial shows until
  // the clock is past 35 s.
  _lastTimeInterShown = now();
}

void InterstitialAdsController::LoadInterstitial() {
  // When switched off, a retry that lands here asks for nothing, so no further failure follows and
  // the retries stop.
  if (!_off) _adsProvider->LoadInterstitial();
}

bool InterstitialAdsController::IsInterstitialReady() { return _adsProvider->IsInterstitialReady(); }

bool InterstitialAdsController::ShowInterAds(const std::string& placement, std::function<void()> onInterHidden) {
  // One asked for while an ad shows ends at once and leaves the shown one its callback.
  if (_showing) {
    engine_.log().warning("INTERSTITIAL FOR " + placement + " REFUSED: ANOTHER IS ON SCREEN");
    if (onInterHidden) onInterHidden();
    return false;
  }
  // Stored before the checks, so each path below that shows nothing can end through
  // InvokeOnInterHidden and still reach the caller.
  _onInterHidden = std::move(onInterHidden);
  const float t = now();
  // Both gaps must be strictly longer than 30 s. With the last request ended at 100 s, one at 130
  // s shows nothing and restarts the wait, so the next can show only after 160 s.
  const bool coolDownOver = t - _lastTimeInterShown > kCoolDown &&
                            t - _rewardedVideoAdsController->_lastTimeRewardedShown > kCoolDown;
  if (coolDownOver) {
    _currentInterPlacement = placement;
    _interstitialEventWasSend = false;
    if (ShowInterstitial()) {
      _showing = true;
      _analyticsEvents->EventSendVideoAdAvailableInterstitial(true, _currentInterPlacement);
      _adsProvider->OnInterstitialShown();
      return true;
    }
    // Sent when the provider had no ad or ads are off; a request stopped by the cool-down sends no
    // availability event.
    _analyticsEvents->EventSendVideoAdAvailableInterstitial(false, _currentInterPlacement);
  }
  InvokeOnInterHidden();
  return false;
}

bool InterstitialAdsController::ShowInterstitial() {
  if (_off || !_adsProvider->ShowInterstitial()) return false;
  _analyticsEvents->EventSendVideoAdsStartedInterstitial(_currentInterPlacement);
  return true;
}

void InterstitialAdsController::InvokeOnInterHidden() {
  // Cleared and the cool-down restarted before the call, so a callback that
  // asks for the next ad keeps its own callback and meets the cool-down.
  std::function<void()> done = std::move(_onInterHidden);
  _onInterHidden = nullptr;
  _showing = false;
  _lastTimeInterShown = now();
  if (done) done();
}

void InterstitialAdsController::OnInterstitialLoadedEvent() {
  _retryAttempt = 0;
  engine_.log().info("Interstitial loaded");
}

void InterstitialAdsController::OnInterstitialLoadFailedEvent() {
  ++_retryAttempt;
  // The counter was raised first, so the first failure gives 2 s and the third 1 << 3 = 8 s. A
  // successful load sets it back to zero.
  const float delay = adRetryDelay(_retryAttempt);
  engine_.log().info("Interstitial failed to load; retry in " + std::to_string(static_cast<int>(delay)) + " s");
  processDelayedCall(engine_, delay, [this] { LoadInterstitial(); }, alive_);
}

void InterstitialAdsController::OnInterstitialDisplayedEvent() {
  _analyticsEvents->EventSendVideoAdsWatchInterstitial(_interstitialEventWasSend, "watched", _currentInterPlacement);
}

void InterstitialAdsController::OnInterstitialClickedEvent() {
  _analyticsEvents->EventSendVideoAdsWatchInterstitial(_interstitialEventWasSend, "clicked", _currentInterPlacement);
}

// Only asks for a replacement ad; the caller's request is ended separately by
// InterFailedToDisplay.
void InterstitialAdsController::OnInterstitialAdFailedToDisplayEvent() { LoadInterstitial(); }

void InterstitialAdsController::OnInterstitialHiddenEvent() { LoadInterstitial(); }

// The callback comes last because it may ask for another ad, which can replace the placement that
// the event here still needs.
void InterstitialAdsController::PlayerHideInter() {
  _analyticsEvents->EventSendVideoAdsWatchInterstitial(_interstitialEventWasSend, "canceled", _currentInterPlacement);
  _adsProvider->OnInterstitialHide();
  InvokeOnInterHidden();
}

void InterstitialAdsController::InterFailedToDisplay() {
  _analyticsEvents->EventSendVideoAdsWatchInterstitial(_interstitialEventWasSend, "failed_to_display",
                                                       _currentInterPlacement);
  _adsProvider->OnInterstitialFailedToDisplay();
  InvokeOnInterHidden();
}
