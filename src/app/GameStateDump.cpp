/*
 * Builds a JSON snapshot of the running game by finding its live managers in the engine and
 * copying out their state. dumpGameState is the only way in: it looks each manager up afresh on
 * every call, so no pointer is held from one call to the next, and hands what it finds to one
 * small helper per section. A section whose object is absent gets no key at all, and the two race
 * sections also stay out while their race waits. Enum states go out as words, so those strings are
 * what a reading script has to match.
 */
#include "app/GameStateDump.h"

#include <utility>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Image.h"
#include "game/core/gameManager.h"
#include "game/core/levelManager.h"
#include "game/lobby/lobbySystem.h"
#include "game/lobby/welcomeBackUI.h"
#include "game/merge/bikeAvailablePageUI.h"
#include "game/merge/buttonPanelUI.h"
#include "game/merge/mergeSystem.h"
#include "game/merge/mergePanelUI.h"
#include "game/merge/moneyPanelUI.h"
#include "game/merge/raceAvailablePageUI.h"
#include "game/progress/playerManager.h"
#include "game/race/enemyView.h"
#include "game/race/heroRaceSystem.h"
#include "game/race/physics/racePhysicsSystem.h"
#include "game/race/raceSystem.h"
#include "game/race/raceTrackSystem.h"
#include "game/services/AnalyticsManager.h"
#include "game/ui/raceDebugPanelUI.h"
#include "game/ui/raceLinePanelUI.h"
#include "game/ui/raceTextPanelUI.h"
#include "game/ui/speedomentrUI.h"
#include "game/ui/timerPanelUI.h"
#include "game/ui/tutorPanelUI.h"
#include "game/ui/uiManager.h"
#include "game/ui/winPanelUI.h"

