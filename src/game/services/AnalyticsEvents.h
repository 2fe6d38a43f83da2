#pragma once
#include <string>

#include "engine/json/Json.h"

namespace eng {
class AnalyticsSink;
class Platform;
}  // namespace eng

// Turns game moments into the analytics service's named events. The names,
// keys and string values are the contract with the service and go out
// exactly as written here. One parameter map is filled, reported and
// cleared per event, so events are built strictly one after another.
class AnalyticsEvents {
 public:
  // What the level and race events report; the game manager fills a new one per event.
  struct LevelProperties {
    int Current_Level_Number = 0;
    std::string Name;
    int Level_Count = 0;
    bool Randomly_Selected = false;
    bool Player_Win = false;
    int Game_Session_Duration = 0;
    int EngineLevel = 0;
    int WeaponLevel = 0;
    int NitroLevel = 0;
    int BikeLevel = 0;
    int IncomeLevel = 0;
    int SpawnLevel = 0;
    float MaxSpeedLevelProg = 0.f;
    int NoNitroRaceCount = 0;
    int LobbyLevelTapCount = 0;
    int DeleteDetailsCount = 0;
    int AddedDetailLevel = 0;
    std::string AddedDetailType;
  };

  // The connection flag of the ad events reads the platform's reachability.
  AnalyticsEvents(eng::AnalyticsSink& service, const eng::Platform& platform)
      : service_(service), platform_(platform) {}

  // Keys in the order they were added; empty between events.
  eng::Json _eventParameters = eng::Json::object();

  void OnLevelStart(const LevelProperties& _levelProperties);
  void OnLevelFinish(const LevelProperties& _levelProperties);
  void OnRaceStart(const LevelProperties& _levelProperties);
  void OnNewBikeUnlocked(const LevelProperties& _levelProperties);
  void OnBikePartApplied(const LevelProperties& _levelProperties);

  void EventSendVideoAdAvailableInterstitial(bool ready, const std::string& currentInterPlacement);
  void EventSendVideoAdsStartedInterstitial(const std::string& currentInterPlacement);
  // Sends once per shown ad: nothing when the flag is already set, else sets it and sends.
  void EventSendVideoAdsWatchInterstitial(bool& interstitialEventWasSend, const std::string& result,
                                          const std::string& currentInterPlacement);
  void EventSendVideoAdAvailableRewarded(bool ready, const std::string& currentRewardedPlacement);
  void EventSendVideoAdsStartedRewarded(const std::string& currentRewardedPlacement);
  void EventSendVideoAdsWatchRewarded(bool& rewardedEventWasSend, const std::string& result,
                                      const std::string& currentRewardedPlacement);

 private:
  void AddLevelPropertiesToEvent(const LevelProperties& p);
  // Level and race events are sent at once; ad events ride with the next send.
  void ReportLevelEvent(const char* name);
  void ReportAdEvent(const char* name, const char* adType, const std::string& placement, const std::string& result);

  eng::AnalyticsSink& service_;
  const eng::Platform& platform_;
};
