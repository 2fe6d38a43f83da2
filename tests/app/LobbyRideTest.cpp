// A new player's first minutes in the real lobby, played through the same
// input a finger gives: the hints in their order, taps that speed the bike
// up and burn nitro, the fall back to the floor, and income at the rate the
// settings give for the speed ridden.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "GameScenario.h"
#include "SteadyPlayer.h"
#include "game/core/gameData.h"
#include "game/core/levelManager.h"
#include "game/lobby/lobbySystem.h"
#include "game/merge/bikeAvailablePageUI.h"
#include "game/merge/mergeSystem.h"
#include "game/merge/raceAvailablePageUI.h"
#include "game/progress/playerManager.h"
#include "game/ui/tutorPanelUI.h"
#include "game/ui/uiManager.h"

namespace {

const char* const kTap = SteadyPlayer::kTap;

class LobbyRide : public GameScenario {
 protected:
  void boot() {
    loadGame();
    auto lobbies = engine->findComponents<lobbySystem>();
    ASSERT_EQ(lobbies.size(), 1u);
    lobby = lobbies.front();
    pm = engine->findComponents<playerManager>().front();
    um = engine->findComponents<uiManager>().front();
    desk = engine->findComponents<mergeSystem>().front();
  }
  tutorState hint() const { return um->tutorPanel->myState; }
  std::vector<std::string> partCells() const {
    std::vector<std::string> out;
    for (const auto& c : desk->describeCells())
      if (c.haveDetail) out.push_back(c.name);
    return out;
  }
  void waitFor(float seconds) { line("wait " + std::to_string(seconds)); }
  // The income formula of the settings, written out: the money timer fills
  // at lobbyMoneyProportionSpeed x (V / cap) per second and pays one payout
  // each time it reaches the full mark.
  double payoutsPerSecond(float roadSpeed) const {
    const double share = std::clamp(static_cast<double>(roadSpeed) / lobby->SpeedCap(), 0.0, 1.0);
    return assets.gameplay->lobbyMoneyProportionSpeed * share / lobbySystem::kMoneyTimerFull;
  }
  int32_t payout() const {
    const gameplaySettingsSO& gs = *assets.gameplay;
    return static_cast<int32_t>(std::nearbyint(gs.GetBikeByLevel(pm->bikeLevel()).incomeMultiplier *
                                                static_cast<double>(gs.GetIncomeByLevel(pm->incomeLevel()))));
  }
  // Rides for `seconds`, tapping every `tapEvery` seconds (0: no taps), and
  // returns the payouts the formula gives for the speeds actually ridden next
  // to the ones paid.
  std::pair<double, double> ride(float seconds, float tapEvery) {
    const int32_t before = pm->money();
    double expected = 0.0;
    afterFrame = [&] { expected += payoutsPerSecond(lobby->RoadSpeed()) * kDt; };
    const int taps = tapEvery > 0.f ? static_cast<int>(seconds / tapEvery) : 0;
    for (int i = 0; i < taps; ++i) {
      line(kTap);
      waitFor(tapEvery);
    }
    if (taps == 0) waitFor(seconds);
    afterFrame = nullptr;
    return {expected, static_cast<double>(pm->money() - before) / payout()};
  }

