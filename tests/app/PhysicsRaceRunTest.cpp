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
#include "game/ui/uiManager.h"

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

  racePhysicsSystem* race = nullptr;
};

// Roll and pitch of the bike in degrees, each in -180..180.
eng::Vec2 tilt(const racePhysicsHeroView& bike) {
  const eng::Vec3 e = bike.transform().eulerAngles();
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
  ASSERT_TRUE(waitUntil(10.f, [this] { return active("rewardButton"); })) << "the win panel shows its button";
  line("wait 1");
  line("click rewardButton");
  race = nullptr;
  ASSERT_TRUE(waitUntil(10.f, [this] { return inLobby(); })) << "the reward goes back to the lobby";
  EXPECT_GT(saved().money, money) << "the first place is paid";
  EXPECT_EQ(saved().mainLevel, level + 1) << "and the main level moves on";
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
         r.line("down 100 300");
         r.line("move 400 300");
         r.line("wait 1");
       }},
  };
  boot();
  for (const leave& c : cases) {
    SCOPED_TRACE(c.name);
    openRace();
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
    EXPECT_EQ(race->myState, State::wait);
  }
}

}  // namespace
