/*
 * Turns hub events into analytics reports. Init subscribes the handlers; each of them builds a
 * fresh record with GenerateLevelProperties, which reads progress from pm and lobby and race
 * figures from lm, and passes it on if the analytics manager still exists. StartPlay and
 * FinishLevel also move myState. The fields must be injected before Init, because subscribing goes
 * through em.
 */
#include "game/core/gameManager.h"

#include <cmath>
#include <limits>
#include <memory>
#include <stdexcept>

#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "engine/log/Expect.h"
#include "engine/log/Log.h"
#include "game/core/Payloads.h"
#include "game/core/eventManager.h"
#include "game/core/gameDependencyProvider.h"
#include "game/core/levelManager.h"
#include "game/lobby/lobbySystem.h"
#include "game/progress/playerManager.h"
#include "game/race/physics/racePhysicalHeroSystem.h"
#include "game/race/raceSystem.h"
#include "game/services/AnalyticsManager.h"

namespace {

const char* detailTypeName(DetailType t) {
  switch (t) {
    case DetailType::wheel: return "wheel";
    case DetailType::nitro: return "nitro";
    case DetailType::engine: return "engine";
    case DetailType::helmet: return "helmet";
    case DetailType::weapon: return "weapon";
  }
  // Reached only by a value outside the enum, such as a bad integer cast to DetailType.
  return "unknown";
}

// Whole seconds, truncated; kept inside the int range.
int wholeSeconds(double s) {
  // The comparisons are negated so that NaN, which fails them all, returns here instead of
  // reaching the cast, where it would be undefined. For example 75.9 gives 75, -0.5 gives 0 and
  // 1e12 gives the largest int.
  if (!(s > std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
  if (!(s < std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
  return static_cast<int>(s);
}

}  // namespace

void gameManager::injectFields(Injector& in) {
  in(em);
  in(pm);
  in(lm);
}

void gameManager::Init() {
  if (AnalyticsManager::Instance) UpdateListeners(true);
}

void gameManager::onDestroy() {
  // Without a subscription em is not touched, so an object destroyed before its injection or Init
  // is no problem here.
  if (subscribed_) UpdateListeners(false);
}

// Adds or removes the same set of handlers. Removal works because bind builds a binding equal to
// the earlier one from the same object and method, so a handler listed here is covered both ways.
void gameManager::UpdateListeners(bool _value) {
  subscribed_ = _value;
  using E = EventTypes;
  auto on = [&](E type, void (gameManager::*handler)(const std::any&)) {
    em->UpdateListeners(_value, type, GameEvent::bind(this, handler));
  };
  on(E::START_PLAY, &gameManager::StartPlay);
  on(E::ACTIVATE_WIN_RACE, &gameManager::FinishLevel);
  on(E::GO_RACE, &gameManager::OnRaceStart);
  on(E::MAKE_BIKE_AVAILABLE, &gameManager::OpenNewBike);
  on(E::ADD_DETAIL_TO_BIKE, &gameManager::AddDetailToBike);
}

// The analytics manager lives for the whole process, but a test or a tool may
// end it while a scene still runs: every report checks it again.
void gameManager::StartPlay(const std::any&) {
  myState = State::play;
  if (auto* a = AnalyticsManager::Instance) a->OnLevelStart(GenerateLevelProperties());
}

void gameManager::FinishLevel(const std::any& _data) {
  // Read before anything changes: a payload that is not exactly int32_t throws and leaves myState
  // as it was.
  const int32_t place = payloadAs<int32_t>(_data, "an int place");
  myState = State::fin;
  AnalyticsEvents::LevelProperties p = GenerateLevelProperties();
  // Place 0 is first, so 0 counts as a win and 1 or 2 as a loss.
  p.Player_Win = place == 0;
  if (auto* a = AnalyticsManager::Instance) a->OnLevelFinish(p);
}

void gameManager::OnRaceStart(const std::any&) {
  if (auto* a = AnalyticsManager::Instance) a->OnRaceStart(GenerateLevelProperties());
}

void gameManager::OpenNewBike(const std::any&) {
  if (auto* a = AnalyticsManager::Instance) a->OnBikeUnlocked(GenerateLevelProperties());
}

void gameManager::AddDetailToBike(const std::any& _data) {
  const auto& part = payloadAs<std::shared_ptr<detailContainer>>(_data, "a detailContainer");
  // The payload type can be right while the pointer it carries is null, so this is checked
  // separately.
  if (!part) throw std::logic_error("ADD_DETAIL_TO_BIKE raised without the part");
  const detailContainer& d = *part;
  AnalyticsEvents::LevelProperties p = GenerateLevelProperties();
  p.AddedDetailLevel = d.myLevel;
  p.AddedDetailType = detailTypeName(d.myType);
  if (auto* a = AnalyticsManager::Instance) a->OnBikePartApplied(p);
}

// Builds the part of the record common to all reports; handlers add their own fields to the
// returned copy. It needs pm, while a missing lobby or race only leaves the related counts at
// their defaults.
AnalyticsEvents::LevelProperties gameManager::GenerateLevelProperties() {
  AnalyticsEvents::LevelProperties p;
  // Progress is stored from 0 and reported from 1: a stored mainLevel of 0 is sent as 1. The part
  // and upgrade levels below follow the same rule.
  p.Current_Level_Number = pm->mainLevel() + 1;
  p.Name = engine().scenes().activeSceneName();
  // A randomLevel of -1 means that no random level is set.
  p.Randomly_Selected = pm->randomLevel() != -1;
  p.Level_Count = pm->startedLevelsCount();
  p.Game_Session_Duration = wholeSeconds(engine().time().time() - static_cast<double>(pm->startLevelTime()));
  p.EngineLevel = pm->engineLevel() + 1;
  p.WeaponLevel = pm->weaponLevel() + 1;
  p.NitroLevel = pm->nitroLevel() + 1;
  p.BikeLevel = pm->bikeLevel() + 1;
  p.IncomeLevel = pm->incomeLevel() + 1;
  p.SpawnLevel = pm->spawnLevel() + 1;
  p.DeleteDetailsCount = pm->deletedDetailsCount();
  const lobbySystem* lobby = ENG_EXPECT(lm) ? lm->GetLobbySystem() : nullptr;
  if (lobby) p.LobbyLevelTapCount = lobby->sessionTouchCount;
  // The physics race has no nitro to run out of: only its tap progress counts.
  bool raceFound = false;
  // In physics mode a missing rider does not fall back to the spline race; raceFound stays false
  // and leads to the warning below.
  if (lm && lm->usePhysicsRace) {
    if (const racePhysicalHeroSystem* rider = lm->GetPhysicsHeroSystem()) {
      raceFound = true;
      p.MaxSpeedLevelProg = rider->tapSpeedProg;
    }
  } else if (const raceSystem* race = lm ? lm->GetRaceSystem() : nullptr) {
    raceFound = true;
    p.MaxSpeedLevelProg = race->tapSpeedProg;
    p.NoNitroRaceCount = race->noNitroCount;
  }
  // Logged once per component, since this runs for each report; the record is returned all the
  // same.
  if ((!lobby || !raceFound) && !warnedNoControllers_) {
    warnedNoControllers_ = true;
    engine().log().warning("LEVEL RECORD WITHOUT LOBBY OR RACE CONTROLLER: their tap and nitro counts are sent as 0");
  }
  return p;
}
