/*
 * Creates the rivals listed in the current level and passes each phase of the race on to them.
 * Init has to run first, since it fetches the race system and spline and fills myEnemies and
 * myRecords. ActivateRace then sets the rivals on the spline, ActivateTapState starts the tapping
 * before the race, and StartRace lets them go. While the debug panel setting is on, update sends
 * their current values to the UI manager.
 */
#include "game/race/enemyRaceSystem.h"

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/spline/Spline.h"
#include "game/core/gameDependencyProvider.h"
#include "game/core/levelManager.h"
#include "game/progress/gameplaySettingsSO.h"
#include "game/progress/levelSettingsSO.h"
#include "game/progress/playerManager.h"
#include "game/race/enemyView.h"
#include "game/race/heroRaceSystem.h"
#include "game/race/raceSystem.h"
#include "game/ui/uiManager.h"

namespace {

constexpr float kLastColumn = 4.f;

}  // namespace

void enemyRaceSystem::injectFields(Injector& in) {
  in(lm);
  in(gs);
  in(pm);
  in(um);
}

float enemyRaceSystem::StartDistance(eng::Vec2 _place) { return heroRaceSystem::kStartDistance - kRowGap * _place.y; }

eng::Vec3 enemyRaceSystem::StartPosition(eng::Vec2 _place) const {
  const float w = mySystem && mySystem->trackWidth > 0.f ? mySystem->trackWidth : raceSystem::kDefaultTrackWidth;
  // Columns 0 to 4 spread evenly over the track: with w = 4, column 0 gives x = -4, column 2 gives
  // 0 and column 4 gives 4. Each row stands 10 further back in z.
  return {w * 0.5f * _place.x - w, 0.f, -kRowGap * _place.y};
}

void enemyRaceSystem::Init() {
  mySystem = lm ? lm->GetRaceSystem() : nullptr;
  mySpline = mySystem ? mySystem->GetSpline() : nullptr;
  myEnemies.clear();
  myRecords.clear();
  const levelSettingsSO* level = mySystem ? mySystem->CurrentLevel() : nullptr;
  if (!level) {
    engine().log().warning("NO RACE LEVEL FOR THE RIVALS; THE RACE HAS NONE");
    return;
  }
  for (const enemyContainer& record : level->levelEnemies) {
    if (enemyView* rival = MakeRival(record)) {
      // Both lists grow together and a rival left out is missing from both, because ActivateRace
      // pairs them by index.
      myEnemies.push_back(rival);
      myRecords.push_back(record);
    }
  }
}

enemyView* enemyRaceSystem::MakeRival(const enemyContainer& _record) {
  const eng::Vec2 place = _record.startPlaceArrNumb;
  if (place.x < 0.f || place.x > kLastColumn || place.y < 0.f)
    engine().log().warning("RIVAL " + _record.name + " START PLACE (" + std::to_string(place.x) + ", " +
                           std::to_string(place.y) + ") IS OFF THE START GRID; KEPT AS GIVEN");
  eng::GameObject* obj = engine().instantiate(_record.enemyPrefab, &gameObject());
  if (!obj) {
    engine().log().warning("RIVAL " + _record.name + " LEFT OUT: NO TEMPLATE \"" + _record.enemyPrefab + "\"");
    return nullptr;
  }
  enemyView* rival = obj->getComponentInChildren<enemyView>(true);
  if (!rival) {
    engine().log().warning("RIVAL " + _record.name + " LEFT OUT: TEMPLATE \"" + _record.enemyPrefab +
                           "\" HAS NO RIDER");
    // Without this the riderless copy would stay in the scene under this object.
    engine().destroy(*obj);
    return nullptr;
  }
  rival->transform().setPosition(StartPosition(place));
  rival->InitRace(pm, gs, mySpline, mySystem, StartDistance(place));
  rival->SetEnemySettings(_record);
  return rival;
}

void enemyRaceSystem::ActivateRace() {
  for (size_t i = 0; i < myEnemies.size(); ++i) {
    enemyView* rival = myEnemies[i];
    const eng::Vec2 place = myRecords[i].startPlaceArrNumb;
    eng::Transform& t = rival->transform();
    t.setPosition(StartPosition(place));
    rival->InitRace(pm, gs, mySpline, mySystem, StartDistance(place));
    // Measured in this object's space while the rival still stands on its grid place; the move to
    // the spline below needs it to keep the column.
    const float lateral = transform().inverseTransformPoint(t.position()).x;
    if (mySpline) {
      const eng::SplineSample s = mySpline->sample(rival->distance);
      t.setRotation(s.rotation);
      t.setPosition(s.position + s.up * 0.5f + transform().right() * lateral);
    }
    // Both are set, so RunStep has no leftover lane change to follow at the start.
    rival->targetShift = rival->shift = lateral;
  }
}

void enemyRaceSystem::ActivateTapState() {
  for (enemyView* rival : myEnemies) {
    rival->inTap = true;
    // The call below gives the first tap at once; TapStep repeats it whenever more than 1 second
    // has passed.
    rival->randomTapTime = 1.f;
    rival->PreRaceTap(0.f);
  }
}

void enemyRaceSystem::StartRace(float _speed) {
  // enemyView ignores _speed and works out its own from its record.
  for (enemyView* rival : myEnemies) rival->StartRace(_speed);
}

void enemyRaceSystem::update() {
  if (!gs || !gs->showRaceEnemyDebugPanel || !um) return;
  std::vector<DebugEnemyParamsContainer> records;
  records.reserve(myEnemies.size());
  for (const enemyView* rival : myEnemies) {
    DebugEnemyParamsContainer r;
    r.name = rival->name;
    r.targetSpeed = rival->targetSpeed;
    r.curSpeed = rival->curSpeed;
    r.acceleration = rival->accelerationSpeed;
    r.distance = rival->distance;
    r.noNitro = rival->noNitro;
    r.inBreak = rival->inBreak;
    // A cast by number, so the two enums must give their states the same values.
    r.myState = static_cast<enemyRunState>(rival->myRunState);
    records.push_back(std::move(r));
  }
  um->UpdateDebugEnemyParams(records);
}
