#pragma once
#include <functional>
#include <memory>
#include <string>

namespace eng {
class Engine;
}
class AnalyticsEvents;
class IAdsProvider;
class RewardedVideoAdsController;
class servicesSettingsSO;

// Full-screen ads between moments of play, at most one per 30 s of game time
// and never within 30 s after a rewarded ad. Every ended request restarts the
// cool-down, one that showed nothing too. Failed loads retry after 2, 4, 8,
// 16, 32, then 64 s. Made once by the analytics manager and kept for the run.
class InterstitialAdsController {
 public:
  static constexpr float kCoolDown = 30.f;

  InterstitialAdsController(eng::Engine& engine, AnalyticsEvents* analyticsEvents,
                            RewardedVideoAdsController* rewardedVideoAdsController, IAdsProvider* adsProvider);
  ~InterstitialAdsController();
  InterstitialAdsController(const InterstitialAdsController&) = delete;
  InterstitialAdsController& operator=(const InterstitialAdsController&) = delete;

  std::string InterstitialAdUnitId = "interstitial-ad-unit-not-set";

  void SetUpAndroidKeys(const servicesSettingsSO& settings);
  void SetUpIOSKeys(const servicesSettingsSO& settings);
  void InitializeInterstitialAds();
  void LoadInterstitial();
  bool IsInterstitialReady();
  // True when an ad went on screen; otherwise the request is over at once
  // (onInterHidden already called).
  bool ShowInterAds(const std::string& placement, std::function<void()> onInterHidden);

  // Notifications from the provider.
  void OnInterstitialLoadedEvent();
  void OnInterstitialLoadFailedEvent();
  void OnInterstitialDisplayedEvent();
  void OnInterstitialClickedEvent();
  void OnInterstitialAdFailedToDisplayEvent();
  void OnInterstitialHiddenEvent();
  void PlayerHideInter();
  void InterFailedToDisplay();

  float lastTimeInterShown() const { return _lastTimeInterShown; }
  int retryAttempt() const { return _retryAttempt; }

 private:
  bool ShowInterstitial();
  void InvokeOnInterHidden();
  float now() const;

  eng::Engine& engine_;
  int _retryAttempt = 0;
  IAdsProvider* _adsProvider;
  AnalyticsEvents* _analyticsEvents;
  RewardedVideoAdsController* _rewardedVideoAdsController;
  float _lastTimeInterShown = 0.f;
  std::function<void()> _onInterHidden;
  std::string _currentInterPlacement;
  bool _interstitialEventWasSend = false;
  // A request is on screen; another is refused until it ends.
  bool _showing = false;
  // No usable ad unit id in the settings: nothing is loaded or shown.
  bool _off = false;
  // Retries scheduled on the clock end with the controller.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
