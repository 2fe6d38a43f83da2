/*
 * Keeps the player's progress in data_, filled from the loader at Init and changed by the event
 * handlers below. A handler unpacks its payload, changes data_ and then calls SaveValues, which
 * writes the file or, inside SaveOnce, only notes that a write is due. Fitting a part can also
 * queue an unlock, which FinAddDetailToBike later takes off the queue and announces. The injected
 * pointers must be set before Init, which uses the settings and the event hub at once.
 */
#include "game/progress/playerManager.h"

#include <algorithm>
#include <limits>

#include "engine/core/Engine.h"
#include "engine/platform/Platform.h"
#include "game/core/Payloads.h"
#include "game/core/eventManager.h"
#include "game/core/gameDependencyProvider.h"
#include "game/progress/gameplaySettingsSO.h"
#include "game/progress/money.h"
#include "game/ui/uiManager.h"

void playerManager::injectFields(Injector& in) {
  in(em);
  in(gs);
  in(um);
}

// The order matters: the loader must exist before SetValues reads through it, and the listeners
// come last so that no event can change or save data_ before the file has been read into it.
void playerManager::Init() {
  myLoader = gs->saveDebug->makeLoader(engine().platform(), engine().log());
  SetValues();
  UpdateListeners(true);
}

void playerManager::SetValues() {
  data_ = myLoader->GetMyData();
  // Kept apart because a later save overwrites lastSeenTime unless the stamp is held.
  seenTimeAtLoad_ = data_.lastSeenTime;
}

void playerManager::SaveValues() {
  // The change itself is already in data_. Only the write and its time stamp wait for the
  // outermost SaveOnce to end.
  if (holdSaves_ > 0) {
    saveHeld_ = true;
    return;
  }
  if (!holdSeenTime_) data_.lastSeenTime = engine().platform().wallClockSeconds();
  // The loader gets a copy, so data_ stays as it is whatever happens to the argument.
  saveData out = data_;
  myLoader->WriteToJson(out);
}

// Calls can nest because the holds are counted. An inner call takes the count from 2 to 1 and
// writes nothing, and the outer one takes it to 0 and writes once. If no handler asked for a save,
// nothing is written.
void playerManager::SaveOnce(const std::function<void()>& _change) {
  struct Hold {
    playerManager& pm;
    explicit Hold(playerManager& p) : pm(p) { ++pm.holdSaves_; }
    // Written even when the change throws: what it did apply is kept.
    ~Hold() {
      // The count has to drop before SaveValues is called, or that call would see a hold and put
      // the write off again.
      if (--pm.holdSaves_ == 0 && pm.saveHeld_) {
        pm.saveHeld_ = false;
        pm.SaveValues();
      }
    }
  } hold(*this);
  _change();
}

void playerManager::onDestroy() {
  // An object destroyed before Init never subscribed, so the hub is left alone.
  if (subscribed_) UpdateListeners(false);
}

// One list serves both subscribing and unsubscribing, so a handler added here is also removed in
// onDestroy, before its bound `this` goes away.
void playerManager::UpdateListeners(bool _value) {
  subscribed_ = _value;
  using E = EventTypes;
  auto on = [&](E type, void (playerManager::*handler)(const std::any&)) {
    em->UpdateListeners(_value, type, GameEvent::bind(this, handler));
  };
  on(E::START_PLAY, &playerManager::IncreaseStartLevelsCount);
  on(E::MONEY_CHANGE, &playerManager::MoneyChange);
  on(E::PRESS_INCOME_BUTTON, &playerManager::PressIncome);
  on(E::CHANGE_CELL_DATA, &playerManager::ChangeCellData);
  on(E::ADD_DETAIL_TO_BIKE, &playerManager::AddDetailToBike);
  on(E::FIN_ADD_DETAIL_TO_BIKE, &playerManager::FinAddDetailToBike);
  on(E::INCREASE_MAIN_LEVEL, &playerManager::IncreaseMainLevel);
  on(E::INCREASE_SPAWN_DETAIL_COUNT, &playerManager::IncreaseSpawnDetailCount);
  on(E::INCREASE_MERGE_DESK_LEVEL, &playerManager::IncreaseMergeDeskLevel);
  on(E::INCREASE_DELETE_DETAIL_COUNT, &playerManager::IncreaseDeleteDetailCount);
  on(E::ACTIVATE_TUTOR, &playerManager::ActivateTutor);
  on(E::DEACTIVATE_TUTOR, &playerManager::DeactivateTutor);
  on(E::ACTIVATE_WORLD_TUTOR, &playerManager::ActivateWorldTutor);
  on(E::ACTIVATE_TRASH, &playerManager::ActivateTrash);
}