  lobbySystem* lobby = nullptr;
  playerManager* pm = nullptr;
  uiManager* um = nullptr;
  mergeSystem* desk = nullptr;
};

TEST_F(LobbyRide, AFirstStartIsGuidedFromTheSpawnButtonToTappingAndPaysByTheSpeedRidden) {
  boot();
  ASSERT_EQ(pm->engineLevel(), 0) << "a first start begins without an engine";
  waitFor(1.f);
  EXPECT_EQ(hint(), tutorState::spawnDetail) << "the first hint points at the spawn button";
  const float floor0 = lobby->MinSpeed();
  EXPECT_NEAR(lobby->RoadSpeed(), floor0, 0.05f * floor0 + 0.1f);

  // Without an engine a tap does nothing to the ride, and so no hint asks
  // for taps: a rest after one still shows the spawn button's, not the hand.
  line(kTap);
  waitFor(0.2f);
  EXPECT_NEAR(lobby->targetSpeed, floor0, 1e-4f);
  waitFor(4.f);
  EXPECT_EQ(hint(), tutorState::spawnDetail) << "a new player is never asked for taps the bike cannot answer";

  // Two purchases: the second part has an equal partner, so the merge hint comes up.
  line("click spawnButton");
  waitFor(0.8f);
  EXPECT_NE(hint(), tutorState::spawnDetail) << "pressing the spawn button ends its hint";
  line("click spawnButton");
  waitFor(0.8f);
  std::vector<std::string> parts = partCells();
  ASSERT_EQ(parts.size(), 2u);
  EXPECT_EQ(hint(), tutorState::mergeDetails);

  // The merged engine would improve the bike: the drop hint follows.
  line("drag " + parts[0] + " " + parts[1] + " 0.4");
  waitFor(0.8f);
  parts = partCells();
  ASSERT_EQ(parts.size(), 1u);
  EXPECT_EQ(hint(), tutorState::drop1Detail);

  // Fitted: the engine level rises, the drop hint ends and the tapping hand shows.
  line("drag " + parts[0] + " bikeDropZone 0.4");
  waitFor(1.f);
  ASSERT_EQ(pm->engineLevel(), 1);
  EXPECT_EQ(hint(), tutorState::singleHand);
  const float floor1 = lobby->MinSpeed();
  waitFor(3.f);

  // Taps: the hand goes at the first touch, the speed climbs within its cap, nitro burns.
  const float nitroFull = lobby->curNitro;
  for (int i = 0; i < 8; ++i) {
    line(kTap);
    waitFor(0.08f);
  }
  EXPECT_EQ(hint(), tutorState::wait);
  EXPECT_GT(lobby->targetSpeed, floor1 + 1.f);
  EXPECT_LE(lobby->targetSpeed, lobby->SpeedCap());
  EXPECT_LT(lobby->curNitro, nitroFull);

  // Left alone it sinks back to the floor, and after a rest the hand asks again.
  waitFor(12.f);
  EXPECT_NEAR(lobby->targetSpeed, floor1, 1e-3f);
  EXPECT_NEAR(lobby->RoadSpeed(), floor1, 0.05f * floor1);
  EXPECT_EQ(hint(), tutorState::singleHand);

  // Income at two speeds: resting at the floor, then tapping steadily.
  const auto [restExpected, restPaid] = ride(30.f, 0.f);
  const auto [fastExpected, fastPaid] = ride(30.f, 0.12f);
  EXPECT_GT(fastExpected, restExpected * 1.5) << "the taps must really have ridden faster";
  // The timer may hold up to one payout at either end of a window, and each
  // payout drops what overflowed the full mark in its frame.
  const auto slack = [this](double expected) {
    return 1.0 + expected * assets.gameplay->lobbyMoneyProportionSpeed * kDt / lobbySystem::kMoneyTimerFull;
  };
  EXPECT_NEAR(restPaid, restExpected, slack(restExpected));
  EXPECT_NEAR(fastPaid, fastExpected, slack(fastExpected));
}

// A flood of taps (a script can send a thousand a second) keeps the speed
// under its cap and leaves nothing held down.
TEST_F(LobbyRide, AFloodOfTapsStaysWithinTheCapAndLeavesNoFingerDown) {
  saveData d(0, 0, 0, 0, -1, 100);
  d.engineLevel = 3;
  d.nitroLevel = 2;
  preset(d);
  boot();
  waitFor(0.5f);
  float most = 0.f;
  for (int i = 0; i < 1000; ++i) {
    line("down 150 640");
    line("up 150 640");
    most = std::max(most, lobby->targetSpeed);
  }
  EXPECT_LE(most, lobby->SpeedCap() + 1e-3f);
  EXPECT_GE(lobby->curNitro, 0.f);
  EXPECT_FALSE(lobby->pressed);
  EXPECT_TRUE(std::isfinite(lobby->RoadSpeed()));
}

// The balance of the first minutes, measured with the steady player (see
// SteadyPlayer.h). The race must open within three minutes of play, and the
// last hint of a first start, the pointer at the race button, must follow.
TEST_F(LobbyRide, ASteadyPlayerOpensTheRaceWithinThreeMinutes) {
  boot();
  eng::GameObject* raceButton = engine->findObject("raceButton", true);
  ASSERT_NE(raceButton, nullptr);
  SteadyPlayer player(*engine, *assets.gameplay, [this](const std::string& text) { line(text); });
  float t = 0.f, openedAt = -1.f;
  std::string timeline;
  while (t < 600.f && openedAt < 0.f) {
    const std::string did = player.turn();
    if (!did.empty()) timeline += "  " + std::to_string(static_cast<int>(t)) + " s: " + did + "\n";
    t = engine->time().time();
    if (raceButton->activeInHierarchy()) openedAt = t;
  }
  const SteadyPlayer::Counts& n = player.counts;
  std::printf("race opened after %.0f s of play: %d parts bought, %d merges, %d fitted, %d income upgrades\n%s",
              openedAt, n.spawns, n.merges, n.fits, n.incomes, timeline.c_str());
  ASSERT_GT(openedAt, 0.f) << "the race never opened in ten minutes";
  EXPECT_LE(openedAt, 180.f);
  waitFor(1.f);
  if (player.pageUp()) line(kTap);
  waitFor(1.f);
  EXPECT_EQ(hint(), tutorState::raceButtonTap) << "closing the race page points at the race button";
}

}  // namespace
