#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameFixture.h"
#include "game/core/Payloads.h"
#include "game/progress/dataLoader.h"
#include "game/race/enemyRaceSystem.h"
#include "game/race/enemyView.h"
#include "game/race/heroRaceSystem.h"
#include "game/race/raceSystem.h"
#include "game/race/raceTrackSystem.h"
#include "engine/spline/Spline.h"
#include "engine/input/Input.h"

// The race controller's own rules, on settings whose numbers are easy to
// follow: engine caps 10/14/18 and wheel caps 5/7, a tap adds 3 (super tap 5
// once the shown speed passes 20), race start speeds run from 40 to 80 over
// the engine levels.
class RaceControllerTest : public GameSceneTest {
 protected:
  static constexpr float kDt = 1.f / 60.f;

  static std::shared_ptr<gameplaySettingsSO> raceSettings(int engineLevel) {
    auto s = smallSettings();
    for (auto& e : s->myEngineLevels) e.mySpeed = {e.mySpeed.maxSpeed, 2.f, 3.f, 1.f, 4.f};
    for (auto& w : s->myWheelsLevels) w.mySpeed = {w.mySpeed.maxSpeed, 0.f, 2.f, 0.f, 0.f};
    s->startMaxSpeed = 20.f;
    s->raceHeroSpeedMin = 40.f;
    s->raceHeroSppenMax = 80.f;
    s->raceMoneyRewardDetailCountModifier = {1.f, 1.5f, 2.f};
    auto debug = std::make_shared<saveDebugSO>(*s->saveDebug.asset);
    debug->startEngineLevel = engineLevel;
    s->saveDebug.asset = debug;
    return s;
  }

  void bootAt(int engineLevel) {
    boot(raceSettings(engineLevel));
    frames(1, kDt);
    eng::GameObject& root = race->gameObject();
    hero = &engine->createObject("heroSystem", &root).addComponent<heroRaceSystem>();
    rivals = &engine->createObject("enemySystem", &root).addComponent<enemyRaceSystem>();
    race->myHeroSystem = hero;
    race->myEnemySystem = rivals;
  }
  void rivalsAt(const std::vector<float>& distances) {
    for (float d : distances) {
      auto& v = engine->createObject("rival", &rivals->gameObject()).addComponent<enemyView>();
      v.distance = d;
      rivals->myEnemies.push_back(&v);
    }
  }
  void tapPhaseTap() {
    race->myState = raceSystem::State::speedTap;
    race->StartTouch({10.f, 10.f});
  }

  heroRaceSystem* hero = nullptr;
  enemyRaceSystem* rivals = nullptr;
};

// Ties go to the rival: the hero is listed first, so a stable sort by distance
// keeps it below every rival level with it.
TEST_F(RaceControllerTest, ThePlaceCountsTheRacersAheadAndTiesGoToTheRival) {
  struct Case {
    float hero;
    std::vector<float> rivals;
    int place;
  };
  const std::vector<Case> cases = {
      {500.f, {}, 0},
      {500.f, {400.f, 600.f}, 1},
      {500.f, {500.f}, 1},
      {500.f, {499.9f, 100.f}, 0},
      {100.f, {200.f, 300.f, 50.f}, 2},
      {300.f, {300.f, 300.f, 301.f}, 3},
  };
  bootAt(0);
  for (const Case& c : cases) {
    SCOPED_TRACE("hero at " + std::to_string(c.hero) + ", " + std::to_string(c.rivals.size()) + " rivals");
    hero->distance = c.hero;
    rivals->myEnemies.clear();
    rivalsAt(c.rivals);
    EXPECT_EQ(race->GetPlayerPlace(), c.place);
    EXPECT_EQ(race->curLevel.raceName, "MAIN 0") << "the place takes the level raced";
  }
}

