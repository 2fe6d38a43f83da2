#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Lifetime.h"
#include "game/services/AnalyticsEvents.h"

namespace eng {
class AnalyticsSink;
class AppEventsClient;
class AttributionClient;
class GameObject;
class Log;
class Platform;
}  // namespace eng
class IAdsProvider;
class InterstitialAdsController;
class RewardedVideoAdsController;
class loader;
class servicesSettingsSO;

// The one process-wide object of the game: created in the first loader
// scene and kept across every later load, it starts the outside services
// once, owns the analytics sender and the ad controllers, and then asks the
// loader for the game scene. The copy that every later loader scene brings
// removes itself at creation. Reached through Instance; nothing injects it.
class AnalyticsManager : public eng::Component {
 public:
  // How a platform is treated: Android and iOS use their own ad unit ids;
  // development builds (the desktop and headless builds here, like the
  // editors) use the Android ones; elsewhere nothing starts.
  enum class PlatformKind { Android, IOS, Development, Unsupported };
  static PlatformKind platformKindOf(const std::string& platformName);

  static constexpr float kServiceStartDelay = 1.f;

  // Scene references and settings.
  eng::Ref<eng::GameObject> _gdprWindow;
  eng::Ref<loader> _loader;
  bool _isDebug = false;
  std::shared_ptr<servicesSettingsSO> settings;
  // The outside services; the scene may hand in its own, otherwise the local
  // ones of this device are made at creation.
  std::shared_ptr<eng::AnalyticsSink> analyticsService;
  std::shared_ptr<eng::AttributionClient> attributionService;
  std::shared_ptr<eng::AppEventsClient> appEventsService;

  static AnalyticsManager* Instance;
  std::string _appstoreAppID;
  std::unique_ptr<IAdsProvider> _adsProvider;
  std::unique_ptr<AnalyticsEvents> _analyticsEvents;
  std::unique_ptr<RewardedVideoAdsController> _rewardedVideoAdsController;
  std::unique_ptr<InterstitialAdsController> _interstitialAdsController;
  float _defaultTimeScale = 1.f;

  AnalyticsManager();
  ~AnalyticsManager() override;
  void awake() override;

  void HandleSdkInitialization();
  // Schedules the service start; the services start once per process however
  // often this is asked.
  void StartGameplay();
  void ShowGDPRWindow();
  void PlayerAcceptGDPR();
  void OnPrivacyLinksPressed();
  // Opens the link in the system browser, only if it is an http(s) URL.
  static void OpenPrivacyLinks(eng::Platform& platform, eng::Log& log, const std::string& url);
  void InitializeAttribution();
  // For a mediation provider that reports its own start.
  void OnAdsProviderInitialized();
  void ImpressionDataReadyEvent() {}

  bool InterstitialAdsReady();
  bool RewardedAdsReady();
  bool ShowInterstitialAds(const std::string& placement, std::function<void()> onInterHid);
  void ShowRewardedAds(const std::string& placement, std::function<void(bool rewarded)> onRewardHid);

  void OnLevelStart(const AnalyticsEvents::LevelProperties& _levelProperties);
  void OnLevelFinish(const AnalyticsEvents::LevelProperties& _levelProperties);
  void OnRaceStart(const AnalyticsEvents::LevelProperties& _levelProperties);
  void OnBikeUnlocked(const AnalyticsEvents::LevelProperties& _levelProperties);
  void OnBikePartApplied(const AnalyticsEvents::LevelProperties& _levelProperties);

  // True for the copy that found an instance already running.
  bool isDuplicate() const { return duplicate_; }
  bool servicesStarted() const { return servicesStarted_; }

  // Test-only: forgets the process-wide instance, as at a cold start.
  static void ResetForTests() { Instance = nullptr; }

 private:
  void MakeLocalServices();
  void SetUpAdKeys();
  void StartServices();
  void StartAppEvents();
  void OnAppEventsInitialized();
  void OnHideUnity(bool isGameShown);
  // Wraps a callback handed to an outside service so it falls silent once
  // this manager is gone.
  std::function<void()> guarded(void (AnalyticsManager::*fn)());

  PlatformKind platform_ = PlatformKind::Unsupported;
  bool duplicate_ = false;
  bool startScheduled_ = false;
  bool servicesStarted_ = false;
};
