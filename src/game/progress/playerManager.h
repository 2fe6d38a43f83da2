#pragma once
#include <functional>
#include <any>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "game/core/Roles.h"
#include "game/core/gameData.h"
#include "game/progress/dataLoader.h"
#include "game/progress/saveData.h"

// Only pointers to these classes are held here, so their full headers are needed just in the .cpp.
class eventManager;
class gameplaySettingsSO;
class uiManager;

// The single owner of the player's progress while a game scene runs. It
// changes only on hub events and writes the whole save file after each
// change. It also queues the race and bike unlocks and hands them out one at
// a time as the UI frees up.
class playerManager : public eng::Component, public iBaseGameModule {
 public:
  // These three are plain pointers that this class never deletes. They stay null until
  // injectFields has run.
  eventManager* em = nullptr;
  gameplaySettingsSO* gs = nullptr;
  uiManager* um = nullptr;

  void injectFields(Injector& in) override;
  void Init() override;
  void SetValues();
  void SaveValues();
  // Runs `_change` (events raised one after another) with the saves they
  // cause held back and written once at its end. A part that leaves a cell
  // for the bike is one change: a kill finds it in the one place or the
  // other, never in both or neither.
  void SaveOnce(const std::function<void()>& _change);
  // Every save stamps the wall clock as the time the player was last seen,
  // unless the stamp is held: while time away is offered and not yet taken,
  // the saves keep the stamp it is counted from, so a game ended meanwhile
  // offers it again (and never pays it twice).
  void HoldSeenTime(int64_t _stamp) {
    holdSeenTime_ = true;
    data_.lastSeenTime = _stamp;
  }
  void ReleaseSeenTime() { holdSeenTime_ = false; }
  bool seenTimeHeld() const { return holdSeenTime_; }
  int64_t lastSeenTime() const { return data_.lastSeenTime; }
  // The stamp as the file had it when this scene read it, before any save.
  int64_t seenTimeAtLoad() const { return seenTimeAtLoad_; }
  int32_t GetSummaDetailsLevels() const { return data_.engineLevel + data_.nitroLevel + data_.weaponLevel + 3; }
  void onDestroy() override;

  // Read-only progress.
  const std::string& appVersion() const { return data_.appVersion; }
  int32_t startedLevelsCount() const { return data_.startedLevelsCount; }
  int32_t completedLevelsCount() const { return data_.completedLevelsCount; }
  int32_t failedLevelsCount() const { return data_.failedLevelsCount; }
  int32_t mainLevel() const { return data_.mainLevel; }
  // Engine time at the latest START_PLAY, or 0 before the first one. It is not part of the save
  // record.
  float startLevelTime() const { return startLevelTime_; }
  int32_t money() const { return data_.money; }
  int32_t engineLevel() const { return data_.engineLevel; }
  int32_t wheelsLevel() const { return data_.wheelsLevel; }
  int32_t nitroLevel() const { return data_.nitroLevel; }
  int32_t helmetLevel() const { return data_.helmetLevel; }
  int32_t weaponLevel() const { return data_.weaponLevel; }
  int32_t spawnLevel() const { return data_.spawnLevel; }
  int32_t incomeLevel() const { return data_.incomeLevel; }
  int32_t mergeDeskLevel() const { return data_.mergeDeskLevel; }
  int32_t bikeLevel() const { return data_.bikeLevel; }
  int32_t bikeUpgradesCount() const { return data_.bikeUpgradesCount; }
  int32_t deletedDetailsCount() const { return data_.deletedDetailsCount; }
  int32_t engineDetailsSpawn() const { return data_.engineDetailsSpawn; }
  int32_t nitroDetailsSpawn() const { return data_.nitroDetailsSpawn; }
  int32_t weaponDetailsSpawn() const { return data_.weaponDetailsSpawn; }
  int32_t wheelsDetailsSpawn() const { return data_.wheelsDetailsSpawn; }
  int32_t helmetDetailsSpawn() const { return data_.helmetDetailsSpawn; }
  bool showTrash() const { return data_.showTrash; }
  bool mergeTutor() const { return data_.mergeTutor; }
  bool drop1Tutor() const { return data_.drop1Tutor; }
  bool drop2Tutor() const { return data_.drop2Tutor; }
  bool swipeTutor() const { return data_.swipeTutor; }
  bool spawnTutor() const { return data_.spawnTutor; }
  bool raceIsActive() const { return data_.raceIsActive; }
  // A reference to the live list: the next cell change or desk upgrade can replace or move its
  // entries, so take a copy to keep them longer.
  const std::vector<doubleInt>& myCells() const { return data_.myCells; }
  int32_t randomLevel() const { return data_.randomLevel; }
  // The race ridden next: a random level once one has been drawn, else the main level.
  bool racesRandomLevel() const { return data_.randomLevel >= 0; }
  // An index into one of two lists, so racesRandomLevel() must be asked as well to know which.
  // With mainLevel 12 and randomLevel 3 it gives 3; with mainLevel 4 and randomLevel -1 it gives
  // 4.
  int32_t raceLevelIndex() const { return racesRandomLevel() ? data_.randomLevel : data_.mainLevel; }
  int32_t mainSceneLevel() const { return data_.mainSceneLevel; }
  int32_t randomSceneLevel() const { return data_.randomSceneLevel; }
  // Unlocks still waiting, with the next one to be announced at the front.
  const std::vector<EventTypes>& unlockQueue() const { return detailFinActionType; }

 private:
  void UpdateListeners(bool _value);
  // The handlers share one signature because the hub passes every payload as std::any. Each one
  // that reads its payload expects a particular type, so sender and handler must agree on it.
  void IncreaseStartLevelsCount(const std::any& _data);
  void MoneyChange(const std::any& _data);
  void PressIncome(const std::any& _data);
  void ChangeCellData(const std::any& _data);
  void AddDetailToBike(const std::any& _data);
  void FinAddDetailToBike(const std::any& _data);
  void IncreaseMainLevel(const std::any& _data);
  void IncreaseSpawnDetailCount(const std::any& _data);
  void IncreaseMergeDeskLevel(const std::any& _data);
  void IncreaseDeleteDetailCount(const std::any& _data);
  void ActivateTutor(const std::any& _data);
  void DeactivateTutor(const std::any& _data);
  void ActivateWorldTutor(const std::any& _data);
  void ActivateTrash(const std::any& _data);

  std::shared_ptr<dataLoader> myLoader;
  std::vector<EventTypes> detailFinActionType;
  bool subscribed_ = false;
  int holdSaves_ = 0;
  bool saveHeld_ = false;
  bool holdSeenTime_ = false;
  int64_t seenTimeAtLoad_ = 0;

  // Every saved value, in the save file's shape; the properties read it.
  saveData data_;
  float startLevelTime_ = 0.f;
};