// The level's reward grows with the parts fitted; a sum beyond the table
// takes its last factor. Picked-up money is added whole.
TEST_F(RaceControllerTest, TheLevelRewardTakesTheFactorOfThePartsFittedClampedToTheTable) {
  bootAt(0);
  hero->raceMoneyReward = 7;
  race->curLevel.raceMoneyReward = 101;
  // Engine 0, nitro 0, no weapon: a sum of 2 → factor 2, 202.
  ASSERT_EQ(pm->GetSummaDetailsLevels(), 2);
  EXPECT_EQ(race->GetLevelReward(), 7 + 202);
  race->curLevel.raceMoneyReward = 5;
  gs->raceMoneyRewardDetailCountModifier = {0.5f, 0.5f, 0.5f};
  EXPECT_EQ(race->GetLevelReward(), 7 + 2) << "2.5 rounds half to even";
  gs->raceMoneyRewardDetailCountModifier = {3.f};
  EXPECT_EQ(race->GetLevelReward(), 7 + 15) << "beyond the table the last factor holds";
  race->curLevel.raceMoneyReward = 25;
  gs->raceMoneyRewardDetailCountModifier = {0.1f};
  EXPECT_EQ(race->GetLevelReward(), 7 + 2) << "in single precision 25 x 0.1 is exactly 2.5";
}

// Without taps the race starts at 20; a full tap phase at the engine level's
// speed, which runs from the minimum to the maximum over the engine levels.
TEST_F(RaceControllerTest, TheStartSpeedGrowsWithTheTapPhaseAndTheEngine) {
  struct Case {
    int engine;
    float tapShare;
    float speed;
  };
  // Three engine levels: 40, 60, 80 at a full tap phase.
  const std::vector<Case> cases = {{0, 0.f, 20.f}, {0, 1.f, 40.f}, {1, 1.f, 60.f}, {2, 1.f, 80.f}, {2, 0.5f, 50.f}};
  bootAt(0);
  for (const Case& c : cases) {
    SCOPED_TRACE("engine " + std::to_string(c.engine) + ", tap share " + std::to_string(c.tapShare));
    em->InvokeEvent(EventTypes::ADD_DETAIL_TO_BIKE, std::make_shared<detailContainer>(DetailType::engine, c.engine));
    ASSERT_EQ(pm->engineLevel(), c.engine);
    race->targetSpeed = race->MaxTap() * c.tapShare;
    EXPECT_NEAR(race->StartSpeed(), c.speed, 1e-3f);
  }
}

// Taps add the plain amount until the shown speed passes the start top speed,
// then the super amount; the target never passes the cap, and the progress
// the analytics read is then 1.
TEST_F(RaceControllerTest, TapPhaseTapsSwitchToSuperTapsAndStopAtTheCap) {
  bootAt(0);
  const float cap = race->MaxTap();
  ASSERT_GT(cap, 0.f);
  tapPhaseTap();
  EXPECT_FLOAT_EQ(race->targetSpeed, 2.f);
  race->curSpeed = 25.f;
  tapPhaseTap();
  EXPECT_FLOAT_EQ(race->targetSpeed, 2.f + 5.f);
  for (int i = 0; i < 20; ++i) tapPhaseTap();
  EXPECT_FLOAT_EQ(race->targetSpeed, cap);
  EXPECT_FLOAT_EQ(race->tapSpeedProg, 1.f);
}

// A touch in the ready orbit skips it a moment later; the orbit's own end
// then never fires, so the tap phase runs once and hands over to the race.
TEST_F(RaceControllerTest, ATouchSkipsTheReadyOrbitAndItsOwnEndNeverFires) {
  bootAt(0);
  race->SetState(raceSystem::State::ready);
  race->StartTouch({10.f, 10.f});
  frames(10, kDt);
  EXPECT_EQ(race->myState, raceSystem::State::ready);
  frames(10, kDt);
  EXPECT_EQ(race->myState, raceSystem::State::speedTap);
  frames(static_cast<int>(5.f / kDt), kDt);
  EXPECT_EQ(race->myState, raceSystem::State::race);
  frames(static_cast<int>(2.f / kDt), kDt);
  EXPECT_EQ(race->myState, raceSystem::State::race) << "the six-second end of the orbit was killed";
}