void playerManager::IncreaseStartLevelsCount(const std::any&) {
  saveLimits::stepUp(data_.startedLevelsCount, saveLimits::kCounterMax);
  // Not part of data_, so it is not saved and starts at 0 with each new manager.
  startLevelTime_ = static_cast<float>(engine().time().time());
  SaveValues();
}

// A negative amount lowers the balance. The balance is not checked here, so a sender that spends
// money has to compare it with the price first.
void playerManager::MoneyChange(const std::any& _data) {
  // Saturates rather than wraps: a 32-bit overflow would turn a fortune into a debt.
  data_.money = money::add(data_.money, payloadAs<int32_t>(_data, "an int amount"));
  SaveValues();
  em->InvokeEvent(EventTypes::CHANGE_UI);
}

// Raises the level only. The price is not taken here: money changes through MONEY_CHANGE.
void playerManager::PressIncome(const std::any&) {
  saveLimits::stepUp(data_.incomeLevel, saveLimits::kLevelMax);
  SaveValues();
}

void playerManager::ChangeCellData(const std::any& _data) {
  data_.myCells = payloadAs<std::vector<doubleInt>>(_data, "a list of desk cells");
  SaveValues();
}

// The fitted level replaces the old one without a comparison, so a lower one would overwrite a
// higher one.
void playerManager::AddDetailToBike(const std::any& _data) {
  const auto& d = *payloadAs<std::shared_ptr<detailContainer>>(_data, "a detailContainer");
  switch (d.myType) {
    case DetailType::wheel: data_.wheelsLevel = d.myLevel; break;
    case DetailType::nitro: data_.nitroLevel = d.myLevel; break;
    case DetailType::engine: data_.engineLevel = d.myLevel; break;
    case DetailType::helmet: data_.helmetLevel = d.myLevel; break;
    case DetailType::weapon: data_.weaponLevel = d.myLevel; break;
  }
  // Counted before the bike check below, so that this fitting can be the one that completes the
  // bike.
  saveLimits::stepUp(data_.bikeUpgradesCount, saveLimits::kCounterMax);
  // Queued once: a second fitting before the release must not show the page twice.
  if (GetSummaDetailsLevels() >= gs->raceAvailableDetailsCount && !data_.raceIsActive &&
      std::find(detailFinActionType.begin(), detailFinActionType.end(), EventTypes::MAKE_RACE_AVAILABLE) ==
          detailFinActionType.end())
    detailFinActionType.push_back(EventTypes::MAKE_RACE_AVAILABLE);
  auto bikes = static_cast<int32_t>(gs->heroBikeLevelsDetailsNumber.size());
  // The bound is tested first because GetBikeByLevel clamps: at the last bike, level + 1 would
  // read that same bike and unlock it again. If entry 1 asks for 3 fittings, the third one at bike
  // 0 moves to bike 1 and the count restarts at 0.
  if (data_.bikeLevel < bikes - 1 && data_.bikeUpgradesCount >= gs->GetBikeByLevel(data_.bikeLevel + 1).detailCount) {
    ++data_.bikeLevel;
    data_.bikeUpgradesCount = 0;
    // Goes behind a race unlock queued by the same fitting, so the race is announced first. The
    // queue is not saved, but the new bikeLevel is.
    detailFinActionType.push_back(EventTypes::MAKE_BIKE_AVAILABLE);
    um->blockButton = true;
  }
  SaveValues();
}

void playerManager::FinAddDetailToBike(const std::any&) {
  // One page at a time: the end of a fitting's animation under an open page
  // releases nothing; that page's closing asks again.
  if (detailFinActionType.empty() || um->inRaceAvailable || um->inUnlockPage) return;
  // Copied and removed before the event goes out, so a handler that raises this event again finds
  // the next entry, not the same one.
  EventTypes first = detailFinActionType.front();
  detailFinActionType.erase(detailFinActionType.begin());
  if (first == EventTypes::MAKE_RACE_AVAILABLE) {
    em->InvokeEvent(EventTypes::MAKE_RACE_AVAILABLE);
    // Saved as it is shown, so a quit with the page up never shows it again.
    data_.raceIsActive = true;
    SaveValues();
  } else {
    // No save is needed, as AddDetailToBike already saved the new bike.
    em->InvokeEvent(EventTypes::MAKE_BIKE_AVAILABLE);
  }
}

