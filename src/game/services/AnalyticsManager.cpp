/*
 * Brings the process-wide services up in awake, then forwards ad and level-event calls to the
 * objects it owns. Awake builds those objects in dependency order, works out the platform kind,
 * hands ad unit ids to the controllers and, on a supported platform, schedules StartServices one
 * second later. That step starts app events and attribution, asks for the first ads and then loads
 * the game scene. The ad and event calls need an instance whose awake has finished. Work that runs
 * later, such as the delayed start and service callbacks, is tied to an alive flag.
 */
#include "game/services/AnalyticsManager.h"

#include <cctype>
#include <exception>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/platform/LocalAnalyticsSink.h"
#include "engine/platform/LocalAppEventsClient.h"
#include "engine/platform/LocalAttributionClient.h"
#include "engine/platform/Platform.h"
#include "game/core/loader.h"
#include "game/services/EditorAdsProvider.h"
#include "game/services/InterstitialAdsController.h"
#include "game/services/RewardedVideoAdsController.h"
#include "game/services/processDelayedCall.h"
#include "game/services/servicesSettingsSO.h"

AnalyticsManager* AnalyticsManager::Instance = nullptr;

namespace {

// The prefix must be lower case, because just the characters of s are folded. When s is shorter
// than the prefix, the size test fails first, so s is not read past its end.
bool startsWithNoCase(const std::string& s, const char* prefix) {
  size_t i = 0;
  for (; prefix[i]; ++i)
    if (i >= s.size() || std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
  return true;
}

bool isWebUrl(const std::string& url) {
  for (const char* scheme : {"https://", "http://"}) {
    const size_t n = std::char_traits<char>::length(scheme);
    if (startsWithNoCase(url, scheme) && url.size() > n) return true;
  }
  return false;
}

}  // namespace

AnalyticsManager::AnalyticsManager() = default;

// A copy that removed itself in awake is not Instance, so its destruction leaves the running
// manager registered.
AnalyticsManager::~AnalyticsManager() {
  // Destroyed with the engine, too, where onDestroy does not run: the static
  // must never point at a dead object.
  if (Instance == this) Instance = nullptr;
}

// Names are compared exactly, case included: "iOS" gives IOS, while "ios" falls through to
// Unsupported.
AnalyticsManager::PlatformKind AnalyticsManager::platformKindOf(const std::string& platformName) {
  if (platformName == "Android") return PlatformKind::Android;
  if (platformName == "iOS") return PlatformKind::IOS;
  // The browser build has the desktop's local services (no ad or attribution SDK runs in a page).
  for (const char* dev : {"Linux", "Windows", "Mac OS X", "headless", "web"})
    if (platformName == dev) return PlatformKind::Development;
  return PlatformKind::Unsupported;
}

// The callback holds the raw this pointer beside a weak reference to the alive flag, and reads the
// flag before using the pointer.
std::function<void()> AnalyticsManager::guarded(void (AnalyticsManager::*fn)()) {
  std::weak_ptr<bool> alive = aliveFlag();
  return [this, alive, fn] {
    if (auto a = alive.lock(); a && *a) (this->*fn)();
  };
}

// The order follows who needs whom: services before the analytics sender, sender and provider
// before the controllers, platform kind before the keys, keys before initialisation. A duplicate
// returns ahead of these steps, so its sender and controllers stay null.
void AnalyticsManager::awake() {
  eng::Engine& e = engine();
  if (Instance) {
    // The loader scene is loaded again after every race; the services already run.
    duplicate_ = true;
    e.log().info("AnalyticsManager: already running; the copy of this loader scene removes itself");
    e.destroy(gameObject());
    return;
  }
  Instance = this;
  e.keepAcrossLoads(gameObject());
  // Read once here, so coming back from a hidden game restores this scale, not the one in force
  // when it was hidden.
  _defaultTimeScale = e.time().timeScale();
  if (!settings) {
    e.log().warning("SERVICES SETTINGS NOT SET IN THE LOADER SCENE: services start without keys or ad unit ids");
    // A default object lets SetUpAdKeys and InitializeAttribution dereference settings without a
    // null check.
    settings = std::make_shared<servicesSettingsSO>();
  }
  MakeLocalServices();

  _adsProvider = std::make_unique<EditorAdsProvider>(e);
  // The sender keeps a reference to the sink, not a share in it, so analyticsService must not be
  // replaced after this point.
  _analyticsEvents = std::make_unique<AnalyticsEvents>(*analyticsService, e.platform());
  // The rewarded controller is built first because the interstitial one takes a pointer to it.
  // Both get plain pointers to the sender and the provider, which are declared earlier in the
  // class and so are destroyed after them.
  _rewardedVideoAdsController =
      std::make_unique<RewardedVideoAdsController>(e, _analyticsEvents.get(), _adsProvider.get());
  _interstitialAdsController = std::make_unique<InterstitialAdsController>(
      e, _analyticsEvents.get(), _rewardedVideoAdsController.get(), _adsProvider.get());

  platform_ = platformKindOf(e.platform().platformName());
  SetUpAdKeys();
  HandleSdkInitialization();
}

void AnalyticsManager::MakeLocalServices() {
  eng::Engine& e = engine();
  if (!analyticsService) {
    const eng::Time* clock = &e.time();
    // The sink gets a function instead of a fixed time, so each call reads the current engine
    // time. It captures a raw pointer, so the engine's clock must outlive the sink.
    auto now = [clock] { return clock->time(); };
    analyticsService = std::make_shared<eng::LocalAnalyticsSink>(e.platform(), e.log(), now);
  }
  if (!attributionService) attributionService = std::make_shared<eng::LocalAttributionClient>(e.log());
  if (!appEventsService) appEventsService = eng::LocalAppEventsClient::create(e);
}

void AnalyticsManager::SetUpAdKeys() {
  switch (platform_) {
    case PlatformKind::Android:
    case PlatformKind::Development:
      _interstitialAdsController->SetUpAndroidKeys(*settings);
      _rewardedVideoAdsController->SetUpAndroidKeys(*settings);
      break;
    case PlatformKind::IOS:
      _interstitialAdsController->SetUpIOSKeys(*settings);
      _rewardedVideoAdsController->SetUpIOSKeys(*settings);
      break;
    case PlatformKind::Unsupported: break;
  }
}

// The controllers are initialised on an unsupported platform too; what is held back there is the
// delayed start, and with it the ad loads and the game scene.
void AnalyticsManager::HandleSdkInitialization() {
  _interstitialAdsController->InitializeInterstitialAds();
  _rewardedVideoAdsController->InitializeRewardedAds();
  if (platform_ == PlatformKind::Unsupported) {
    engine().log().warning("PLATFORM '" + engine().platform().platformName() +
                           "' IS NOT SUPPORTED: the services and the game scene do not start");
    return;
  }
  StartGameplay();
}

// startScheduled_ is not reset once set, so the first request wins. On a supported platform awake
// makes that request, and a later PlayerAcceptGDPR just hides the window and logs.
void AnalyticsManager::StartGameplay() {
  if (startScheduled_) {
    engine().log().info("AnalyticsManager: the service start is already under way");
    return;
  }
  startScheduled_ = true;
  processDelayedCall(engine(), kServiceStartDelay, [this] { StartServices(); }, aliveFlag());
}

// The scene load is requested last, after the services have been started and the first ads asked
// for. Nothing here waits for their results.
void AnalyticsManager::StartServices() {
  servicesStarted_ = true;
  StartAppEvents();
  InitializeAttribution();
  _interstitialAdsController->LoadInterstitial();
  _rewardedVideoAdsController->LoadRewardedAd();
  if (loader* l = _loader.get())
    l->LoadGameplayScene();
  else
    engine().log().error("AnalyticsManager: no loader in the scene to load the game scene");
}

// A service that is already initialised is activated directly; otherwise activation is left to
// OnAppEventsInitialized.
void AnalyticsManager::StartAppEvents() {
  // An outside service failing to start must not keep the player from the game.
  try {
    if (appEventsService->isInitialized()) {
      appEventsService->activateApp();
      return;
    }
    std::weak_ptr<bool> alive = aliveFlag();
    // guarded() accepts methods without parameters, so the callback that carries the visibility
    // flag repeats the alive check in its own lambda.
    appEventsService->initialize(guarded(&AnalyticsManager::OnAppEventsInitialized), [this, alive](bool shown) {
      if (auto a = alive.lock(); a && *a) OnHideUnity(shown);
    });
  } catch (const std::exception& ex) {
    engine().log().error(std::string("Ad network initialisation (app events) failed: ") + ex.what());
  }
}

// The callback brings no result, so success is read back from the service before it is used.
void AnalyticsManager::OnAppEventsInitialized() {
  if (!appEventsService->isInitialized()) {
    engine().log().warning("Failed to initialise the app events service");
    return;
  }
  appEventsService->setAdvertiserTracking(true);
  appEventsService->activateApp();
}

void AnalyticsManager::OnHideUnity(bool isGameShown) {
  engine().time().setTimeScale(isGameShown ? _defaultTimeScale : 0.f);
}

// The app id is checked on iOS alone, so a missing one does not stop attribution on Android. Debug
// mode is set before initialize, and start comes last.
void AnalyticsManager::InitializeAttribution() {
  // Settings it cannot use keep it off; reading them has said which field.
  if (settings->Problem("attributionDevKey") ||
      (platform_ == PlatformKind::IOS && settings->Problem("appstoreAppId"))) {
    engine().log().info("Attribution not started: its settings are not usable");
    return;
  }
  if (platform_ == PlatformKind::IOS) _appstoreAppID = settings->appstoreAppId;
  attributionService->setDebug(_isDebug);
  attributionService->initialize(settings->attributionDevKey, _appstoreAppID);
  attributionService->start();
}

void AnalyticsManager::ShowGDPRWindow() {
  if (eng::GameObject* w = _gdprWindow.get())
    w->setActive(true);
  else
    engine().log().warning("AnalyticsManager: no consent window to show (not set, or gone with its scene)");
}

void AnalyticsManager::PlayerAcceptGDPR() {
  if (eng::GameObject* w = _gdprWindow.get()) w->setActive(false);
  StartGameplay();
}

// settings may still be null before awake has run; the empty string passed then fails the URL
// check and ends in a warning.
void AnalyticsManager::OnPrivacyLinksPressed() {
  OpenPrivacyLinks(engine().platform(), engine().log(), settings ? settings->privacyPolicyUrl : std::string());
}

void AnalyticsManager::OpenPrivacyLinks(eng::Platform& platform, eng::Log& log, const std::string& url) {
  if (!isWebUrl(url)) {
    log.warning("PRIVACY LINK IS NOT AN HTTP(S) URL, NOT OPENED: '" + url + "'");
    return;
  }
  platform.openUrl(url);
}

// Initialisation comes before the loads so that handlers are registered by the time an ad is
// reported as ready.
void AnalyticsManager::OnAdsProviderInitialized() {
  engine().log().info("Ads provider initialised");
  _interstitialAdsController->InitializeInterstitialAds();
  _rewardedVideoAdsController->InitializeRewardedAds();
  _interstitialAdsController->LoadInterstitial();
  _rewardedVideoAdsController->LoadRewardedAd();
}

bool AnalyticsManager::InterstitialAdsReady() { return _interstitialAdsController->IsInterstitialReady(); }

bool AnalyticsManager::RewardedAdsReady() { return _rewardedVideoAdsController->RewardedIsReady(); }

bool AnalyticsManager::ShowInterstitialAds(const std::string& placement, std::function<void()> onInterHid) {
  return _interstitialAdsController->ShowInterAds(placement, std::move(onInterHid));
}

// There is no return value, unlike the interstitial call; the outcome reaches the caller through
// the callback's bool.
void AnalyticsManager::ShowRewardedAds(const std::string& placement, std::function<void(bool)> onRewardHid) {
  _rewardedVideoAdsController->ShowRewardedAds(placement, std::move(onRewardHid));
}

void AnalyticsManager::OnLevelStart(const AnalyticsEvents::LevelProperties& p) { _analyticsEvents->OnLevelStart(p); }

void AnalyticsManager::OnLevelFinish(const AnalyticsEvents::LevelProperties& p) { _analyticsEvents->OnLevelFinish(p); }

void AnalyticsManager::OnRaceStart(const AnalyticsEvents::LevelProperties& p) { _analyticsEvents->OnRaceStart(p); }

void AnalyticsManager::OnBikeUnlocked(const AnalyticsEvents::LevelProperties& p) {
  _analyticsEvents->OnNewBikeUnlocked(p);
}

void AnalyticsManager::OnBikePartApplied(const AnalyticsEvents::LevelProperties& p) {
  _analyticsEvents->OnBikePartApplied(p);
}
