// The physics race in the real game scene, played through the input a finger
// gives: the race button, the skipped ready orbit, the tap phase, a minute of
// random drags on the physics bike, and the way back to the lobby, by the
// finish and the win panel or by the back button from any state.
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "GameScenario.h"
#include "engine/math/Random.h"
#include "engine/physics/RigidBody.h"
#include "game/core/levelManager.h"
#include "game/progress/dataLoader.h"
#include "game/race/physics/racePhysicalHeroSystem.h"
#include "game/race/physics/racePhysicsHeroView.h"
#include "game/race/physics/racePhysicsSystem.h"
#include "game/sound/soundManager.h"
#include "game/ui/raceClockPanelUI.h"
#include "game/ui/raceTextPanelUI.h"
#include "game/ui/uiManager.h"
#include "game/ui/winPanelUI.h"
#include "engine/ui/Text.h"

namespace {

using State = racePhysicsSystem::State;

class PhysicsRaceRun : public GameScenario {
 public:
  using GameScenario::line;
  void boot() {
    preset(raceOpenSave());
    assets.forced.usePhysicsRace = true;
    loadGame();
    findRace();
    ASSERT_NE(race, nullptr) << "the scene builds the physics race when the switch is on";
  }
  void findRace() {
    auto races = engine->findComponents<racePhysicsSystem>(true);
    race = races.size() == 1 ? races.front() : nullptr;
  }
  bool waitUntil(float seconds, const std::function<bool()>& done) {
    for (float t = 0.f; t < seconds; t += kDt) {
      if (done()) return true;
      engine->frame(kDt);
    }
    return done();
  }
  bool in(State s) const { return race && race->myState == s; }
  racePhysicsHeroView& bike() const { return *race->myHeroSystem->myHero; }
  bool active(const char* name) {
    eng::GameObject* o = engine->findObject(name, true);
    return o && o->activeInHierarchy();
  }
  // Back in a freshly booted game scene, riding the lobby.
  bool inLobby() {
    if (engine->scenes().activeSceneName() != assets.gameplay->mainSceneLevels.front()) return false;
    auto lms = engine->findComponents<levelManager>(true);
    return lms.size() == 1 && lms.front()->myState == levelManager::State::inLobby && active("raceButton");
  }
  void openRace() {
    line("wait 1");
    line("click raceButton");
    ASSERT_TRUE(waitUntil(3.f, [this] { return in(State::ready); })) << "the race button opens the physics race";
  }
  void skipToTaps() {
    line("wait 0.5");
    line("tap 270 480");
    ASSERT_TRUE(waitUntil(1.f, [this] { return in(State::speedTap); }));
  }
  std::string savedText() { return saveToText(saved()); }
  void finishThroughTheWinPanel() {
    ASSERT_TRUE(waitUntil(10.f, [this] { return active("rewardButton"); })) << "the win panel shows its button";
    line("await rewardButton 6");  // it pops in a while after the card
    line("click rewardButton");
    race = nullptr;
    ASSERT_TRUE(waitUntil(10.f, [this] { return inLobby(); })) << "the reward goes back to the lobby";
  }

