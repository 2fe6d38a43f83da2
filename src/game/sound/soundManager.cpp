/*
 * Turns game events and the current mode into calls on the engine's mixer. start sets the engine
 * loops and subscribes the handlers to the hub; from then on events trigger single effects, while
 * update chooses the music and engine tone afresh from the level manager's state. Handlers that
 * need data check the payload's type and skip the sound if it doesn't match. onDestroy undoes the
 * subscriptions and silences the loops for the next scene.
 */
#include "game/sound/soundManager.h"

#include <algorithm>
#include <map>
#include <string>
#include <utility>

#include "engine/audio/BankSounds.h"
#include "engine/audio/Mixer.h"
#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/tween/TweenManager.h"
#include "game/core/eventManager.h"
#include "game/core/gameDependencyProvider.h"
#include "game/core/levelManager.h"
#include "game/lobby/lobbySystem.h"
#include "game/race/heroRaceSystem.h"
#include "game/race/physics/racePhysicalHeroSystem.h"
#include "game/race/raceSystem.h"

namespace {

// How many parts of each kind and level lie on the desk.
std::map<std::pair<int32_t, int32_t>, int> partsOf(const std::vector<doubleInt>& cells) {
  // Cells whose x is zero or less count as empty. The key holds y first, then x, and positions are
  // left out, so moving a part to another cell leaves the counts equal.
  std::map<std::pair<int32_t, int32_t>, int> n;
  for (const doubleInt& c : cells)
    if (c.x > 0) ++n[{c.y, c.x}];
  return n;
}

// Two parts became one of a level not there before in that number: a merge
// (a fit or a throw-away only takes parts away, a spawn adds one).
bool isMerge(const std::vector<doubleInt>& before, const std::vector<doubleInt>& after) {
  const auto a = partsOf(before), b = partsOf(after);
  int countA = 0, countB = 0;
  for (const auto& [k, n] : a) countA += n;
  for (const auto& [k, n] : b) countB += n;
  // A merge lowers the total by exactly one, which rules out spawns and plain moves before the
  // kinds are compared.
  if (countB != countA - 1) return false;
  for (const auto& [k, n] : b) {
    auto it = a.find(k);
    // Two parts {x 1, y 0} becoming one {x 2, y 0} take the total from 2 to 1 and raise the count
    // of the new key from 0 to 1, so this is a merge. Taking one part away also lowers the total
    // by one but raises no count.
    if (n > (it == a.end() ? 0 : it->second)) return true;
  }
  return false;
}

}  // namespace

void soundManager::injectFields(Injector& in) {
  in(em);
  in(lm);
}

void soundManager::start() {
  eng::Mixer& m = engine().audio();
  // Done before the check below, so the loops are set even in a scene without a hub or level
  // manager.
  m.setEngineLoops(eng::loopClip(m, eng::Loop::engineIdle), eng::loopClip(m, eng::Loop::engineRev));
  if (!em || !lm) {
    engine().log().warning("soundManager: no event hub or level manager in the scene; only direct sounds play");
    return;
  }
  UpdateListeners(true);
}

void soundManager::onDestroy() {
  // The hub's links are bound to this object, so they must go before it does. subscribed_ is false
  // when start gave up early, and then there is nothing to remove.
  if (subscribed_ && em) UpdateListeners(false);
  // The next scene starts its own; this one's fade out rather than stop dead.
  eng::Mixer& m = engine().audio();
  m.setEngine(1.f, 0.f, 0.f);
  // Minus one stands for no track; the fade takes half the usual time, 0.6 s.
  m.playMusic(-1, kMusicFade * 0.5f);
}

// One table serves both adding and removing, so what onDestroy takes off is exactly what start put
// on. A new event needs only a line here.
void soundManager::UpdateListeners(bool _value) {
  using E = EventTypes;
  const std::pair<E, void (soundManager::*)(const std::any&)> links[] = {
      {E::PRESS_INCOME_BUTTON, &soundManager::OnClick},
      {E::INCREASE_MERGE_DESK_LEVEL, &soundManager::OnClick},
      {E::GO_RACE, &soundManager::OnClick},
      {E::GO_LOBBY, &soundManager::OnClick},
      {E::PRESS_SPAWN_BUTTON, &soundManager::OnSpawn},
      {E::MONEY_CHANGE, &soundManager::OnMoney},
      {E::CHANGE_CELL_DATA, &soundManager::OnCells},
      {E::ADD_DETAIL_TO_BIKE, &soundManager::OnFit},
      {E::MAKE_RACE_AVAILABLE, &soundManager::OnUnlock},
      {E::MAKE_BIKE_AVAILABLE, &soundManager::OnUnlock},
      {E::ACTIVATE_WIN_RACE, &soundManager::OnWin},
  };
  for (const auto& [type, fn] : links) em->UpdateListeners(_value, type, GameEvent::bind(this, fn));
  subscribed_ = _value;
}

void soundManager::update() {
  if (!lm) return;
  UpdateMusic();
  UpdateEngine();
}

