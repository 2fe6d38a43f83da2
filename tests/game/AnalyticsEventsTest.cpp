/*
 * Checks the analytics events for levels and ads as they arrive at a recording sink: their names,
 * their keys and key order, their value types, and whether they are sent at once or left waiting.
 * Level events are built from a filled LevelProperties and trigger a send; ad events take a
 * placement and a result, add the network state and stay queued. The parameters are collected in
 * one member that has to be empty again after an event, or its keys would leak into the next one.
 */
#include <functional>

#include "ServicesFixture.h"
#include "game/services/AnalyticsEvents.h"

using Props = AnalyticsEvents::LevelProperties;

class AnalyticsEventsTest : public EngineTest {
 protected:
  // The sink is declared before the events object that is bound to it, so it is built first and
  // destroyed last.
  RecordingSink sink;
  AnalyticsEvents events{sink, platform};

  // The values from EngineLevel to SpawnLevel all differ, so two keys fed from swapped fields
  // would fail the value checks. It returns a copy that a test can change freely.
  static Props sample() {
    Props p;
    p.Current_Level_Number = 3;
    p.Name = "Main 2";
    p.Level_Count = 7;
    p.Randomly_Selected = true;
    p.Player_Win = true;
    p.Game_Session_Duration = 95;
    p.EngineLevel = 4;
    p.WeaponLevel = 2;
    p.NitroLevel = 5;
    p.BikeLevel = 1;
    p.IncomeLevel = 6;
    p.SpawnLevel = 8;
    p.MaxSpeedLevelProg = 0.987f;
    p.NoNitroRaceCount = 2;
    p.LobbyLevelTapCount = 41;
    p.DeleteDetailsCount = 9;
    p.AddedDetailLevel = 3;
    p.AddedDetailType = "nitro";
    return p;
  }
};

TEST_F(AnalyticsEventsTest, LevelEventsCarryTheLevelKeysFirstAndAreSentAtOnce) {
  // send wraps the method under test, and extra lists the keys it adds after the shared level
  // keys.
  struct Case {
    const char* name;
    std::function<void(AnalyticsEvents&, const Props&)> send;
    std::vector<std::string> extra;
  };
  const Case cases[] = {
      {"level_start", [](AnalyticsEvents& e, const Props& p) { e.OnLevelStart(p); }, {}},
      {"level_finish", [](AnalyticsEvents& e, const Props& p) { e.OnLevelFinish(p); },
       {"result", "time", "start_race_speed_percent", "no_nitro_race_count"}},
      {"on_race_start", [](AnalyticsEvents& e, const Props& p) { e.OnRaceStart(p); }, {"lobby_taps_count"}},
      {"bike_unlocked", [](AnalyticsEvents& e, const Props& p) { e.OnNewBikeUnlocked(p); }, {}},
      {"bike_part_applied", [](AnalyticsEvents& e, const Props& p) { e.OnBikePartApplied(p); },
       {"added_part_level", "added_part_type"}},
  };
  // The cases share one events object, so keys left behind by level_finish would turn up in
  // on_race_start.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const size_t before = sink.events.size();
    const int sendsBefore = sink.sends;
    c.send(events, sample());
    ASSERT_EQ(sink.events.size(), before + 1);
    const auto& ev = sink.events.back();
    EXPECT_EQ(ev.name, c.name);
    std::vector<std::string> keys = levelKeys();
    keys.insert(keys.end(), c.extra.begin(), c.extra.end());
    // The vectors are compared in order, so a key in the wrong place fails just like one missing
    // or added.
    EXPECT_EQ(keysOf(ev.parameters), keys);  // no leftovers from the event before
    EXPECT_EQ(sink.sends, sendsBefore + 1);
    EXPECT_TRUE(events._eventParameters.empty());
  }
}

TEST_F(AnalyticsEventsTest, ValuesKeepTheirContractTypes) {
  Props p = sample();
  events.OnLevelFinish(p);
  // Flipping the flag shows level_random as both 1 and 0 across the two events. Player_Win has no
  // key in bike_part_applied, so its change does not show there.
  p.Randomly_Selected = false;
  p.Player_Win = false;
  events.OnBikePartApplied(p);
  // The references are taken after both events are in, because adding an event may move the ones
  // already stored.
  const eng::Json& finish = sink.events[0].parameters;
  const eng::Json& part = sink.events[1].parameters;

  // level_random is an int, result a bool.
  EXPECT_TRUE(finish["level_random"].is_number_integer());
  EXPECT_EQ(finish["level_random"], 1);
  EXPECT_EQ(part["level_random"], 0);
  // The type is checked apart from the value, since JSON numbers of different types can compare
  // equal.
  EXPECT_TRUE(part["level_random"].is_number_integer());
  EXPECT_TRUE(finish["result"].is_boolean());
  EXPECT_EQ(finish["result"], true);

  EXPECT_EQ(finish["level_number"], 3);
  EXPECT_EQ(finish["level_name"], "Main 2");
  EXPECT_EQ(finish["level_count"], 7);
  EXPECT_EQ(finish["engine_level"], 4);
  EXPECT_EQ(finish["weapon_level"], 2);
  EXPECT_EQ(finish["nitro_level"], 5);
  EXPECT_EQ(finish["bike_level"], 1);
  EXPECT_EQ(finish["income_level"], 6);
  EXPECT_EQ(finish["spawn_level"], 8);
  EXPECT_EQ(finish["deleted_details_count"], 9);
  EXPECT_EQ(finish["time"], 95);
  EXPECT_EQ(finish["no_nitro_race_count"], 2);
  EXPECT_EQ(part["added_part_level"], 3);
  EXPECT_EQ(part["added_part_type"], "nitro");
}