// Out of nitro after the finish only the flag changes: no count, no hint.
TEST_F(RaceControllerTest, RunningOutOfNitroAfterTheFinishOnlySetsTheFlag) {
  bootAt(0);
  race->myState = raceSystem::State::race;
  race->NoMoreNitro(true);
  EXPECT_EQ(race->noNitroCount, 1);
  EXPECT_TRUE(race->inMultyTutor);
  race->NoMoreNitro(false);
  race->myState = raceSystem::State::finish;
  race->inMultyTutor = false;
  race->NoMoreNitro(true);
  EXPECT_TRUE(race->noNitro);
  EXPECT_EQ(race->noNitroCount, 1);
  EXPECT_FALSE(race->inMultyTutor);
}

// Hidden mid-race (the window loses focus: the game pauses) and back: the
// phase's real-time end waits for the player and then fires exactly once.
TEST_F(RaceControllerTest, AHiddenGameKeepsTheRaceWhereItWasAndItsDelaysFireOnceOnReturn) {
  bootAt(0);
  race->SetState(raceSystem::State::speedTap);
  frames(static_cast<int>(2.f / kDt), kDt);
  engine->setFocus(false);
  frames(static_cast<int>(10.f / kDt), kDt);
  EXPECT_EQ(race->myState, raceSystem::State::speedTap) << "nothing moves on while the game is away";
  engine->setFocus(true);
  frames(static_cast<int>(2.f / kDt), kDt);
  EXPECT_EQ(race->myState, raceSystem::State::speedTap);
  frames(static_cast<int>(1.f / kDt), kDt);
  EXPECT_EQ(race->myState, raceSystem::State::race) << "the tap phase ends 4.5 s of shown time after it began";
  race->SetState(raceSystem::State::speedTap);
  race->SetState(raceSystem::State::finish);
  frames(static_cast<int>(6.f / kDt), kDt);
  EXPECT_EQ(race->myState, raceSystem::State::finish) << "a phase's end never pulls a finished race back";
}

// Bad race data: a level past the list is raced as the last one and says so;
// a finish set past the end of an open track moves to its end and says so.
TEST_F(RaceControllerTest, ALevelPastTheListAndAFinishPastTheTrackAreNamedAndMended) {
  saveData edited(0, 0, 0, 0, -1, 100);
  edited.mainLevel = 7;  // a save edited by hand
  ASSERT_TRUE(platform.writeFile(platform.persistentDataPath() + "/myData.json", saveToText(edited)));
  bootAt(0);
  eng::GameObject& trackObj = engine->createObject("track", &race->gameObject());
  auto& spline = trackObj.addComponent<eng::Spline>();
  spline.curve.set({{0.f, 0.f, 0.f}, {0.f, 0.f, 500.f}, {0.f, 0.f, 1000.f}}, false);
  auto& track = engine->createObject("trackSystem", &race->gameObject()).addComponent<raceTrackSystem>();
  track.mySpline = &spline;
  track.finishCoef = 1.4f;
  race->myTrackSystem = &track;
  ASSERT_EQ(pm->mainLevel(), 7) << "three main levels in the small settings: 7 is past them";
  log.clearCaptured();
  race->Init();
  bool levelNamed = false, finishNamed = false;
  for (const eng::Log::Line& l : log.captured()) {
    levelNamed |= l.text.find("MAIN RACE LEVEL 8 IS PAST THE 3 OF THE LIST") != std::string::npos;
    finishNamed |= l.text.find("FINISH AT 1400 IS PAST THE TRACK'S END AT 1000") != std::string::npos;
  }
  EXPECT_TRUE(levelNamed) << "MAIN RACE LEVEL 8 ...";
  EXPECT_TRUE(finishNamed);
  EXPECT_NEAR(race->GetFinishDistance(), spline.length(), 1e-3f);
  EXPECT_EQ(race->CurrentLevel(), &gs->GetCurrentLevel(2, false));
}

// A steering finger lost without a release (focus gone) ends the drag.
TEST_F(RaceControllerTest, AFingerLostMidDragEndsTheDrag) {
  bootAt(0);
  race->gameObject().setActive(true);  // shown, as in a race
  race->myState = raceSystem::State::race;
  race->UpdateInput(true);
  engine->input().pointerDown({100.f, 100.f});
  frames(1, kDt);
  ASSERT_TRUE(race->pressed);
  engine->setFocus(false);
  frames(1, kDt);
  EXPECT_FALSE(race->pressed);
  engine->setFocus(true);
}
