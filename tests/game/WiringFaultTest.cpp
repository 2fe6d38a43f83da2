#include <gtest/gtest.h>

#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "GameFixture.h"
#include "game/core/Payloads.h"

// What the boot guarantees is checked where it is used: a reference the
// wiring lost shows up as one error line naming the component, the check and
// its place, however often play runs into it, and the component steps aside
// instead of crashing. A scene wired as the boot wires it breaks no check.
class WiringFault : public GameSceneTest {
 protected:
  static constexpr float kDt = 1.f / 60.f;

  // The error lines of broken expectations, in the order logged.
  std::vector<std::string> brokenChecks() const {
    std::vector<std::string> out;
    for (const eng::Log::Line& l : log.captured())
      if (l.level == eng::Log::Level::Error && l.text.find(": expected ") != std::string::npos) out.push_back(l.text);
    return out;
  }

  static std::string allOf(const std::vector<std::string>& lines) {
    std::string s;
    for (const std::string& l : lines) s += l + "\n";
    return s;
  }

  void tapInLobby() {
    lobby->StartTouch({10.f, 10.f});
    lobby->pressTimer = 0.05f;
    lobby->StopTouch({10.f, 10.f});
  }
};

// Each case leaves one reference of the race controller out after a good boot
// and then plays the part of the race that needs it, over and over.
TEST_F(WiringFault, ARaceControllerMissingAReferenceSaysSoOnceAndKeepsRacing) {
  struct Case {
    const char* name;
    std::function<void(raceSystem&)> cut;
    std::function<void(raceSystem&)> play;  // once a frame, 300 frames
    const char* check;
    std::function<void(raceSystem&)> stillRuns;
  };
  const std::vector<Case> cases = {
      {"the player, in the tap phase's braking",
       [](raceSystem& r) {
         r.pm = nullptr;
         r.myState = raceSystem::State::speedTap;
         r.targetSpeed = 10.f;
         r.followSpeed = 5.f;
       },
       [](raceSystem& r) { r.RaceStep(kDt); }, "gs && pm",
       [](raceSystem& r) {
         EXPECT_FLOAT_EQ(r.targetSpeed, 10.f) << "nothing to brake by without the player's parts";
         EXPECT_NEAR(r.curSpeed, 10.f, 0.01f) << "the shown speed still follows the target";
       }},
      {"the haptics, on every tap of the tap phase",
       [](raceSystem& r) {
         r.hm = nullptr;
         r.myState = raceSystem::State::speedTap;
         for (engineLevelContainer& e : r.gs->myEngineLevels)
           e.mySpeed.tapSpeedAmount = e.mySpeed.superTapSpeedAmount = 2.f;
       },
       [](raceSystem& r) { r.StartTouch({10.f, 10.f}); }, "hm",
       [](raceSystem& r) { EXPECT_FLOAT_EQ(r.targetSpeed, r.MaxTap()) << "the taps still fill the start speed"; }},
      {"the hub, for the swipe hint of a player who lets go",
       [](raceSystem& r) {
         r.em = nullptr;
         r.myState = raceSystem::State::race;
       },
       [](raceSystem& r) { r.RaceStep(kDt); }, "em",
       [](raceSystem& r) {
         EXPECT_TRUE(r.inSwipeTutor) << "the hint counts as raised, so it is not asked for again";
         EXPECT_GT(r.unpressTimer, 4.f);
       }},
      {"the input manager, asked to listen", [](raceSystem& r) { r.im = nullptr; },
       [](raceSystem& r) {
         r.UpdateInput(true);
         r.UpdateInput(false);
       },
       "im", [](raceSystem& r) { EXPECT_FALSE(r.inputIsActive) << "no touches are linked to nothing"; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine.reset();
    engine = std::make_unique<eng::Engine>(platform, log, 42);
    boot();
    frames(1, kDt);
    ASSERT_EQ(brokenChecks(), std::vector<std::string>{}) << "a good boot breaks nothing";
    c.cut(*race);
    for (int i = 0; i < 300; ++i) {
      c.play(*race);
      engine->frame(kDt);
    }
    const std::vector<std::string> lines = brokenChecks();
    ASSERT_EQ(lines.size(), 1u) << allOf(lines);
    const std::regex line(std::string("raceSystem: expected ") + c.check + R"( \(raceSystem\.cpp:[0-9]+\))");
    EXPECT_TRUE(std::regex_match(lines[0], line)) << lines[0];
    c.stillRuns(*race);
    log.clearCaptured();
  }
}

// The lobby keeps riding and paying into the counter without its hub; the
// money the hub would have banked is named missing once, not once a payout.
TEST_F(WiringFault, ALobbyWithoutItsHubPaysIntoTheCounterAndNamesTheHubOnce) {
  auto s = smallSettings();
  s->lobbyMoneyProportionSpeed = 5.f;  // a payout every two seconds at the cap
  boot(s);
  frames(45, kDt);
  lobby->em = nullptr;
  const int32_t money = pm->money();
  lobby->minTargetSpeed = lobby->targetSpeed = lobby->SpeedCap();
  calls.lines.clear();
  frames(60 * 30, kDt);
  int payouts = 0;
  for (const std::string& l : calls.lines) payouts += l.rfind("lobbyMoney.IncreaseMoney(", 0) == 0;
  EXPECT_GT(payouts, 1) << "the ride went on paying";
  EXPECT_EQ(pm->money(), money) << "no hub: nothing reached the player's purse";
  const std::vector<std::string> lines = brokenChecks();
  ASSERT_EQ(lines.size(), 1u) << allOf(lines);
  EXPECT_TRUE(std::regex_match(lines[0], std::regex(R"(lobbySystem: expected em \(lobbySystem\.cpp:[0-9]+\))")))
      << lines[0];
}

// A scene wired as the boot wires it goes through a lobby ride, a whole race
// in either kind and back without one expectation broken.
TEST_F(WiringFault, AFullyWiredSceneRidesRacesAndComesBackWithoutABrokenCheck) {
  for (const bool physics : {false, true}) {
    SCOPED_TRACE(physics ? "physics race" : "spline race");
    engine.reset();
    engine = std::make_unique<eng::Engine>(platform, log, 42);
    log.clearCaptured();
    sceneOptions o;
    o.usePhysicsRace = physics;
    boot(smallSettings(), o);
    frames(45, kDt);
    for (int i = 0; i < 20; ++i) {
      tapInLobby();
      frames(30, kDt);
    }
    em->InvokeEvent(EventTypes::GO_RACE);
    frames(70, kDt);
    ASSERT_EQ(lm->myState, levelManager::State::inRace);
    frames(static_cast<int>(6.5f / kDt), kDt);
    for (int i = 0; i < 20; ++i) {
      if (physics)
        physicsRace->myHeroSystem->StartTouch({10.f, 10.f});
      else
        race->StartTouch({10.f, 10.f});
      frames(10, kDt);
    }
    frames(static_cast<int>(3.f / kDt), kDt);
    if (physics) {
      ASSERT_NE(physicsRace->myState, racePhysicsSystem::State::speedTap);
      if (physicsRace->myState == racePhysicsSystem::State::race)
        physicsRace->SetState(racePhysicsSystem::State::finish);
    } else {
      ASSERT_EQ(race->myState, raceSystem::State::race);
      race->StartTouch({10.f, 10.f});
      frames(30, kDt);
      race->SetState(raceSystem::State::finish);
    }
    frames(60, kDt);
    em->InvokeEvent(EventTypes::GO_LOBBY);
    frames(120, kDt);
    EXPECT_EQ(lm->myState, levelManager::State::inLobby);
    EXPECT_EQ(brokenChecks(), std::vector<std::string>{});
  }
}
