/*
 * Simulates an ad network with timers and an overlay, and reports to the two ad controllers
 * through static callback lists. The controllers must be set before the Initialize methods, which
 * bind their lasting handlers. Loading sets a ready flag after a delay, showing clears it and
 * builds the overlay, and the OnShown methods add the handlers needed for that one ad. The
 * overlay's buttons then invoke the lists, and the hide and reward methods take the per-ad
 * handlers out again.
 */
#include "game/services/EditorAdsProvider.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/services/InterstitialAdsController.h"
#include "game/services/RewardedVideoAdsController.h"
#include "game/services/processDelayedCall.h"

CallbackList<> EditorAdsProvider::onInterAdClosedEvent;
CallbackList<> EditorAdsProvider::onRewardedAdClosedEvent;
CallbackList<> EditorAdsProvider::onAdRewardedEvent;
CallbackList<> EditorAdsProvider::onRewardedAvailableEvent;

namespace {

constexpr float kLoadSeconds = 1.f;
const eng::Color kBlack{0.f, 0.f, 0.f, 1.f};
const eng::Color kGrey{0.5f, 0.5f, 0.5f, 1.f};

// Removal depends on two bindings of the same object and method comparing equal, since callers
// build a fresh one to find the one added earlier.
template <class T>
myCallback call(T* obj, void (T::*method)()) {
  return myCallback::bind(obj, method);
}

// Removes every registration of one binding (it may have been added more than once).
void removeAll(CallbackList<>& list, const myCallback& c) {
  // Stops at the first pass that leaves the size unchanged. With three entries, two of them this
  // binding, removing one at a time gives 3, 2, 1, and then a last pass that stays at 1.
  size_t before = 0;
  do {
    before = list.size();
    list.remove(c);
  } while (list.size() < before);
}

eng::GameObject& element(eng::Engine& e, const char* name, eng::GameObject& parent, eng::Vec2 size, eng::Vec2 anchor,
                         eng::Vec2 offset) {
  eng::GameObject& o = e.createObject(name, &parent);
  o.addComponent<eng::RectTransform>(size, anchor).setAnchoredPosition(offset);
  return o;
}

void label(eng::Engine& e, const char* name, eng::GameObject& parent, const std::string& text, float fontSize) {
  eng::GameObject& o = element(e, name, parent, {150.f, 100.f}, {0.5f, 0.5f}, {0.f, 0.f});
  auto& t = o.addComponent<eng::Text>(text, fontSize, kBlack);
  t.outline = false;
}

// The image is both the visible face and the button's target. It sits on the same object as the
// button, so the raw pointer to it does not outlive its owner.
eng::GameObject& button(eng::Engine& e, const char* name, eng::GameObject& parent, float y, std::function<void()> fn) {
  eng::GameObject& o = element(e, name, parent, {200.f, 100.f}, {0.5f, 0.f}, {0.f, y});
  auto& img = o.addComponent<eng::Image>(eng::Color(1.f));
  auto& b = o.addComponent<eng::Button>();
  b.targetImage = &img;
  b.addListener(std::move(fn));
  return o;
}

}  // namespace

// The flag is lowered first, so pending loads and overlay buttons that still fire find it false.
// The overlay is destroyed without invoking the closed lists.
EditorAdsProvider::~EditorAdsProvider() {
  *alive_ = false;
  RemoveControllersFromLists();
  if (eng::GameObject* c = _currentCanvas.get()) engine_.destroy(*c);
}

// Covers the lasting handlers from the Initialize methods as well as the per-ad ones, because the
// provider can be destroyed while an ad is on screen. A controller that was not set is skipped.
void EditorAdsProvider::RemoveControllersFromLists() {
  if (auto* i = _interstitialAdsController) {
    removeAll(onInterAdClosedEvent, call(i, &InterstitialAdsController::OnInterstitialHiddenEvent));
    removeAll(onInterAdClosedEvent, call(i, &InterstitialAdsController::PlayerHideInter));
  }
  if (auto* r = _rewardedVideoAdsController) {
    removeAll(onRewardedAvailableEvent, call(r, &RewardedVideoAdsController::OnRewardedVideoAdReadyEvent));
    removeAll(onRewardedAdClosedEvent, call(r, &RewardedVideoAdsController::OnRewardedAdHiddenEvent));
    removeAll(onRewardedAdClosedEvent, call(r, &RewardedVideoAdsController::PlayerHideRewarded));
    removeAll(onAdRewardedEvent, call(r, &RewardedVideoAdsController::OnReceivedRewardEvent));
  }
}

void EditorAdsProvider::InitializeInterstitialAds() {
  onInterAdClosedEvent.add(call(_interstitialAdsController, &InterstitialAdsController::OnInterstitialHiddenEvent));
}

// The reward handler is not added here; OnRewardedVideoShown adds it for each ad.
void EditorAdsProvider::InitializeRewardedAds() {
  auto* r = _rewardedVideoAdsController;
  onRewardedAvailableEvent.add(call(r, &RewardedVideoAdsController::OnRewardedVideoAdReadyEvent));
  onRewardedAdClosedEvent.add(call(r, &RewardedVideoAdsController::OnRewardedAdHiddenEvent));
}

void EditorAdsProvider::LoadInterstitial() {
  processDelayedCall(engine_, kLoadSeconds, [this] { _isInterstitialReady = true; }, alive_);
}

void EditorAdsProvider::LoadRewardedAd() {
  processDelayedCall(
      engine_, kLoadSeconds,
      [this] {
        // Set before the event, so a handler that asks RewardedIsReady gets true.
        _isRewardedReady = true;
        onRewardedAvailableEvent.invoke();
      },
      alive_);
}

