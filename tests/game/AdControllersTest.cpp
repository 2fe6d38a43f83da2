/*
 * Tests the interstitial and rewarded ad controllers against interchangeable providers, with the
 * engine's clock moved on by hand. A rig wires provider, recording sink, analytics and both
 * controllers together; a test asks for ads through the controllers, presses overlay buttons by
 * name, and checks callbacks and recorded events. Both controllers share one provider and
 * influence each other: a rewarded ad that ends holds back the next interstitial. A request gets
 * its callback whether it is refused, cannot be shown or is closed, and much of the checking is
 * about when that happens and with what result.
 */
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>

#include "ServicesFixture.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "game/services/AnalyticsEvents.h"
#include "game/services/EditorAdsProvider.h"
#include "game/services/InterstitialAdsController.h"
#include "game/services/MainMediationAdsProvider.h"
#include "game/services/RewardedVideoAdsController.h"

namespace {

// A provider whose loads always fail, noting when each one was asked for.
class FailingProvider : public MainMediationAdsProvider {
 public:
  explicit FailingProvider(eng::Engine& e) : engine(e) {}
  // The failure is reported from inside the load call, before it returns, so the controller has to
  // cope with its load failing while it is still asking. The time is noted first, which keeps the
  // record in request order.
  void LoadInterstitial() override {
    interLoads.push_back(engine.time().time());
    _interstitialAdsController->OnInterstitialLoadFailedEvent();
  }
  void LoadRewardedAd() override {
    rewardedLoads.push_back(engine.time().time());
    _rewardedVideoAdsController->OnRewardedAdLoadFailedEvent();
  }
  eng::Engine& engine;
  std::vector<double> interLoads, rewardedLoads;
};

// Turns n times into n - 1 differences; an empty or single-entry list gives an empty result.
// Rounding to whole seconds hides that a retry can only fire on a frame, a little after its delay
// has run out.
std::vector<double> gaps(const std::vector<double>& times) {
  std::vector<double> out;
  for (size_t i = 1; i < times.size(); ++i) out.push_back(std::round(times[i] - times[i - 1]));
  return out;
}

}  // namespace

template <class P>
std::unique_ptr<P> makeProvider(eng::Engine& e) {
  // The choice is made at compile time, and the branch not taken is never instantiated. An
  // ordinary if would fail to compile for a provider that lacks one of the two constructors.
  if constexpr (std::is_constructible_v<P, eng::Engine&>)
    return std::make_unique<P>(e);
  else
    return std::make_unique<P>();
}

// The controllers as the analytics manager wires them, over a chosen provider.
template <class Provider>
class AdsRig {
 public:
  explicit AdsRig(eng::Engine& e, const eng::Platform& platform)
      : owned(makeProvider<Provider>(e)),
        provider(*owned),
        events(sink, platform),
        rewarded(e, &events, &provider),
        inter(e, &events, &rewarded, &provider) {
    inter.InitializeInterstitialAds();
    rewarded.InitializeRewardedAds();
  }
  // Members are built in this order and destroyed in reverse, whatever the initializer list says.
  // The provider must come first, as the controllers take its address, and rewarded must precede
  // inter, which is given a pointer to it. On the way out both controllers are gone before the
  // provider they point to.
  std::unique_ptr<Provider> owned;
  Provider& provider;
  RecordingSink sink;
  AnalyticsEvents events;
  RewardedVideoAdsController rewarded;
  InterstitialAdsController inter;
};

class AdControllers : public ServicesTest {
 protected:
  // Calls the button directly, so no pointer input or frame is involved and the close callback
  // runs before this returns. A failed assertion here ends just this helper; the calling test
  // carries on.
  void press(const char* name) {
    eng::GameObject* o = engine->findObject(name);
    ASSERT_NE(o, nullptr) << name;
    o->getComponent<eng::Button>()->press();
  }
  // Asks for an interstitial; true when it went on screen. A refused one must
  // have ended at once with its callback.
  template <class Rig>
  bool requestInter(Rig& rig) {
    // The callback holds this local by reference, so an ad that did go up has to be closed before
    // the function returns, while the counter still exists.
    int hidden = 0;
    bool shown = rig.inter.ShowInterAds("between_levels", [&hidden] { ++hidden; });
    EXPECT_EQ(hidden, shown ? 0 : 1);
    if (shown) press("Close Button");
    frames(1);
    return shown;
  }
};