  racePhysicsSystem* race = nullptr;
};

// Roll and pitch of the bike in degrees, each in -180..180.
eng::Vec2 tilt(const racePhysicsHeroView& bike) {
  const eng::Vec3 e = bike.transform().eulerAngles();
  // deltaAngle folds the Euler angle around zero: 350 becomes -10, so a slight lean the other way
  // is not read as nearly a full turn.
  return {eng::deltaAngle(0.f, e.z), eng::deltaAngle(0.f, e.x)};
}

TEST_F(PhysicsRaceRun, AMinuteOfRandomDragsStaysUprightOnTheRoadToTheFinishAndThePay) {
  boot();
  openRace();
  skipToTaps();
  for (int i = 0; i < 12; ++i) {
    line("tap 270 480");
    line("wait 0.1");
  }
  ASSERT_TRUE(waitUntil(5.f, [this] { return in(State::race); }));
  EXPECT_GT(race->myHeroSystem->startSpeed, racePhysicalHeroSystem::kNoTapStartSpeed);
  {
    // The engine is heard at the bike's own speed, as the speedometer shows it.
    line("wait 0.5");
    ASSERT_TRUE(in(State::race));
    float speed = 0.f, cap = 0.f;
    const auto sounds = engine->findComponents<soundManager>(true);
    ASSERT_FALSE(sounds.empty());
    ASSERT_TRUE(sounds.front()->SpeedNow(speed, cap));
    EXPECT_GT(speed, 1.f);
    EXPECT_NEAR(speed, race->myHeroSystem->ShownSpeed(), 1e-4f);
    EXPECT_GT(cap, 0.f);
  }
  const int32_t money = saved().money, level = saved().mainLevel;

  float worstTilt = 0.f, widest = 0.f, lowest = 1e9f, highest = -1e9f;
  afterFrame = [&] {
    if (!race || !in(State::race)) return;
    const eng::Vec2 t = tilt(bike());
    worstTilt = std::max({worstTilt, std::fabs(t.x), std::fabs(t.y)});
    const eng::Vec3 p = bike().transform().position();
    widest = std::max(widest, std::fabs(p.x));
    lowest = std::min(lowest, p.y);
    highest = std::max(highest, p.y);
  };
  eng::Random rng(7);
  bool steeredRight = false, steeredLeft = false;
  for (float t = 0.f; t < 60.f && in(State::race);) {
    const int from = rng.range(20, 1060), to = rng.range(20, 1060);
    const int steps = rng.range(3, 12);
    line("down " + std::to_string(from) + " 300");
    for (int s = 1; s <= steps; ++s) line("move " + std::to_string(from + (to - from) * s / steps) + " 300");
    const float hold = rng.range(0.2f, 1.5f);
    line("wait " + std::to_string(hold));
    line("up " + std::to_string(to) + " 300");
    line("wait 0.3");
    t += static_cast<float>(steps + 2) * kDt + hold + 0.3f;
    if (!in(State::race)) break;
    const float x = bike().transform().position().x;
    steeredRight = steeredRight || x > 2.f;
    steeredLeft = steeredLeft || x < -2.f;
  }
  EXPECT_TRUE(steeredRight && steeredLeft) << "the drags moved the bike across the road both ways";
  EXPECT_LT(worstTilt, 20.f) << "the bike stays upright";
  EXPECT_LE(widest, racePhysicalHeroSystem::kLaneLimit + 0.5f) << "and on the road";
  EXPECT_GT(lowest, 0.f) << "never sinking through it";
  EXPECT_LT(highest, 1.5f) << "nor flying off it";

  ASSERT_TRUE(waitUntil(120.f, [this] { return in(State::finish); })) << "the straight road ends at the finish";
  afterFrame = nullptr;
  EXPECT_FALSE(race->calledOff) << "ridden to the line";
  const int place = race->finishPlace;
  EXPECT_EQ(place, race->trial.FinishPlace(race->finishTime));
  finishThroughTheWinPanel();
  EXPECT_GT(saved().money, money) << "every place is paid";
  EXPECT_EQ(saved().mainLevel, level + (place == 0 ? 1 : 0)) << "only the first place moves the main level on";
}

// The time trial: the card says what the race is, the clock runs on the HUD
// with the time to beat, and a ride with no taps and no steering is beaten by
// every ghost, paid for the last place, and leaves the main level where it was.
TEST_F(PhysicsRaceRun, ASlowRideLosesTheTimeTrialToEveryGhost) {
  boot();
  auto* ui = engine->findComponents<uiManager>().front();
  openRace();
  ASSERT_GT(race->trial.Ghosts(), 0) << "the level's rivals ride as ghosts";
  const std::string beat = raceClockPanelUI::Clock(race->trial.TimeToBeat());
  ASSERT_NE(ui->raceTextPanel->descriptionText, nullptr);
  EXPECT_EQ(ui->raceTextPanel->descriptionText->text, "Time trial: beat " + beat + " to win");
  skipToTaps();
  ASSERT_TRUE(waitUntil(6.f, [this] { return in(State::race); }));
  line("wait 3");
  ASSERT_TRUE(ui->raceClockPanel->Shown());
  EXPECT_EQ(ui->raceClockPanel->beatText->text, "TO BEAT " + beat);
  EXPECT_EQ(ui->raceClockPanel->timeText->text, raceClockPanelUI::Clock(race->raceTime));
  const int32_t money = saved().money, level = saved().mainLevel;
  ASSERT_TRUE(waitUntil(150.f, [this] { return in(State::finish); }));
  EXPECT_FALSE(ui->raceClockPanel->Shown()) << "the clock goes with the race";
  EXPECT_FALSE(race->calledOff) << "the slowest ride still reaches the line";
  EXPECT_GE(race->HeroProgress(), 1.f);
  EXPECT_GT(race->finishTime, race->trial.GhostTimes().back());
  EXPECT_EQ(race->finishPlace, race->trial.Ghosts()) << "last";
  ASSERT_TRUE(waitUntil(10.f, [this] { return active("rewardButton"); }));
  auto* card = engine->findComponents<winPanelUI>().front();
  EXPECT_EQ(card->placeText->text, winPanelUI::PlaceCaption(race->trial.Ghosts()));
  finishThroughTheWinPanel();
  EXPECT_GT(saved().money, money) << "a lost race still pays its place";
  EXPECT_EQ(saved().mainLevel, level) << "and the level is raced again";
}

// A full tap phase on the first level's bike beats its ghosts: the first
// place, paid, and the main level moves on.
TEST_F(PhysicsRaceRun, AWellTappedRideWinsTheFirstTimeTrial) {
  boot();
  openRace();
  skipToTaps();
  for (int i = 0; i < 40; ++i) {
    line("tap 270 480");
    line("wait 0.08");
  }
  ASSERT_TRUE(waitUntil(5.f, [this] { return in(State::race); }));
  const int32_t level = saved().mainLevel;
  ASSERT_TRUE(waitUntil(120.f, [this] { return in(State::finish); }));
  EXPECT_LE(race->finishTime, race->trial.TimeToBeat());
  EXPECT_EQ(race->finishPlace, 0);
  finishThroughTheWinPanel();
  EXPECT_EQ(saved().mainLevel, level + 1);
}

// A bike that stops short is not left riding for ever: once the slowest ghost
// is in and the grace has run, the race is called off, last.
TEST_F(PhysicsRaceRun, ARaceThatDragsOnIsCalledOffLast) {
  boot();
  openRace();
  skipToTaps();
  ASSERT_TRUE(waitUntil(6.f, [this] { return in(State::race); }));
  line("wait 1");
  race->baseSpeed = 0.f;  // the bike rolls to a stop
  ASSERT_TRUE(waitUntil(race->trial.CutOff() + 2.f, [this] { return in(State::finish); }));
  EXPECT_TRUE(race->calledOff);
  EXPECT_LT(race->HeroProgress(), 1.f);
  EXPECT_EQ(race->finishPlace, race->trial.Ghosts());
  EXPECT_NEAR(race->finishTime, race->trial.CutOff(), 0.05f);
  ASSERT_TRUE(waitUntil(10.f, [this] { return active("rewardButton"); })) << "the result card follows as at the line";
}

// Riding over a canister lifts the bike's top speed for a while; over a kerb
// block cuts it for a shorter while and slows the bike at once. Each is met once.
TEST_F(PhysicsRaceRun, ACanisterSpeedsTheBikeUpAndAKerbSlowsItDown) {
  boot();
  openRace();
  skipToTaps();
  ASSERT_TRUE(waitUntil(6.f, [this] { return in(State::race); }));
  line("wait 2");
  const float base = race->baseSpeed;
  ASSERT_GT(base, 0.f);
  eng::Ref<physicsRoadMark> boost, kerb;
  for (auto& m : race->roadMarks) {
    if (!boost && m->kind == physicsRoadMark::Kind::boost) boost = m;
    if (!kerb && m->kind == physicsRoadMark::Kind::kerb) kerb = m;
  }
  ASSERT_TRUE(boost && kerb) << "the road has canisters and kerbs";
  // Each laid a little ahead of the bike, in its lane.
  const auto layAhead = [this](physicsRoadMark& m, float ahead) {
    const eng::Vec3 p = bike().transform().position();
    m.transform().setPosition({p.x, 0.f, p.z + ahead});
  };
  layAhead(*boost, 8.f);
  ASSERT_TRUE(waitUntil(2.f, [this] { return race->boostsTaken == 1; })) << "the canister is met";
  EXPECT_FLOAT_EQ(bike().targetSpeed, base * assets.gameplay->physicsRace.boostFactor);
  line("wait 1.5");
  EXPECT_GT(bike().ForwardSpeed(), base * 1.1f) << "the bike runs faster than its start speed";
  line("wait 1.5");
  EXPECT_FLOAT_EQ(bike().targetSpeed, base) << "the burst is over";
  layAhead(*kerb, 8.f);
  ASSERT_TRUE(waitUntil(2.f, [this] { return race->kerbsHit == 1; })) << "the kerb is met";
  line("wait 0.3");
  EXPECT_FLOAT_EQ(bike().targetSpeed, base * assets.gameplay->physicsRace.kerbFactor);
  EXPECT_LT(bike().ForwardSpeed(), base * assets.gameplay->physicsRace.kerbFactor + 0.5f) << "slowed at once";
  EXPECT_FALSE(boost) << "the canister taken has left the road";
  // Laid ahead again, the kerb is passed without effect.
  layAhead(*kerb, 8.f);
  line("wait 1");
  EXPECT_EQ(race->boostsTaken, 1);
  EXPECT_EQ(race->kerbsHit, 1);
}

TEST_F(PhysicsRaceRun, TheBackButtonReturnsToTheLobbyFromEveryStateWithTheSaveAsItWas) {
  // The button shows from the race on; before that the same press comes from
  // the UI manager itself (as a dismissed ad or a system back does).
  struct leave {
    const char* name;
    bool buttonShown;
    std::function<void(PhysicsRaceRun&)> reach;
  };
  const leave cases[] = {
      {"ready", false, [](PhysicsRaceRun&) {}},
      {"speedTap", false, [](PhysicsRaceRun& r) { r.skipToTaps(); }},
      {"race", true,
       [](PhysicsRaceRun& r) {
         r.skipToTaps();
         ASSERT_TRUE(r.waitUntil(5.f, [&r] { return r.in(State::race); }));
         // The drag gets no up line, so the race is left with the finger still steering.
         r.line("down 100 300");
         r.line("move 400 300");
         r.line("wait 1");
       }},
  };
  boot();
  for (const leave& c : cases) {
    SCOPED_TRACE(c.name);
    openRace();
    // Taken after the race is opened, so the comparison covers the ride and the way back.
    const std::string before = savedText();
    c.reach(*this);
    EXPECT_EQ(active("raceBackButton"), c.buttonShown);
    if (c.buttonShown) {
      line("click raceBackButton");
    } else {
      auto ums = engine->findComponents<uiManager>(true);
      ASSERT_EQ(ums.size(), 1u);
      ums.front()->PressRaceBackButton();
    }
    race = nullptr;
    ASSERT_TRUE(waitUntil(10.f, [this] { return inLobby(); }))
        << "the back button goes through the loader to the lobby";
    EXPECT_EQ(savedText(), before) << "nothing of the save is lost or changed";
    findRace();
    ASSERT_NE(race, nullptr);
    // The next case opens this same scene's race, so it has to be waiting again.
    EXPECT_EQ(race->myState, State::wait);
  }
}

}  // namespace
