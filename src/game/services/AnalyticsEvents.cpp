/*
 * Builds the analytics events for levels, races and ads in one shared parameter map and hands them
 * to the sink. The public methods add their own keys and then go through ReportLevelEvent or
 * ReportAdEvent, which report the map and replace it with an empty one. Level events also flush
 * the sink's buffer, while ad events only report. Because the map is shared, an event's keys have
 * to be added right before its report.
 */
#include "game/services/AnalyticsEvents.h"

#include <cmath>
#include <limits>

#include "engine/platform/AnalyticsSink.h"
#include "engine/platform/Platform.h"

namespace {

constexpr const char* kInterstitial = "interstitial";
constexpr const char* kRewarded = "rewarded";

const char* availability(bool ready) { return ready ? "success" : "not_available"; }

// Truncated towards zero, as every percentage the game reports; a wild value
// stays inside the int range instead of overflowing the conversion.
int truncatedPercent(float progress) {
  // A progress of 0.876 gives 87 and -0.5 gives -50.
  const float v = progress * 100.f;
  // Tested first because NaN fails both comparisons below and would reach the cast, whose result
  // is then undefined.
  if (std::isnan(v)) return 0;
  // The largest int has no exact float and rounds up to 2147483648, one past the range, so a value
  // equal to the limit must be caught as well.
  if (v >= static_cast<float>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
  if (v <= static_cast<float>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
  return static_cast<int>(v);
}

}  // namespace

void AnalyticsEvents::AddLevelPropertiesToEvent(const LevelProperties& p) {
  // Only the keys common to level and race events; callers add their own afterwards, before
  // reporting.
  auto& e = _eventParameters;
  e["level_number"] = p.Current_Level_Number;
  e["level_name"] = p.Name;
  e["level_count"] = p.Level_Count;
  // An int by contract, unlike the bool "result" of level_finish.
  e["level_random"] = p.Randomly_Selected ? 1 : 0;
  e["engine_level"] = p.EngineLevel;
  e["weapon_level"] = p.WeaponLevel;
  e["nitro_level"] = p.NitroLevel;
  e["bike_level"] = p.BikeLevel;
  e["income_level"] = p.IncomeLevel;
  e["spawn_level"] = p.SpawnLevel;
  e["deleted_details_count"] = p.DeleteDetailsCount;
}

void AnalyticsEvents::ReportLevelEvent(const char* name) {
  service_.reportEvent(name, _eventParameters);
  service_.sendBuffer();
  // Emptied after the report, or keys such as "result" would leak into the next event that does
  // not set them.
  _eventParameters = eng::Json::object();
}

void AnalyticsEvents::ReportAdEvent(const char* name, const char* adType, const std::string& placement,
                                    const std::string& result) {
  auto& e = _eventParameters;
  e["ad_type"] = adType;
  e["placement"] = placement;
  e["result"] = result;
  // Read at the moment of the report, so it tells the connection state at that point of the ad's
  // course.
  e["connection"] = platform_.networkReachable();
  service_.reportEvent(name, e);
  _eventParameters = eng::Json::object();
}

void AnalyticsEvents::OnLevelStart(const LevelProperties& _levelProperties) {
  AddLevelPropertiesToEvent(_levelProperties);
  ReportLevelEvent("level_start");
}

void AnalyticsEvents::OnLevelFinish(const LevelProperties& _levelProperties) {
  AddLevelPropertiesToEvent(_levelProperties);
  auto& e = _eventParameters;
  // Stays a bool here, while the ad events put a string under the same key.
  e["result"] = _levelProperties.Player_Win;
  e["time"] = _levelProperties.Game_Session_Duration;
  e["start_race_speed_percent"] = truncatedPercent(_levelProperties.MaxSpeedLevelProg);
  e["no_nitro_race_count"] = _levelProperties.NoNitroRaceCount;
  ReportLevelEvent("level_finish");
}

void AnalyticsEvents::OnRaceStart(const LevelProperties& _levelProperties) {
  AddLevelPropertiesToEvent(_levelProperties);
  // Has to come before ReportLevelEvent, which sends the map and clears it.
  _eventParameters["lobby_taps_count"] = _levelProperties.LobbyLevelTapCount;
  ReportLevelEvent("on_race_start");
}

void AnalyticsEvents::OnNewBikeUnlocked(const LevelProperties& _levelProperties) {
  AddLevelPropertiesToEvent(_levelProperties);
  ReportLevelEvent("bike_unlocked");
}

void AnalyticsEvents::OnBikePartApplied(const LevelProperties& _levelProperties) {
  AddLevelPropertiesToEvent(_levelProperties);
  _eventParameters["added_part_level"] = _levelProperties.AddedDetailLevel;
  _eventParameters["added_part_type"] = _levelProperties.AddedDetailType;
  ReportLevelEvent("bike_part_applied");
}

void AnalyticsEvents::EventSendVideoAdAvailableInterstitial(bool ready, const std::string& currentInterPlacement) {
  ReportAdEvent("video_ads_available", kInterstitial, currentInterPlacement, availability(ready));
}

void AnalyticsEvents::EventSendVideoAdsStartedInterstitial(const std::string& currentInterPlacement) {
  ReportAdEvent("video_ads_started", kInterstitial, currentInterPlacement, "start");
}

void AnalyticsEvents::EventSendVideoAdsWatchInterstitial(bool& interstitialEventWasSend, const std::string& result,
                                                         const std::string& currentInterPlacement) {
  // The flag belongs to the caller, which has to reset it before the next ad. It is set before
  // reporting, so a second call with the same flag sends nothing, whatever its result says.
  if (interstitialEventWasSend) return;
  interstitialEventWasSend = true;
  ReportAdEvent("video_ads_watch", kInterstitial, currentInterPlacement, result);
}

void AnalyticsEvents::EventSendVideoAdAvailableRewarded(bool ready, const std::string& currentRewardedPlacement) {
  // Rewarded ads share the event names of interstitials; only "ad_type" tells them apart.
  ReportAdEvent("video_ads_available", kRewarded, currentRewardedPlacement, availability(ready));
}

void AnalyticsEvents::EventSendVideoAdsStartedRewarded(const std::string& currentRewardedPlacement) {
  ReportAdEvent("video_ads_started", kRewarded, currentRewardedPlacement, "start");
}

void AnalyticsEvents::EventSendVideoAdsWatchRewarded(bool& rewardedEventWasSend, const std::string& result,
                                                     const std::string& currentRewardedPlacement) {
  // Works on the rewarded ad's own flag, so a finished interstitial does not hold this event back.
  if (rewardedEventWasSend) return;
  rewardedEventWasSend = true;
  ReportAdEvent("video_ads_watch", kRewarded, currentRewardedPlacement, result);
}
