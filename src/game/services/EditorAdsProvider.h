#pragma once
#include <memory>
#include <string>

#include "engine/core/Lifetime.h"
#include "game/core/CallbackList.h"
#include "game/services/IAdsProvider.h"

namespace eng {
class Engine;
class GameObject;
}  // namespace eng

// The built-in test provider: an ad "loads" in 1 s and "shows" as a grey
// full-screen overlay with a close button and, for rewarded ads, a
// grant-reward button. Its four notification lists are shared by every
// instance of the class.
class EditorAdsProvider : public IAdsProvider {
 public:
  static CallbackList<> onInterAdClosedEvent;
  static CallbackList<> onRewardedAdClosedEvent;
  static CallbackList<> onAdRewardedEvent;
  static CallbackList<> onRewardedAvailableEvent;

  static constexpr int kOverlaySortingOrder = 9999;

  explicit EditorAdsProvider(eng::Engine& engine) : engine_(engine) {}
  // Takes its controllers out of the shared lists, which outlive it.
  ~EditorAdsProvider() override;
  EditorAdsProvider(const EditorAdsProvider&) = delete;
  EditorAdsProvider& operator=(const EditorAdsProvider&) = delete;

  void InitializeInterstitialAds() override;
  void LoadInterstitial() override;
  void SetInterstitial(InterstitialAdsController* controller) override { _interstitialAdsController = controller; }
  void SetRewarded(RewardedVideoAdsController* controller) override { _rewardedVideoAdsController = controller; }
  bool IsInterstitialReady() override { return _isInterstitialReady; }
  bool ShowInterstitial() override;
  void OnInterstitialShown() override;
  void OnInterstitialHide() override;
  void OnInterstitialFailedToDisplay() override {}
  void InitializeRewardedAds() override;
  void LoadRewardedAd() override;
  bool RewardedIsReady() override { return _isRewardedReady; }
  bool ShowRewarded() override;
  void OnRewardedVideoShown() override;
  void OnRewardedVideoHide() override;
  void OnReceivedRewardEvent() override;
  void OnRewardedVideoFailedToDisplay() override {}

  // The overlay while an ad is shown (null otherwise), and its buttons' actions.
  eng::GameObject* currentCanvas() const { return _currentCanvas.get(); }
  void CloseButtonPressed();
  void GrantRewardButtonPressed();

 private:
  void BuildOverlay(const std::string& title, bool withGrantButton);
  void RemoveControllersFromLists();

  eng::Engine& engine_;
  InterstitialAdsController* _interstitialAdsController = nullptr;
  RewardedVideoAdsController* _rewardedVideoAdsController = nullptr;
  bool _isInterstitialReady = false;
  bool _isRewardedReady = false;
  eng::Ref<eng::GameObject> _currentCanvas;
  eng::Ref<eng::GameObject> _grantRewardButton;
  // The 1 s loads end with the provider.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
