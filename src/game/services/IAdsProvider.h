#pragma once

class InterstitialAdsController;
class RewardedVideoAdsController;

// Between the ad controllers and an ad network. The provider reports back to
// the controllers it was given through their notification operations.
class IAdsProvider {
 public:
  virtual ~IAdsProvider() = default;
  virtual void InitializeInterstitialAds() = 0;
  virtual void LoadInterstitial() = 0;
  virtual void SetInterstitial(InterstitialAdsController* controller) = 0;
  virtual void SetRewarded(RewardedVideoAdsController* controller) = 0;
  virtual bool IsInterstitialReady() = 0;
  // True when the ad is on screen.
  virtual bool ShowInterstitial() = 0;
  virtual void OnInterstitialShown() = 0;
  virtual void OnInterstitialHide() = 0;
  virtual void OnInterstitialFailedToDisplay() = 0;
  virtual void InitializeRewardedAds() = 0;
  virtual void LoadRewardedAd() = 0;
  virtual bool RewardedIsReady() = 0;
  virtual bool ShowRewarded() = 0;
  virtual void OnRewardedVideoShown() = 0;
  virtual void OnRewardedVideoHide() = 0;
  virtual void OnReceivedRewardEvent() = 0;
  virtual void OnRewardedVideoFailedToDisplay() = 0;
};
