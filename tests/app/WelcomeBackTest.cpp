// Money earned while away, in the real game: the card a cold start or a return
// to the front offers, what it pays and when it pays nothing, and that the
// money and the last-seen stamp only ever move together.
#include <algorithm>
#include <string>
#include <vector>

#include "GameScenario.h"
#include "game/core/eventManager.h"
#include "game/core/sceneStart.h"
#include "game/lobby/lobbySystem.h"
#include "game/lobby/welcomeBackUI.h"
#include "game/progress/gameplaySettingsSO.h"
#include "game/progress/playerManager.h"

namespace {

class WelcomeBack : public GameScenario {
 public:
  saveData onDisk() { return saved(); }

 protected:
  int64_t now() const { return platform.wallClockSeconds(); }
  // A player who has played, last seen `ago` seconds back (0: no stamp kept).
  saveData savedAgo(int64_t ago) {
    saveData d = raceOpenSave();
    d.startedLevelsCount = 3;
    d.lastSeenTime = ago == 0 ? 0 : now() - ago;
    return d;
  }
  void bootWith(const saveData& d) {
    preset(d);
    loadGame();
    frames(2);
  }
  // Through the loader, so the ad service runs.
  void bootThroughLoader(const saveData& d) {
    preset(d);
    content::registerAll(*engine, assets);
    ASSERT_TRUE(engine->scenes().loadSceneNow(content::kFirstScene));
    for (int i = 0; i < 600 && !card(); ++i) frames(1);
    ASSERT_NE(card(), nullptr);
    frames(2);
  }
  welcomeBackUI* card() const {
    auto all = engine->findComponents<welcomeBackUI>();
    return all.empty() ? nullptr : all.front();
  }
  lobbySystem& lobby() const { return *engine->findComponents<lobbySystem>().front(); }
  void doubleThroughTheAd(bool grant);
  // A new process on the same folder, `later` seconds on.
  void comeBackLater(int64_t later) {
    engine.reset();
    AnalyticsManager::ResetForTests();
    loader::ResetForTests();
    platform.setClockOffset(platform.clockOffset() + later);
    engine = std::make_unique<eng::Engine>(platform, log, 42);
    content::registerAll(*engine, assets);
    ASSERT_TRUE(engine->scenes().loadSceneNow(assets.gameplay->mainSceneLevels.front()));
    frames(2);
  }
};

TEST_F(WelcomeBack, WhatAColdStartOffersForTheTimeAway) {
  const int32_t cap = assets.gameplay->awayEarningsCapSeconds;
  struct Case {
    const char* what;
    int64_t ago;  // seconds since the save's stamp; negative: a stamp in the future
    bool offered;
    int64_t paidSeconds;
    const char* warning;  // expected once, or null
  };
  const Case cases[] = {
      {"an hour away", 3600, true, 3600, nullptr},
      {"years away: the cap", 3LL * 365 * 24 * 3600, true, cap, nullptr},
      {"under a minute", 30, false, 0, nullptr},
      {"a stamp in the future", -600, false, 0, "THE CLOCK WENT BACK"},
      {"a save from before the stamp", 0, false, 0, "THE SAVE KEEPS NO LAST-SEEN TIME"},
  };
  bool firstCase = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (!firstCase) comeBackLater(0);
    firstCase = false;
    log.clearCaptured();
    saveData d = savedAgo(c.ago);
    if (c.ago < 0) d.lastSeenTime = now() - c.ago;
    preset(d);
    comeBackLater(0);
    welcomeBackUI* w = card();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->shown(), c.offered);
    if (c.offered) {
      EXPECT_NEAR(static_cast<double>(w->awaySeconds), static_cast<double>(c.ago), 2.0);
      // The wall clock runs on while the game boots (a second or so under the
      // sanitisers): the pay is for the time away it measured, up to the cap.
      EXPECT_NEAR(static_cast<double>(std::min<int64_t>(w->awaySeconds, cap)), static_cast<double>(c.paidSeconds), 2.0);
      EXPECT_EQ(w->amount, lobby().RestingEarnings(std::min<int64_t>(w->awaySeconds, cap)));
      EXPECT_GT(w->amount, 0);
    }
    size_t warnings = 0;
    for (const auto& l : log.captured())
      warnings += l.level == eng::Log::Level::Warning && l.text.find("TIME AWAY") != std::string::npos;
    EXPECT_EQ(warnings, c.warning ? 1u : 0u);
    if (c.warning) {
      EXPECT_TRUE(log.contains(c.warning, eng::Log::Level::Warning));
    }
  }
}

