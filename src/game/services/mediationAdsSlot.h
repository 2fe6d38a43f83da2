#pragma once
#include "game/services/IAdsProvider.h"

// The slot for an ad mediation service: it keeps its controllers and answers
// no to every query until a real client is plugged in behind it. The tag only
// tells the two slots apart.
template <class Tag>
class mediationAdsSlot : public IAdsProvider {
 public:
  void InitializeInterstitialAds() override {}
  void LoadInterstitial() override {}
  void SetInterstitial(InterstitialAdsController* controller) override { _interstitialAdsController = controller; }
  void SetRewarded(RewardedVideoAdsController* controller) override { _rewardedVideoAdsController = controller; }
  bool IsInterstitialReady() override { return false; }
  bool ShowInterstitial() override { return false; }
  void OnInterstitialShown() override {}
  void OnInterstitialHide() override {}
  void OnInterstitialFailedToDisplay() override {}
  void InitializeRewardedAds() override {}
  void LoadRewardedAd() override {}
  bool RewardedIsReady() override { return false; }
  bool ShowRewarded() override { return false; }
  void OnRewardedVideoShown() override {}
  void OnRewardedVideoHide() override {}
  void OnReceivedRewardEvent() override {}
  void OnRewardedVideoFailedToDisplay() override {}

  InterstitialAdsController* _interstitialAdsController = nullptr;
  RewardedVideoAdsController* _rewardedVideoAdsController = nullptr;
};
