/*
 * Runs a rewarded ad from the player's request to a callback that says whether the reward was
 * earned. ShowRewardedAds stores the callback and asks the provider; OnReceivedRewardEvent only
 * marks the reward, and the callback receives that mark when PlayerHideRewarded or
 * RewardedFailedToDisplayEvent ends the request. A request that shows nothing ends at once with
 * false. Loads follow their own cycle of retries and replacements. The end time kept here is also
 * read by the interstitial controller for its cool-down.
 */
#include "game/services/RewardedVideoAdsController.h"

#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "game/services/AnalyticsEvents.h"
#include "game/services/IAdsProvider.h"
#include "game/services/adRetry.h"
#include "game/services/processDelayedCall.h"
#include "game/services/servicesSettingsSO.h"

RewardedVideoAdsController::RewardedVideoAdsController(eng::Engine& engine, AnalyticsEvents* analyticsEvents,
                                                       IAdsProvider* adsProvider)
    : engine_(engine), _adsProvider(adsProvider), _analyticsEvents(analyticsEvents) {
  _adsProvider->SetRewarded(this);
}

// Stops pending retries, whose lambda holds a raw pointer to this controller; the shared flag is
// still readable after the controller is gone.
RewardedVideoAdsController::~RewardedVideoAdsController() { *alive_ = false; }

float RewardedVideoAdsController::now() const { return static_cast<float>(engine_.time().time()); }

void RewardedVideoAdsController::SetUpAndroidKeys(const servicesSettingsSO& settings) {
  RewardedAdUnitId = settings.androidRewardedAdUnitId;
  // A null from Problem means the id can be used. An empty id sets _off, after which
  // LoadRewardedAd asks for nothing and ShowRewarded fails without reaching the provider.
  _off = settings.Problem("androidRewardedAdUnitId") != nullptr;
}

void RewardedVideoAdsController::SetUpIOSKeys(const servicesSettingsSO& settings) {
  RewardedAdUnitId = settings.iosRewardedAdUnitId;
  _off = settings.Problem("iosRewardedAdUnitId") != nullptr;
}

void RewardedVideoAdsController::InitializeRewardedAds() {
  _adsProvider->InitializeRewardedAds();
  // Starts the interstitial cool-down as well, since that controller measures its gap from this
  // value; rewarded requests themselves don't check it.
  _lastTimeRewardedShown = now();
}

void RewardedVideoAdsController::LoadRewardedAd() {
  if (!_off) _adsProvider->LoadRewardedAd();
}

bool RewardedVideoAdsController::RewardedIsReady() { return _adsProvider->RewardedIsReady(); }

void RewardedVideoAdsController::ShowRewardedAds(const std::string& placement, RewardHidden onRewardHid) {
  // Every request ends once with its own result: one asked for while an ad
  // shows ends at once, unrewarded, and leaves the ad on screen its callback
  // and its reward.
  if (_showing) {
    engine_.log().warning("REWARDED AD FOR " + placement + " REFUSED: ANOTHER IS ON SCREEN");
    if (onRewardHid) onRewardHid(false);
    return;
  }
  _currentRewardedPlacement = placement;
  // Reset before the provider is asked, so a reward from an earlier ad cannot count for this
  // request, and a failed show reports false.
  _rewardReceived = false;
  _onRewardHidden = std::move(onRewardHid);
  if (ShowRewarded()) {
    _showing = true;
    _rewardedEventWasSend = false;
    _analyticsEvents->EventSendVideoAdAvailableRewarded(true, _currentRewardedPlacement);
    _adsProvider->OnRewardedVideoShown();
    return;
  }
  // An ad that could not be shown still ends as a request: the callback gets false, and the end
  // time set on the way holds interstitials back for another 30 s.
  _analyticsEvents->EventSendVideoAdAvailableRewarded(false, _currentRewardedPlacement);
  InvokeOnRewardedHidden();
}

bool RewardedVideoAdsController::ShowRewarded() {
  // With _off set the provider is not asked at all. The started event goes out only after the
  // provider accepts, and before ShowRewardedAds sends the available one.
  if (_off || !_adsProvider->ShowRewarded()) return false;
  _analyticsEvents->EventSendVideoAdsStartedRewarded(_currentRewardedPlacement);
  return true;
}

void RewardedVideoAdsController::InvokeOnRewardedHidden() {
  // Cleared before the call, so a callback that asks for the next ad keeps it.
  RewardHidden done = std::move(_onRewardHidden);
  _onRewardHidden = nullptr;
  _showing = false;
  // Set at the end of the request rather than at its start, so the time spent watching doesn't use
  // up the interstitial cool-down.
  _lastTimeRewardedShown = now();
  // The flag is passed by value, so a callback that asks for the next ad, and so resets
  // _rewardReceived, doesn't change the result it was given.
  if (done) done(_rewardReceived);
}

void RewardedVideoAdsController::OnRewardedAdLoadedEvent() {
  _retryAttempt = 0;
  engine_.log().info("Rewarded loaded");
}

void RewardedVideoAdsController::OnRewardedVideoAdReadyEvent() { OnRewardedAdLoadedEvent(); }

void RewardedVideoAdsController::OnRewardedAdLoadFailedEvent() {
  ++_retryAttempt;
  const float delay = adRetryDelay(_retryAttempt);
  engine_.log().info("Rewarded failed to load; retry in " + std::to_string(static_cast<int>(delay)) + " s");
  // The delay doubles with each failure in a row up to 64 s: the second waits 4 s, the sixth and
  // later ones 64 s.
  processDelayedCall(engine_, delay, [this] { LoadRewardedAd(); }, alive_);
}

void RewardedVideoAdsController::OnRewardedAdDisplayedEvent() {
  _analyticsEvents->EventSendVideoAdsWatchRewarded(_rewardedEventWasSend, "watched", _currentRewardedPlacement);
}

void RewardedVideoAdsController::OnRewardedAdClickedEvent() {
  _analyticsEvents->EventSendVideoAdsWatchRewarded(_rewardedEventWasSend, "clicked", _currentRewardedPlacement);
}

void RewardedVideoAdsController::OnRewardedAdFailedToDisplayEvent() { LoadRewardedAd(); }

// Fetches the next ad only; the player's request ends in PlayerHideRewarded.
void RewardedVideoAdsController::OnRewardedAdHiddenEvent() { LoadRewardedAd(); }

// Reports the reward mark as it stands, so OnReceivedRewardEvent has to arrive before this call
// for the callback to get true.
void RewardedVideoAdsController::PlayerHideRewarded() {
  _analyticsEvents->EventSendVideoAdsWatchRewarded(_rewardedEventWasSend, "canceled", _currentRewardedPlacement);
  _adsProvider->OnRewardedVideoHide();
  InvokeOnRewardedHidden();
}

void RewardedVideoAdsController::OnReceivedRewardEvent() {
  _analyticsEvents->EventSendVideoAdsWatchRewarded(_rewardedEventWasSend, "reward_received",
                                                   _currentRewardedPlacement);
  _adsProvider->OnReceivedRewardEvent();
  // Only noted here. The callback waits for the end of the request, so the game isn't told of the
  // reward while the ad is still on screen.
  _rewardReceived = true;
}

void RewardedVideoAdsController::RewardedFailedToDisplayEvent() {
  _analyticsEvents->EventSendVideoAdsWatchRewarded(_rewardedEventWasSend, "failed_to_display",
                                                   _currentRewardedPlacement);
  _adsProvider->OnRewardedVideoFailedToDisplay();
  InvokeOnRewardedHidden();
}
