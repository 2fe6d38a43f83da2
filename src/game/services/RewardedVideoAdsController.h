#pragma once
#include <functional>
#include <memory>
#include <string>

namespace eng {
class Engine;
}
class AnalyticsEvents;
class IAdsProvider;
class servicesSettingsSO;

// Ads the player chooses to watch for a reward. Every step is reported to
// the analytics sender; failed loads retry after 2, 4, 8, 16, 32, then 64 s.
// Made once by the analytics manager and kept for the whole run.
class RewardedVideoAdsController {
 public:
  using RewardHidden = std::function<void(bool rewarded)>;

  RewardedVideoAdsController(eng::Engine& engine, AnalyticsEvents* analyticsEvents, IAdsProvider* adsProvider);
  ~RewardedVideoAdsController();
  RewardedVideoAdsController(const RewardedVideoAdsController&) = delete;
  RewardedVideoAdsController& operator=(const RewardedVideoAdsController&) = delete;

  std::string RewardedAdUnitId = "rewarded-ad-unit-not-set";
  float _lastTimeRewardedShown = 0.f;

  void SetUpAndroidKeys(const servicesSettingsSO& settings);
  void SetUpIOSKeys(const servicesSettingsSO& settings);
  void InitializeRewardedAds();
  void LoadRewardedAd();
  bool RewardedIsReady();
  // No cool-down: a rewarded ad is the player's own choice.
  void ShowRewardedAds(const std::string& placement, RewardHidden onRewardHid);

  // Notifications from the provider.
  void OnRewardedAdLoadedEvent();
  void OnRewardedVideoAdReadyEvent();
  void OnRewardedAdLoadFailedEvent();
  void OnRewardedAdDisplayedEvent();
  void OnRewardedAdClickedEvent();
  void OnRewardedAdFailedToDisplayEvent();
  void OnRewardedAdHiddenEvent();
  void OnRewardedAdReceivedRewardEvent() {}
  void OnRewardedAdRevenuePaidEvent() {}
  void PlayerHideRewarded();
  void OnReceivedRewardEvent();
  void RewardedFailedToDisplayEvent();

  int retryAttempt() const { return _retryAttempt; }

 private:
  bool ShowRewarded();
  void InvokeOnRewardedHidden();
  float now() const;

  eng::Engine& engine_;
  int _retryAttempt = 0;
  IAdsProvider* _adsProvider;
  AnalyticsEvents* _analyticsEvents;
  bool _rewardedEventWasSend = false;
  std::string _currentRewardedPlacement;
  bool _rewardReceived = false;
  RewardHidden _onRewardHidden;
  // A request is on screen; another is refused until it ends.
  bool _showing = false;
  // No usable ad unit id in the settings: nothing is loaded or shown.
  bool _off = false;
  // Retries scheduled on the clock end with the controller.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