TEST_F(WelcomeBack, AFirstStartOffersNothingAndSaysNothing) {
  loadGame();
  frames(2);
  ASSERT_NE(card(), nullptr);
  EXPECT_FALSE(card()->shown());
  EXPECT_FALSE(log.contains("TIME AWAY", eng::Log::Level::Warning));
}

TEST_F(WelcomeBack, CollectPaysOnceInTheWriteThatMovesTheStampOn) {
  const saveData d = savedAgo(3600);
  bootWith(d);
  ASSERT_TRUE(card()->shown());
  const int32_t offered = card()->amount;
  // What the file holds at the moment the money is heard of, and after.
  struct Seen {
    WelcomeBack* t;
    std::vector<std::pair<int32_t, int64_t>> states;
    void look(const std::any&) {
      const saveData s = t->onDisk();
      states.emplace_back(s.money, s.lastSeenTime);
    }
  } seen{this, {}};
  engine->findComponents<sceneStart>(true).front()->hub()->UpdateListeners(
      true, EventTypes::MONEY_CHANGE, GameEvent::bind(&seen, &Seen::look));
  line("click welcomeCollectButton");
  EXPECT_FALSE(card()->shown());
  const saveData after = saved();
  EXPECT_EQ(after.money, d.money + offered);
  EXPECT_GE(after.lastSeenTime, now() - 1);
  ASSERT_FALSE(seen.states.empty());
  const std::pair<int32_t, int64_t> was(d.money, d.lastSeenTime), is(after.money, after.lastSeenTime);
  for (const auto& state : seen.states)
    EXPECT_TRUE(state == was || state == is) << "money " << state.first << " with stamp " << state.second;
  comeBackLater(10);
  EXPECT_FALSE(card()->shown()) << "paid once";
  EXPECT_EQ(saved().money, after.money);
}

TEST_F(WelcomeBack, AGameEndedWithTheCardUpOffersItAgainAndLosesNothing) {
  const saveData d = savedAgo(3600);
  bootWith(d);
  ASSERT_TRUE(card()->shown());
  const int32_t offered = card()->amount;
  line("wait 3");  // the lobby pays and saves meanwhile; the stamp stays where the time away began
  const int32_t earned = saved().money;
  EXPECT_EQ(saved().lastSeenTime, d.lastSeenTime);
  comeBackLater(20);
  ASSERT_TRUE(card()->shown());
  EXPECT_GE(card()->amount, offered);
  EXPECT_EQ(saved().money, earned) << "nothing paid twice, nothing taken";
}

// The x2 button: twice the amount when the ad's reward is granted, the plain
// amount when the ad is closed without it.
void WelcomeBack::doubleThroughTheAd(bool grant) {
  const saveData d = savedAgo(3600);
  bootThroughLoader(d);
  ASSERT_TRUE(card()->shown());
  const int32_t offered = card()->amount;
  const int32_t before = saved().money;
  line("click welcomeX2Button");
  ASSERT_TRUE(card()->shown()) << "the card waits for the ad";
  if (grant) line("click Grant Reward Button");
  line("click Close Button");
  EXPECT_FALSE(card()->shown());
  EXPECT_EQ(saved().money - before, grant ? 2 * offered : offered);
}

TEST_F(WelcomeBack, TheDoubleIsPaidWhenTheAdsRewardIsGranted) { doubleThroughTheAd(true); }

TEST_F(WelcomeBack, AClosedAdPaysThePlainAmount) { doubleThroughTheAd(false); }

TEST_F(WelcomeBack, AReturnToTheFrontInTheLobbyPaysTheTimeAwayFromIt) {
  bootWith(raceOpenSave());
  line("wait 1");
  ASSERT_FALSE(card()->shown());
  engine->setFocus(false);
  frames(2);
  platform.setClockOffset(platform.clockOffset() + 600);
  engine->setFocus(true);
  frames(2);
  ASSERT_TRUE(card()->shown());
  EXPECT_NEAR(static_cast<double>(card()->awaySeconds), 600.0, 2.0);
  EXPECT_EQ(card()->amount, lobby().RestingEarnings(card()->awaySeconds));
  // Away for less than a minute is no return.
  line("click welcomeCollectButton");
  engine->setFocus(false);
  frames(2);
  platform.setClockOffset(platform.clockOffset() + 20);
  engine->setFocus(true);
  frames(2);
  EXPECT_FALSE(card()->shown());
}

}  // namespace
