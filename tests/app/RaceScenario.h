#pragma once
// The real game scene with the races open, and the steps a race test takes
// through it: the race button, the orbit skipped, the tap phase, the race.
#include <functional>

#include "GameScenario.h"
#include "game/race/heroRaceSystem.h"
#include "game/race/raceSystem.h"

class RaceScenario : public GameScenario {
 protected:
  void boot(const saveData& d = raceOpenSave()) {
    preset(d);
    loadGame();
    auto races = engine->findComponents<raceSystem>(true);
    ASSERT_EQ(races.size(), 1u);
    race = races.front();
  }
  // Steps frames until `done` holds or `seconds` of game time pass.
  bool waitUntil(float seconds, const std::function<bool()>& done) {
    for (float t = 0.f; t < seconds; t += kDt) {
      if (done()) return true;
      engine->frame(kDt);
    }
    return done();
  }
  bool in(raceSystem::State s) const { return race->myState == s; }
  heroRaceSystem& hero() const { return *race->myHeroSystem; }

  // From the lobby to the tap phase: the race button, then a touch that skips the orbit.
  void openTapPhase() {
    line("wait 1");
    line("click raceButton");
    ASSERT_TRUE(waitUntil(3.f, [this] { return in(raceSystem::State::ready); })) << "the race button opens the race";
    line("wait 0.5");
    line("tap 270 480");
    ASSERT_TRUE(waitUntil(1.f, [this] { return in(raceSystem::State::speedTap); }));
  }
  // Start taps, ten a second.
  void tapStart(int taps) {
    for (int i = 0; i < taps; ++i) {
      line("tap 270 480");
      line("wait 0.1");
    }
  }
  // On to the race itself, with `taps` start taps.
  void startRace(int taps = 12) {
    openTapPhase();
    tapStart(taps);
    ASSERT_TRUE(waitUntil(6.f, [this] { return in(raceSystem::State::race); }));
  }

  raceSystem* race = nullptr;
};