void soundManager::UpdateMusic() {
  eng::Mixer& m = engine().audio();
  // Read on each update instead of from an event, so a change of mode is picked up by the next
  // one. Any state other than inRace gets the lobby track.
  const eng::Loop track = lm->myState == levelManager::State::inRace ? eng::Loop::raceMusic : eng::Loop::lobbyMusic;
  m.playMusic(eng::loopClip(m, track), kMusicFade);
}

// Needs lm to be set, which update checks first. On false the two outputs are left untouched and
// must not be used.
bool soundManager::SpeedNow(float& _speed, float& _cap) const {
  if (lm->myState == levelManager::State::inLobby) {
    const lobbySystem* lobby = lm->GetLobbySystem();
    if (!lobby) return false;
    _speed = lobby->RoadSpeed();
    _cap = lobby->SpeedCap();
    return true;
  }
  if (lm->usePhysicsRace) {
    const racePhysicalHeroSystem* rider = lm->GetPhysicsHeroSystem();
    if (!rider) return false;
    _speed = rider->ShownSpeed();
    _cap = rider->MaxTap();
    return true;
  }
  const raceSystem* race = lm->GetRaceSystem();
  if (!race) return false;
  // With a hero system present its own speed is followed; otherwise the race's speed stands in.
  // The cap comes from the race in both cases.
  _speed = race->myHeroSystem ? race->myHeroSystem->curSpeed : race->curSpeed;
  _cap = race->MaxTap();
  return true;
}

soundManager::engineTone soundManager::ToneFor(float _speed, float _cap) {
  // A missing or broken cap reads as standing still rather than screaming.
  const float share = _cap > 0.f && _speed > 0.f ? std::min(_speed / _cap, 1.5f) : 0.f;
  // Half the cap gives pitch 1.2, gain 0.4 and blend 0.5. Past the cap only the pitch goes on
  // rising, up to 2.05 at one and a half times the cap, while gain stops at 0.55 and blend at 1.
  return {0.8f + 0.8f * share, 0.25f + 0.3f * std::min(share, 1.f), std::min(share, 1.f)};
}

void soundManager::UpdateEngine() {
  float speed = 0.f, cap = 0.f;
  // With no speed to follow the gain is zero, which differs from standing still, where ToneFor
  // keeps the idle audible at 0.25.
  const engineTone t = SpeedNow(speed, cap) ? ToneFor(speed, cap) : engineTone{1.f, 0.f, 0.f};
  engine().audio().setEngine(t.pitch, t.gain, t.blend);
}

void soundManager::warnPayload(const char* _what) {
  // One flag is shared by the handlers, so only the first bad payload is logged, whichever event
  // brought it; later ones are skipped silently.
  if (warnedPayload_) return;
  warnedPayload_ = true;
  engine().log().warning(std::string("soundManager: an event came without ") + _what + "; its sound is skipped");
}

void soundManager::OnClick(const std::any&) { eng::playSfx(engine().audio(), eng::Sfx::click); }
void soundManager::OnSpawn(const std::any&) { eng::playSfx(engine().audio(), eng::Sfx::spawn); }
void soundManager::OnFit(const std::any&) { eng::playSfx(engine().audio(), eng::Sfx::fit); }
void soundManager::OnUnlock(const std::any&) { eng::playSfx(engine().audio(), eng::Sfx::unlockPage); }

void soundManager::OnMoney(const std::any& _data) {
  // The pointer form of any_cast gives null on a mismatch instead of throwing. The type must be
  // exactly int32_t; a float or a 64-bit amount counts as missing.
  const auto* amount = std::any_cast<int32_t>(&_data);
  if (!amount) return warnPayload("an int amount");
  // Prices paid already click on their button; income rings.
  if (*amount > 0) eng::playSfx(engine().audio(), eng::Sfx::coin);
}

void soundManager::OnCells(const std::any& _data) {
  const auto* cells = std::any_cast<std::vector<doubleInt>>(&_data);
  if (!cells) return warnPayload("a list of desk cells");
  // The first list has nothing to be compared with and only becomes the starting point. The
  // comparison must come before cells_ is overwritten, or the old and new desks would be the same.
  if (haveCells_ && isMerge(cells_, *cells)) eng::playSfx(engine().audio(), eng::Sfx::merge);
  cells_ = *cells;
  haveCells_ = true;
}

void soundManager::OnWin(const std::any& _data) {
  const auto* place = std::any_cast<int32_t>(&_data);
  if (!place) return warnPayload("a place");
  eng::playSfx(engine().audio(), eng::Sfx::finish);
  // Places count from zero, so only the winner gets the fanfare; each valid place gets the finish
  // sound.
  if (*place != 0) return;
  // The call runs half a second later and captures this, so aliveFlag is passed along to tie it to
  // the component's life in case the scene ends first.
  engine().tweens().delayedCall(
      kWinFanfareDelay, [this] { eng::playSfx(engine().audio(), eng::Sfx::winFanfare); }, eng::TweenClock::Unscaled,
      aliveFlag());
}