TEST_F(AdControllers, TheInterstitialCoolDownRestartsWithEveryEndedRequest) {
  struct Case {
    const char* what;
    std::vector<double> requestAt;
    std::vector<bool> shown;
  };
  // The start of the engine counts as an ended ad. In the last case the ad closes at 31, the
  // request at 50 comes 19 s later and is refused, and that refusal restarts the wait; 82 is 32 s
  // after it, so the third request is shown.
  const Case cases[] = {
      {"30 s after the start", {31}, {true}},
      {"a refused request 20 s in pushes the next", {20, 31}, {false, false}},
      {"30 s after the refused one", {20, 51}, {false, true}},
      {"30 s after a closed one", {31, 50, 82}, {true, false, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new engine puts the clock back to zero for each case. The rig is declared after it inside
    // the loop, so it is gone before the next round replaces the engine it refers to.
    engine = std::make_unique<eng::Engine>(platform, log, 42);
    AdsRig<EditorAdsProvider> rig(*engine, platform);
    for (size_t i = 0; i < c.requestAt.size(); ++i) {
      runUntil(c.requestAt[i]);
      const size_t eventsBefore = rig.sink.events.size();
      EXPECT_EQ(requestInter(rig), c.shown[i]) << "request " << i;
      if (!c.shown[i]) {
        EXPECT_EQ(rig.sink.events.size(), eventsBefore);  // refused: no analytics at all
      }
    }
  }
}

TEST_F(AdControllers, NoInterstitialWithin30SecondsAfterARewardedAdEnded) {
  AdsRig<EditorAdsProvider> rig(*engine, platform);
  runUntil(40);
  // Starts as true so that the false expected below proves the callback ran.
  bool rewarded = true;
  rig.rewarded.ShowRewardedAds("chest", [&](bool r) { rewarded = r; });
  runUntil(45);
  press("Close Button");
  EXPECT_FALSE(rewarded);
  runUntil(70);  // 70 s since the last interstitial, 25 s since the rewarded one ended
  EXPECT_FALSE(requestInter(rig));
  runUntil(101);
  EXPECT_TRUE(requestInter(rig));
}

TEST_F(AdControllers, ACallbackMayAskForTheNextAdAtOnce) {
  AdsRig<EditorAdsProvider> rig(*engine, platform);
  runUntil(40);
  // The answer is collected inside the callback, where the first ad's request must already be
  // finished: otherwise the nested rewarded request would be turned away as overlapping.
  bool interShown = true;
  std::vector<bool> second;
  rig.rewarded.ShowRewardedAds("chest", [&](bool) {
    // Just ended: too soon for an interstitial, fine for another rewarded ad.
    interShown = rig.inter.ShowInterAds("after_chest", nullptr);
    rig.rewarded.ShowRewardedAds("chest_again", [&](bool r) { second.push_back(r); });
  });
  press("Close Button");
  EXPECT_FALSE(interShown);
  ASSERT_NE(rig.provider.currentCanvas(), nullptr);  // the second rewarded ad is up
  press("Close Button");
  EXPECT_EQ(second, std::vector<bool>{false});
}

TEST_F(AdControllers, ARewardedAdAskedForAsAnInterstitialClosesStaysUpAndPays) {
  AdsRig<EditorAdsProvider> rig(*engine, platform);
  runUntil(31);
  std::vector<bool> rewarded;
  ASSERT_TRUE(rig.inter.ShowInterAds("between_levels", [&] {
    rig.rewarded.ShowRewardedAds("double_reward", [&](bool r) { rewarded.push_back(r); });
  }));
  press("Close Button");
  frames(1);
  EXPECT_TRUE(rewarded.empty()) << "the press that closed the interstitial leaves the rewarded ad alone";
  ASSERT_NE(rig.provider.currentCanvas(), nullptr);
  press("Grant Reward Button");
  press("Close Button");
  EXPECT_EQ(rewarded, std::vector<bool>{true});
}

TEST_F(AdControllers, ARequestWhileAnAdShowsEndsAtOnceAndTheShownOneKeepsItsResult) {
  AdsRig<EditorAdsProvider> rig(*engine, platform);
  runUntil(31);
  std::vector<std::string> ended;
  rig.rewarded.ShowRewardedAds("first", [&](bool r) { ended.push_back(std::string("first ") + (r ? "paid" : "unpaid")); });
  frames(1);
  press("Grant Reward Button");
  // The reward has been granted to the first ad but not yet paid. This request must neither pick
  // up that grant nor replace the first ad's callback, so it ends unpaid now and the first one is
  // paid at its close.
  rig.rewarded.ShowRewardedAds("second", [&](bool r) { ended.push_back(std::string("second ") + (r ? "paid" : "unpaid")); });
  EXPECT_FALSE(rig.inter.ShowInterAds("third", [&] { ended.push_back("third"); }))
      << "no interstitial over a rewarded ad";
  EXPECT_EQ(ended, (std::vector<std::string>{"second unpaid", "third"})) << "the later requests end at once";
  press("Close Button");
  EXPECT_EQ(ended, (std::vector<std::string>{"second unpaid", "third", "first paid"}));

  // The same for two interstitials.
  runUntil(70);
  std::vector<int> inters;
  ASSERT_TRUE(rig.inter.ShowInterAds("a", [&] { inters.push_back(1); }));
  EXPECT_FALSE(rig.inter.ShowInterAds("b", [&] { inters.push_back(2); }));
  EXPECT_EQ(inters, std::vector<int>{2});
  frames(1);
  press("Close Button");
  EXPECT_EQ(inters, (std::vector<int>{2, 1}));
}

TEST_F(AdControllers, AnAdKindWithoutAUsableUnitIdStaysOff) {
  AdsRig<EditorAdsProvider> rig(*engine, platform);
  auto settings = testServices();
  settings->androidRewardedAdUnitId.clear();
  rig.rewarded.SetUpAndroidKeys(*settings);
  rig.inter.SetUpAndroidKeys(*settings);
  rig.rewarded.LoadRewardedAd();
  runUntil(31);
  EXPECT_FALSE(rig.rewarded.RewardedIsReady()) << "nothing is loaded";
  EXPECT_TRUE(requestInter(rig)) << "the other kind still shows";
  // Empty until the callback runs, which tells a request that ended unrewarded from one that never
  // answered.
  std::optional<bool> rewarded;
  rig.rewarded.ShowRewardedAds("double_reward", [&](bool r) { rewarded = r; });
  EXPECT_EQ(rewarded, std::optional<bool>(false)) << "the request ends at once, unrewarded";
  EXPECT_EQ(rig.provider.currentCanvas(), nullptr);
}

TEST_F(AdControllers, TheTestProviderSendsStartedBeforeAvailable) {
  AdsRig<EditorAdsProvider> rig(*engine, platform);
  runUntil(31);
  ASSERT_TRUE(requestInter(rig));
  rig.rewarded.ShowRewardedAds("chest", nullptr);
  // The interstitial contributes the first three events, the watch event coming from its close.
  // The rewarded ad is still up, so it has no watch event yet.
  const std::vector<std::string> want = {"video_ads_started", "video_ads_available", "video_ads_watch",
                                         "video_ads_started", "video_ads_available"};
  EXPECT_EQ(rig.sink.names(), want);
  EXPECT_EQ(rig.sink.events[1].parameters["result"], "success");
  EXPECT_EQ(rig.sink.events[2].parameters["result"], "canceled");
}

TEST_F(AdControllers, AProviderThatCannotShowEndsTheRequestAtOnce) {
  AdsRig<MainMediationAdsProvider> rig(*engine, platform);
  runUntil(31);
  int hidden = 0;
  EXPECT_FALSE(rig.inter.ShowInterAds("p", [&] { ++hidden; }));
  std::optional<bool> rewarded;
  rig.rewarded.ShowRewardedAds("q", [&](bool r) { rewarded = r; });
  EXPECT_EQ(hidden, 1);
  EXPECT_EQ(rewarded, std::optional<bool>(false));
  EXPECT_EQ(rig.sink.names(), (std::vector<std::string>{"video_ads_available", "video_ads_available"}));
  EXPECT_EQ(rig.sink.events[0].parameters["result"], "not_available");
  // Nothing reached the screen, yet the time is set to now: a request that could not be shown
  // restarts the cool-down like any other ended request.
  EXPECT_FLOAT_EQ(rig.inter.lastTimeInterShown(), static_cast<float>(engine->time().time()));
}

TEST_F(AdControllers, ARewardedAdPaysOnlyWhenTheGrantButtonWasPressed) {
  struct Case {
    bool grant;
    std::vector<std::string> watch;
  };
  const Case cases[] = {{true, {"reward_received"}}, {false, {"canceled"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.grant ? "grant, then close" : "close only");
    engine = std::make_unique<eng::Engine>(platform, log, 42);
    AdsRig<EditorAdsProvider> rig(*engine, platform);
    std::vector<bool> calls;
    rig.rewarded.ShowRewardedAds("chest", [&](bool r) { calls.push_back(r); });
    frames(1);
    ASSERT_NE(rig.provider.currentCanvas(), nullptr);
    // Pressing grant just settles the result and removes its button. The callback waits for the
    // close, and the single expected entry shows that it is not called once for each button.
    if (c.grant) {
      press("Grant Reward Button");
      frames(1);
      EXPECT_EQ(engine->findObject("Grant Reward Button"), nullptr);
      EXPECT_TRUE(calls.empty());  // the ad is still up
    }
    press("Close Button");
    frames(1);
    EXPECT_EQ(engine->findObject("Ads Overlay"), nullptr);
    EXPECT_EQ(calls, std::vector<bool>{c.grant});
    EXPECT_EQ(rig.sink.watchResults(), c.watch);
  }
}

TEST_F(AdControllers, TheOverlayIsBuiltFromNamedUiObjects) {
  AdsRig<EditorAdsProvider> rig(*engine, platform);
  runUntil(31);
  rig.inter.ShowInterAds("p", nullptr);
  frames(1);
  eng::GameObject* overlay = rig.provider.currentCanvas();
  ASSERT_NE(overlay, nullptr);
  EXPECT_EQ(overlay->getComponent<eng::Canvas>()->sortingOrder, 9999);
  for (const char* name : {"Back", "Title", "Close Button", "Close Button/Close Button Text"})
    EXPECT_NE(overlay->find(name), nullptr) << name;
  EXPECT_EQ(overlay->find("Grant Reward Button"), nullptr);  // interstitials pay nothing
  EXPECT_EQ(overlay->find("Title")->getComponent<eng::Text>()->text, "Inter is showing");
  EXPECT_EQ(overlay->find("Close Button/Close Button Text")->getComponent<eng::Text>()->text, "CLOSE");
  press("Close Button");

  rig.rewarded.ShowRewardedAds("q", nullptr);
  frames(1);
  // Fetched again because the first overlay belonged to the closed interstitial, and the old
  // pointer must not be used any more.
  overlay = rig.provider.currentCanvas();
  ASSERT_NE(overlay, nullptr);
  EXPECT_EQ(overlay->find("Title")->getComponent<eng::Text>()->text, "Rewarded is showing");
  auto* grant = overlay->find("Grant Reward Button/Grant Reward Button Text");
  ASSERT_NE(grant, nullptr);
  EXPECT_EQ(grant->getComponent<eng::Text>()->text, "GRANT REWARD");
  EXPECT_FLOAT_EQ(grant->getComponent<eng::Text>()->fontSize, 30.f);
}

TEST_F(AdControllers, ClosingEitherKindReloadsBoth) {
  AdsRig<EditorAdsProvider> rig(*engine, platform);
  EXPECT_FALSE(rig.inter.IsInterstitialReady());
  EXPECT_FALSE(rig.rewarded.RewardedIsReady());
  rig.rewarded.ShowRewardedAds("q", nullptr);
  press("Close Button");
  runUntil(engine->time().time() + 1.1);
  EXPECT_TRUE(rig.inter.IsInterstitialReady());
  EXPECT_TRUE(rig.rewarded.RewardedIsReady());
  EXPECT_TRUE(log.contains("Rewarded loaded"));
}

TEST_F(AdControllers, FailedLoadsRetryAfterGrowingDelays) {
  AdsRig<FailingProvider> rig(*engine, platform);
  rig.inter.LoadInterstitial();
  rig.rewarded.LoadRewardedAd();
  // The delay doubles from 2 and stays at 64 once it gets there. Eight loads give the seven gaps,
  // the last load falling at about 190 s; the extra second leaves room for retries that fire
  // slightly late, and the next one would not be due until about 254 s.
  runUntil(2 + 4 + 8 + 16 + 32 + 64 + 64 + 1, 0.1f);
  const std::vector<double> want = {2, 4, 8, 16, 32, 64, 64};
  EXPECT_EQ(gaps(rig.provider.interLoads), want);
  EXPECT_EQ(gaps(rig.provider.rewardedLoads), want);

  // A load that works starts the count again.
  rig.inter.OnInterstitialLoadedEvent();
  rig.rewarded.OnRewardedAdLoadedEvent();
  EXPECT_EQ(rig.inter.retryAttempt(), 0);
  EXPECT_EQ(rig.rewarded.retryAttempt(), 0);
  const size_t n = rig.provider.interLoads.size();
  // With the count back at zero the retry is due after 2 s, and the one after it 4 s later, so 2.5
  // s leaves room for exactly one more load. A retry still waiting from the earlier run would not
  // be due for about a minute.
  rig.inter.OnInterstitialLoadFailedEvent();
  runUntil(engine->time().time() + 2.5, 0.1f);
  ASSERT_EQ(rig.provider.interLoads.size(), n + 1);
}

TEST_F(AdControllers, AGoneProviderLeavesNothingInTheSharedLists) {
  {
    AdsRig<EditorAdsProvider> rig(*engine, platform);
    rig.inter.ShowInterAds("p", nullptr);
    // Goes to the provider itself: so soon after the start the controller's cool-down refuses an
    // interstitial, as the cool-down test shows, so the request above puts none up.
    rig.provider.OnInterstitialShown();
    rig.rewarded.ShowRewardedAds("q", nullptr);
    EXPECT_FALSE(EditorAdsProvider::onInterAdClosedEvent.empty());
    EXPECT_FALSE(EditorAdsProvider::onAdRewardedEvent.empty());
  }
  // These lists are static and outlive any provider. An entry left behind would be called later on
  // an object that no longer exists.
  for (auto* list : {&EditorAdsProvider::onInterAdClosedEvent, &EditorAdsProvider::onRewardedAdClosedEvent,
                     &EditorAdsProvider::onAdRewardedEvent, &EditorAdsProvider::onRewardedAvailableEvent})
    EXPECT_TRUE(list->empty());
  frames(1);  // the overlay it left goes with the frame; pressing nothing calls a dead provider
  EXPECT_EQ(engine->findObject("Ads Overlay"), nullptr);
}