bool EditorAdsProvider::ShowInterstitial() {
  // One overlay at a time: an ad of the other kind on screen cannot be covered.
  if (_currentCanvas.get()) return false;
  // Shows whether or not an ad has loaded: a stand-in has nothing to wait for.
  _isInterstitialReady = false;
  BuildOverlay("Inter is showing", false);
  return true;
}

// Same rules as ShowInterstitial, but the overlay also gets the grant button.
bool EditorAdsProvider::ShowRewarded() {
  if (_currentCanvas.get()) return false;
  _isRewardedReady = false;
  BuildOverlay("Rewarded is showing", true);
  return true;
}

void EditorAdsProvider::OnInterstitialShown() {
  // Remove, then add: registered exactly once however often it is shown.
  const myCallback hide = call(_interstitialAdsController, &InterstitialAdsController::PlayerHideInter);
  onInterAdClosedEvent.remove(hide);
  onInterAdClosedEvent.add(hide);
}

void EditorAdsProvider::OnInterstitialHide() {
  onInterAdClosedEvent.remove(call(_interstitialAdsController, &InterstitialAdsController::PlayerHideInter));
}

// Both handlers are removed before being added, which also covers an ad closed without a reward:
// its reward handler is still registered when the next ad is shown.
void EditorAdsProvider::OnRewardedVideoShown() {
  auto* r = _rewardedVideoAdsController;
  const myCallback hide = call(r, &RewardedVideoAdsController::PlayerHideRewarded);
  onRewardedAdClosedEvent.remove(hide);
  onRewardedAdClosedEvent.add(hide);
  const myCallback reward = call(r, &RewardedVideoAdsController::OnReceivedRewardEvent);
  onAdRewardedEvent.remove(reward);
  onAdRewardedEvent.add(reward);
}

// Takes out the hide handler alone; the reward handler is removed by OnReceivedRewardEvent.
void EditorAdsProvider::OnRewardedVideoHide() {
  onRewardedAdClosedEvent.remove(call(_rewardedVideoAdsController, &RewardedVideoAdsController::PlayerHideRewarded));
}

void EditorAdsProvider::OnReceivedRewardEvent() {
  onAdRewardedEvent.remove(call(_rewardedVideoAdsController, &RewardedVideoAdsController::OnReceivedRewardEvent));
}

void EditorAdsProvider::CloseButtonPressed() {
  if (eng::GameObject* c = _currentCanvas.get()) engine_.destroy(*c);
  // Cleared before the callbacks run, because the Show methods refuse while a canvas is set and a
  // callback may ask for the next ad.
  _currentCanvas = nullptr;
  // Both lists, whichever kind was shown: closing either reloads both kinds.
  // Both are read before either is told, so an ad that the first list's
  // callbacks ask for is not closed by this same press.
  const CallbackList<> inter = onInterAdClosedEvent;
  const CallbackList<> rewarded = onRewardedAdClosedEvent;
  // Invoking local copies also lets handlers add or remove registrations without changing the list
  // being run.
  inter.invoke();
  rewarded.invoke();
}

// Removes the button but leaves the overlay up, so the ad still ends through the close button.
// Closing without pressing this one does not invoke onAdRewardedEvent.
void EditorAdsProvider::GrantRewardButtonPressed() {
  if (eng::GameObject* b = _grantRewardButton.get()) engine_.destroy(*b);
  _grantRewardButton = nullptr;
  onAdRewardedEvent.invoke();
}

void EditorAdsProvider::BuildOverlay(const std::string& title, bool withGrantButton) {
  // One overlay at a time; a second show replaces the first.
  if (eng::GameObject* old = _currentCanvas.get()) engine_.destroy(*old);
  eng::Engine::BuildScope scope(engine_);
  eng::GameObject& root = engine_.createObject("Ads Overlay");
  // The overlay belongs to the process-wide ad layer: a scene load while it
  // is up must not strand the request without its close button.
  engine_.keepAcrossLoads(root);
  // The high sorting order is meant to draw the overlay above the game's own canvases.
  root.addComponent<eng::Canvas>().sortingOrder = kOverlaySortingOrder;
  _currentCanvas = &root;

  eng::GameObject& back = engine_.createObject("Back", &root);
  back.addComponent<eng::RectTransform>().stretch();
  back.addComponent<eng::Image>(kGrey);

  eng::GameObject& head = element(engine_, "Title", root, {200.f, 50.f}, {0.5f, 1.f}, {0.f, -100.f});
  head.addComponent<eng::Text>(title, 48.f, kBlack).outline = false;

  // The buttons may outlive the provider until the end of the frame.
  std::weak_ptr<bool> alive = alive_;
  // Each button action checks the provider's alive flag before using this, as the load timers do
  // through processDelayedCall.
  auto guarded = [this, alive](void (EditorAdsProvider::*fn)()) {
    return [this, alive, fn] {
      if (auto a = alive.lock(); a && *a) (this->*fn)();
    };
  };
  eng::GameObject& close =
      button(engine_, "Close Button", root, 200.f, guarded(&EditorAdsProvider::CloseButtonPressed));
  label(engine_, "Close Button Text", close, "CLOSE", 48.f);

  // Reset before the early return, so an interstitial overlay does not keep a reference to the
  // grant button of an earlier rewarded ad.
  _grantRewardButton = nullptr;
  if (!withGrantButton) return;
  // The two buttons share an anchor and are 100 high: offsets 200 and 320 put them 120 apart,
  // leaving a gap of 20.
  eng::GameObject& grant =
      button(engine_, "Grant Reward Button", root, 320.f, guarded(&EditorAdsProvider::GrantRewardButtonPressed));
  label(engine_, "Grant Reward Button Text", grant, "GRANT REWARD", 30.f);
  _grantRewardButton = &grant;
}
