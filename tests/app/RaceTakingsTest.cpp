// The race's takings in the real scene: what the player sees collected by the
// finish line is what the win panel offers and pays, and nothing collected
// after the line is shown without being paid.
#include <cmath>

#include "RaceScenario.h"
#include "game/hero/heroView.h"
#include "game/progress/gameplaySettingsSO.h"
#include "game/race/raceRewardPrefab.h"
#include "game/race/raceTrackSystem.h"
#include "game/ui/uiManager.h"
#include "game/ui/winPanelUI.h"

namespace {

class RaceTakings : public RaceScenario {
 protected:
  winPanelUI& panel() const { return *engine->findComponents<uiManager>().front()->winPanel; }
  // The win panel's offer for the takings now held: the place's share of them
  // plus the level's own reward.
  int32_t offerFor(int32_t takings) const {
    const int levelPart = race->GetLevelReward() - hero().raceMoneyReward;
    const float share = assets.gameplay->raceMoneyRewardPlaceModifier[static_cast<size_t>(race->GetPlayerPlace())];
    return static_cast<int32_t>(std::nearbyint(share * static_cast<float>(takings + levelPart)));
  }
  void finishNow() {
    hero().distance = race->GetFinishDistance() - 0.5f;
    ASSERT_TRUE(waitUntil(1.f, [this] { return in(raceSystem::State::finish); }));
  }
};

TEST_F(RaceTakings, CoinsOfARivalBeatenJustBeforeTheLineArePaidWithTheRace) {
  boot();
  startRace();
  line("wait 1");
  raceTrackSystem& track = *race->myTrackSystem;
  const int32_t before = hero().raceMoneyReward;
  track.ActivateMoneyKill(hero().myHero->transform().position() + eng::Vec3(0.f, 1.f, 5.f));
  ASSERT_NO_FATAL_FAILURE(finishNow());
  const int32_t atTheLine = hero().raceMoneyReward;
  EXPECT_GT(atTheLine, before) << "the coins in flight count at the line";
  line("wait 3");
  EXPECT_EQ(hero().raceMoneyReward, atTheLine) << "and are not counted twice when they land";
  EXPECT_EQ(panel().reward, offerFor(hero().raceMoneyReward)) << "the offer is for the takings shown";
}

TEST_F(RaceTakings, APickupPastTheLineIsLeftOnTheRoad) {
  boot();
  startRace();
  raceTrackSystem& track = *race->myTrackSystem;
  raceRewardPrefab* coin = nullptr;
  for (eng::GameObject* o : track.bonuseList)
    if (o->layer() == heroView::kMoneyLayer && (coin = o->getComponent<raceRewardPrefab>())) break;
  ASSERT_NE(coin, nullptr);
  ASSERT_NO_FATAL_FAILURE(finishNow());
  // Right in the braking hero's way.
  track.PlaceOnTrack(coin->gameObject(), hero().distance + 6.f, hero().shift, false);
  const int32_t atTheLine = hero().raceMoneyReward;
  line("wait 3");
  EXPECT_EQ(hero().raceMoneyReward, atTheLine);
  EXPECT_EQ(panel().reward, offerFor(atTheLine));
  EXPECT_EQ(coin->gameObject().parent(), &track.gameObject()) << "the coin was not picked up";
}

}  // namespace