TEST_F(AnalyticsEventsTest, StartSpeedPercentIsTruncated) {
  // The fraction is multiplied by 100 and cut off: 0.987 gives 98.7 and is sent as 98, where
  // rounding would give 99. So 0.999 stays at 99, and 0.004 becomes 0.
  const std::pair<float, int> cases[] = {{0.987f, 98}, {0.5f, 50}, {0.999f, 99}, {1.f, 100}, {0.f, 0}, {0.004f, 0}};
  for (auto [prog, percent] : cases) {
    Props p;
    p.MaxSpeedLevelProg = prog;
    events.OnLevelFinish(p);
    const eng::Json& v = sink.events.back().parameters["start_race_speed_percent"];
    EXPECT_TRUE(v.is_number_integer()) << prog;
    EXPECT_EQ(v, percent) << prog;
  }
}

TEST_F(AnalyticsEventsTest, AdEventsNameTheKindPlacementResultAndConnectionAndWaitForTheNextSend) {
  // The platform has no network until the next line, so this event carries connection false and
  // the three after it carry true. The state is read when the event is recorded, not when it is
  // sent.
  events.EventSendVideoAdAvailableInterstitial(true, "after_race");
  platform.setNetworkReachable(true);
  events.EventSendVideoAdAvailableRewarded(false, "double_reward");
  events.EventSendVideoAdsStartedInterstitial("after_race");
  events.EventSendVideoAdsStartedRewarded("double_reward");
  // Four events are in the sink but no send was asked for, unlike with the level events, which
  // raise this count by one each.
  EXPECT_EQ(sink.sends, 0);
  EXPECT_TRUE(events._eventParameters.empty());

  struct Want {
    const char* name;
    const char* type;
    const char* placement;
    const char* result;
    bool connection;
  };
  const Want want[] = {
      {"video_ads_available", "interstitial", "after_race", "success", false},
      {"video_ads_available", "rewarded", "double_reward", "not_available", true},
      {"video_ads_started", "interstitial", "after_race", "start", true},
      {"video_ads_started", "rewarded", "double_reward", "start", true},
  };
  // Has to stop the test on a mismatch, because the loop below indexes the sink's events by the
  // length of want.
  ASSERT_EQ(sink.events.size(), std::size(want));
  for (size_t i = 0; i < std::size(want); ++i) {
    const auto& e = sink.events[i];
    SCOPED_TRACE(i);
    EXPECT_EQ(e.name, want[i].name);
    EXPECT_EQ(keysOf(e.parameters), (std::vector<std::string>{"ad_type", "placement", "result", "connection"}));
    EXPECT_EQ(e.parameters["ad_type"], want[i].type);
    EXPECT_EQ(e.parameters["placement"], want[i].placement);
    EXPECT_EQ(e.parameters["result"], want[i].result);
    EXPECT_EQ(e.parameters["connection"], want[i].connection);
  }
}

TEST_F(AnalyticsEventsTest, AWatchEventGoesOutOncePerShownAd) {
  // The flags belong to the caller and are passed by reference. The first watch event sets its
  // flag, and later calls with that flag set do nothing, whatever their result. Of the five calls
  // below two get through: the first watched and the reward_received.
  bool interSent = false;
  bool rewardedSent = false;
  events.EventSendVideoAdsWatchInterstitial(interSent, "watched", "p");
  events.EventSendVideoAdsWatchInterstitial(interSent, "watched", "p");
  events.EventSendVideoAdsWatchInterstitial(interSent, "canceled", "p");
  events.EventSendVideoAdsWatchRewarded(rewardedSent, "reward_received", "q");
  events.EventSendVideoAdsWatchRewarded(rewardedSent, "canceled", "q");
  EXPECT_TRUE(interSent);
  EXPECT_TRUE(rewardedSent);
  EXPECT_EQ(sink.watchResults(), (std::vector<std::string>{"watched", "reward_received"}));
  // Clearing the flag is up to the caller. Without this the clicked event would be dropped as a
  // repeat of the previous ad.
  interSent = false;  // the next shown ad
  events.EventSendVideoAdsWatchInterstitial(interSent, "clicked", "p");
  EXPECT_EQ(sink.watchResults().back(), "clicked");
}