namespace app {

using eng::Json;

namespace {

// Gives null when the engine finds no such component, which is why every caller tests the result
// inside its if. When there are several, only the front one is reported.
template <class T>
T* first(eng::Engine& e) {
  auto all = e.findComponents<T>();
  return all.empty() ? nullptr : all.front();
}

// Two-way choice: whatever is not inRace reads as "inLobby".
const char* name(levelManager::State s) { return s == levelManager::State::inRace ? "inRace" : "inLobby"; }

const char* name(gameManager::State s) {
  switch (s) {
    case gameManager::State::wait: return "wait";
    case gameManager::State::play: return "play";
    case gameManager::State::pause: return "pause";
    case gameManager::State::fin: return "fin";
  }
  // Reached only by a value outside the listed states; with no default label, a compiler can warn
  // when a new state is added without a name here.
  return "?";
}

// Accepts null, so a panel the UI manager does not hold counts as not shown.
bool shown(const eng::Component* c) { return c && c->gameObject().activeInHierarchy(); }

// Lists only the names of what is up, so a missing name means either hidden or not set in the UI
// manager.
Json panels(uiManager& ui) {
  // In the order the UI manager declares them, by the names the scene gives them.
  const std::vector<std::pair<const char*, const eng::Component*>> all = {
      {"buttonsPanel", ui.buttonsPanel},       {"moneyPanelLobby", ui.moneyPanelLobby},
      {"moneyPanelRace", ui.moneyPanelRace},   {"speedPanel", ui.speedPanel},
      {"timerPanel", ui.timerPanel},           {"raceTextPanel", ui.raceTextPanel},
      {"raceLinePanel", ui.raceLinePanel},     {"raceAvailablePage", ui.raceAvailablePage},
      {"bikeAvailablePage", ui.bikeAvailablePage}, {"tutorPanel", ui.tutorPanel},
      {"mergePanel", ui.mergePanel},           {"winPanel", ui.winPanel},
      {"raceDebugPanel", ui.raceDebugPanel},
  };
  Json visible = Json::array();
  for (auto& [key, panel] : all)
    if (shown(panel)) visible.push_back(key);
  // This button and fpsObj are tested directly rather than through the table, which takes
  // components only.
  if (ui.raceBackButton && ui.raceBackButton->activeInHierarchy()) visible.push_back("raceBackButton");
  if (ui.fpsObj && ui.fpsObj->activeInHierarchy()) visible.push_back("fpsObj");
  return visible;
}

Json player(const playerManager& pm) {
  Json p;
  p["money"] = pm.money();
  p["mainLevel"] = pm.mainLevel();
  p["randomLevel"] = pm.randomLevel();
  p["bikeLevel"] = pm.bikeLevel();
  p["wheelsLevel"] = pm.wheelsLevel();
  p["nitroLevel"] = pm.nitroLevel();
  p["engineLevel"] = pm.engineLevel();
  p["helmetLevel"] = pm.helmetLevel();
  p["weaponLevel"] = pm.weaponLevel();
  p["spawnLevel"] = pm.spawnLevel();
  p["incomeLevel"] = pm.incomeLevel();
  p["mergeDeskLevel"] = pm.mergeDeskLevel();
  return p;
}

// Every cell of the garage in use with its part (null kind and level when
// empty) and where it shows on screen, so a script can drag by name and check.
Json desk(const std::vector<mergeRules::cellDescription>& described) {
  // Made an array at once, so a garage without cells still dumps as an empty list.
  Json cells = Json::array();
  for (const auto& c : described) {
    Json cell;
    cell["name"] = c.name;
    // The part's name is written only when it differs from the cell's; without the key, the two
    // are the same.
    if (c.partName != c.name) cell["part"] = c.partName;
    cell["index"] = c.index;
    cell["row"] = c.row;
    cell["column"] = c.column;
    // Null instead of a kind and level keeps an empty cell from being read as a real part of some
    // low level.
    cell["kind"] = c.haveDetail ? Json(mergeRules::KindName(c.kind)) : Json(nullptr);
    cell["level"] = c.haveDetail ? Json(c.level) : Json(nullptr);
    // A cell that is off screen has no "screen" key, so a script must look for it before dragging
    // there.
    if (c.onScreen) cell["screen"] = Json::array({c.screen.x, c.screen.y});
    cells.push_back(std::move(cell));
  }
  return cells;
}

const char* name(raceSystem::State s) {
  switch (s) {
    case raceSystem::State::wait: return "wait";
    case raceSystem::State::ready: return "ready";
    case raceSystem::State::speedTap: return "speedTap";
    case raceSystem::State::race: return "race";
    case raceSystem::State::finish: return "finish";
  }
  return "?";
}

const char* name(enemyView::RunState s) {
  switch (s) {
    case enemyView::RunState::startRun: return "startRun";
    case enemyView::RunState::run: return "run";
    case enemyView::RunState::attack: return "attack";
    case enemyView::RunState::finish: return "finish";
  }
  return "?";
}

// The race as a script checks it: the controller's state and tap result, the
// hero and every rival on the track, and the traffic car.
Json race(const raceSystem& r) {
  Json j;
  j["state"] = name(r.myState);
  j["tapSpeedProg"] = r.tapSpeedProg;
  j["trackWidth"] = r.trackWidth;
  j["noNitroCount"] = r.noNitroCount;
  j["finishDistance"] = r.GetFinishDistance();
  // The hero and the contact counts both come from the hero system, so the two keys are present or
  // absent together.
  if (const heroRaceSystem* h = r.myHeroSystem) {
    Json hero;
    hero["distance"] = h->distance;
    hero["shift"] = h->shift;
    hero["speed"] = h->curSpeed;
    hero["moveSpeed"] = h->moveSpeed;
    hero["startMoveSpeed"] = h->startMoveSpeed;
    hero["nitro"] = h->curNitro;
    hero["noNitro"] = h->noNitro;
    hero["inBattle"] = h->inBattle;
    hero["money"] = h->raceMoneyReward;
    j["hero"] = std::move(hero);
    j["carContacts"] = Json{{"carHitHero", h->carHitHeroCount}, {"heroHitCar", h->heroHitCarCount}};
  }
  Json rivals = Json::array();
  for (const enemyView* v : r.GetEnemies()) {
    // Empty entries are skipped, so a position in "rivals" need not match the position in
    // GetEnemies; go by the name.
    if (!v) continue;
    Json rival;
    rival["name"] = v->name;
    rival["distance"] = v->distance;
    rival["shift"] = v->shift;
    rival["speed"] = v->curSpeed;
    rival["state"] = name(v->myRunState);
    rival["noNitro"] = v->noNitro;
    rivals.push_back(std::move(rival));
  }
  j["rivals"] = std::move(rivals);
  if (const raceTrackSystem* t = r.myTrackSystem) {
    Json car;
    car["moving"] = t->carMoving;
    car["distance"] = t->distance;
    car["shift"] = t->shift;
    car["oncoming"] = t->carMoveBack;
    j["car"] = std::move(car);
    // Counts the entries of the track's bonus list; the size is cast to give a plain int.
    j["pickups"] = static_cast<int>(t->bonuseList.size());
  }
  return j;
}

// The time trial: the clock, the times to beat and the place, what the road gave.
Json physicsRace(const racePhysicsSystem& r) {
  Json j;
  j["state"] = racePhysicsSystem::StateName(r.myState);
  j["time"] = r.raceTime;
  j["progress"] = r.HeroProgress();
  // Places are counted from 0 inside the race and from 1 in the dump: PlaceNow() of 0 is written
  // as place 1.
  j["place"] = r.PlaceNow() + 1;
  // The ghosts plus the player: three ghosts make 4 racers.
  j["racers"] = r.trial.Ghosts() + 1;
  j["timeToBeat"] = r.trial.TimeToBeat();
  Json ghosts = Json::array();
  for (float t : r.trial.GhostTimes()) ghosts.push_back(t);
  j["ghostTimes"] = std::move(ghosts);
  j["cutOff"] = r.trial.CutOff();
  j["boostsTaken"] = r.boostsTaken;
  j["kerbsHit"] = r.kerbsHit;
  // A negative finishPlace means no finish yet, so the three finish keys appear together and their
  // presence tells a script the ride is over.
  if (r.finishPlace >= 0) {
    j["finishTime"] = r.finishTime;
    j["finishPlace"] = r.finishPlace + 1;
    j["calledOff"] = r.calledOff;
  }
  return j;
}

}  // namespace

Json dumpGameState(eng::Engine& e) {
  Json g;
  g["scene"] = e.scenes().activeSceneName();
  // Tells only whether the AnalyticsManager instance exists at this moment.
  g["services"] = AnalyticsManager::Instance != nullptr;
  if (auto* lm = first<levelManager>(e)) {
    g["levelManager"] = name(lm->myState);
    g["raceKind"] = lm->usePhysicsRace ? "physics" : "spline";
    // The garage kind is the lobby's setting, so the key needs a level manager that has its lobby.
    if (lm->myLobby) g["garage"] = lm->myLobby->useUIMerge ? "panel" : "desk";
  }
  if (auto* gm = first<gameManager>(e)) g["gameManager"] = name(gm->myState);
  if (auto* ui = first<uiManager>(e)) {
    Json fades;
    // The alpha of each fade layer; a layer that is not set leaves no key.
    if (ui->blackScreenTop) fades["blackScreenTop"] = ui->blackScreenTop->color().a;
    if (ui->blackScreenButtom) fades["blackScreenButtom"] = ui->blackScreenButtom->color().a;
    g["fades"] = std::move(fades);
    g["panels"] = panels(*ui);
    g["inRaceAvailable"] = ui->inRaceAvailable;
    g["blockButton"] = ui->blockButton;
  }
  if (auto* pm = first<playerManager>(e)) g["player"] = player(*pm);
  // The level manager is looked up again because the earlier one lives only inside its own if;
  // without a lobby there are no cells to describe.
  if (auto* lm = first<levelManager>(e); lm && lm->myLobby) g["desk"] = desk(lm->myLobby->DescribeGarage());
  // A waiting race is left out, so the key itself says that a race has begun. The spline and
  // physics races are tested separately, each by its own state.
  if (auto* r = first<raceSystem>(e); r && r->myState != raceSystem::State::wait) g["race"] = race(*r);
  if (auto* r = first<racePhysicsSystem>(e); r && r->myState != racePhysicsSystem::State::wait)
    g["physicsRace"] = physicsRace(*r);
  // Present only while the welcome-back page shows, so its absence says nothing about the time
  // away.
  if (auto* w = first<welcomeBackUI>(e); w && w->shown())
    g["welcomeBack"] = Json{{"seconds", w->awaySeconds}, {"amount", w->amount}};
  return g;
}

}  // namespace app