void playerManager::IncreaseMainLevel(const std::any&) {
  saveLimits::stepUp(data_.mainLevel, saveLimits::kLevelMax);
  // With 10 main levels, reaching mainLevel 10 makes the first draw. Each later call draws again
  // and may pick the same level twice in a row.
  if (data_.mainLevel >= static_cast<int32_t>(gs->mainRaceLevels.size()))
    data_.randomLevel = engine().random().range(0, static_cast<int>(gs->randomRaceLevels.size()));
  SaveValues();
}

void playerManager::IncreaseSpawnDetailCount(const std::any& _data) {
  const auto& d = *payloadAs<std::shared_ptr<detailContainer>>(_data, "a detailContainer");
  // Counts spawns of every kind together, while the switch below counts them by kind.
  saveLimits::stepUp(data_.spawnLevel, saveLimits::kLevelMax);
  switch (d.myType) {
    case DetailType::wheel: saveLimits::stepUp(data_.wheelsDetailsSpawn, saveLimits::kCounterMax); break;
    case DetailType::nitro: saveLimits::stepUp(data_.nitroDetailsSpawn, saveLimits::kCounterMax); break;
    case DetailType::engine: saveLimits::stepUp(data_.engineDetailsSpawn, saveLimits::kCounterMax); break;
    case DetailType::helmet: saveLimits::stepUp(data_.helmetDetailsSpawn, saveLimits::kCounterMax); break;
    case DetailType::weapon: saveLimits::stepUp(data_.weaponDetailsSpawn, saveLimits::kCounterMax); break;
  }
  SaveValues();
}

void playerManager::IncreaseMergeDeskLevel(const std::any&) {
  const auto& desks = gs->mergeSettings->mergeDeskLevelSettings;
  // On the last desk the event changes nothing and saves nothing.
  if (data_.mergeDeskLevel + 1 < static_cast<int32_t>(desks.size())) {
    ++data_.mergeDeskLevel;
    // The new cells are empty: the list grows with the level in the same
    // save, so a file never holds a bigger desk than its list describes (the
    // desk would warn and repair it at every upgrade, or after a kill between
    // two saves). Entries keep their index; a shorter desk is the desk's to cut.
    const size_t cells = deskCellCount(desks[static_cast<size_t>(data_.mergeDeskLevel)].size);
    if (cells > data_.myCells.size()) data_.myCells.resize(cells);
    SaveValues();
  }
}

void playerManager::IncreaseDeleteDetailCount(const std::any&) {
  saveLimits::stepUp(data_.deletedDetailsCount, saveLimits::kCounterMax);
  SaveValues();
}

void playerManager::ActivateTutor(const std::any& _data) {
  // Stays null for a state that has no flag here, so such an event neither changes nor saves
  // anything.
  bool* flag = nullptr;
  switch (payloadAs<tutorState>(_data, "a tutorial state")) {
    case tutorState::mergeDetails: flag = &data_.mergeTutor; break;
    case tutorState::drop1Detail: flag = &data_.drop1Tutor; break;
    case tutorState::drop2Detail: flag = &data_.drop2Tutor; break;
    default: break;
  }
  if (flag && !*flag) {
    *flag = true;
    SaveValues();
  }
}

// The spawn tutorial is marked when it ends, unlike the three in ActivateTutor, which are marked
// when they start.
void playerManager::DeactivateTutor(const std::any& _data) {
  if (payloadAs<tutorState>(_data, "a tutorial state") == tutorState::spawnDetail && !data_.spawnTutor) {
    data_.spawnTutor = true;
    SaveValues();
  }
}

// Sets the same three flags as ActivateTutor, but saves even when the flag was already set. Other
// states return before the save.
void playerManager::ActivateWorldTutor(const std::any& _data) {
  const auto& w = *payloadAs<std::shared_ptr<worldTutorContainer>>(_data, "a worldTutorContainer");
  switch (w.myState) {
    case tutorState::mergeDetails: data_.mergeTutor = true; break;
    case tutorState::drop1Detail: data_.drop1Tutor = true; break;
    case tutorState::drop2Detail: data_.drop2Tutor = true; break;
    default: return;
  }
  SaveValues();
}

void playerManager::ActivateTrash(const std::any& _data) {
  // Takes the payload as it is, so the event can also turn the trash off again.
  data_.showTrash = payloadAs<bool>(_data, "a bool");
  SaveValues();
}
