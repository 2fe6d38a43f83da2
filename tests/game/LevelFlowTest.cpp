/*
 * Boots the game scene and follows levelManager through its modes: the module order, the opening
 * fade, the switches between lobby and race, the physics variant and scenes with missing
 * references. The tests step frames and sample the black screen's alpha together with the mode and
 * camera, so a switch can be tied to the darkest frame of a fade. Mode changes are mostly
 * requested through events on em, after enough frames for the opening fade to finish.
 */
#include <string>
#include <vector>

#include "GameFixture.h"
#include "game/core/Payloads.h"

class LevelFlow : public GameSceneTest {
 protected:
  // 1 is fully black and 0 is clear.
  float topAlpha() const { return um->blackScreenTop->color().a; }
  bool shown(eng::Component* c) const { return c->gameObject().activeSelf(); }

  // One frame of a mode switch, as seen right after it.
  struct frameState {
    float alpha;
    levelManager::State state;
    eng::Camera* camera;
  };
  // Entry 0 is the state after the first frame, not the state before the run.
  std::vector<frameState> run(int n) {
    std::vector<frameState> out;
    for (int i = 0; i < n; ++i) {
      frames(1);
      out.push_back({topAlpha(), lm->myState, lm->GetCamera()});
    }
    return out;
  }
  // The strict comparison keeps the earliest of equally dark frames: alphas 0.5, 1, 1 give index
  // 1. An empty list gives 0, so callers that index with the result need at least one frame.
  static size_t darkest(const std::vector<frameState>& f) {
    size_t d = 0;
    for (size_t i = 0; i < f.size(); ++i)
      if (f[i].alpha > f[d].alpha) d = i;
    return d;
  }
};

TEST_F(LevelFlow, TheModulesInitInTheFixedOrder) {
  // Switched off before boot, so that finding it on afterwards shows the boot changed it.
  platform.setHapticsEnabled(false);
  boot();
  std::vector<const void*> order;
  for (const MethodLink& l : start->myContext->myInites.initLinks) order.push_back(l.object());
  // The addresses are compared as plain void pointers. A base class part can sit at a different
  // address than the whole object, so each module is cast to the base type first to match what the
  // links hold.
  const std::vector<const void*> expected{static_cast<iBaseGameModule*>(em), static_cast<iBaseGameModule*>(gm),
                                          static_cast<iBaseGameModule*>(pm),
                                          static_cast<iBaseGameModule*>(im), static_cast<iBaseGameModule*>(hm),
                                          static_cast<iBaseGameModule*>(um), static_cast<iBaseGameModule*>(lm)};
  EXPECT_EQ(order, expected);
  EXPECT_TRUE(im->isActive);
  EXPECT_TRUE(platform.hapticsEnabled()) << "the haptics manager switches the device's haptics on";
  hm->LightHaptic();
  EXPECT_EQ(platform.hapticCount(), 1);
}

TEST_F(LevelFlow, TheSceneOpensInTheLobbyAndClearsFromBlackBeforePlayStarts) {
  hubRecorder hub;
  boot();
  hub.listen(*em, {EventTypes::START_PLAY});
  EXPECT_FLOAT_EQ(topAlpha(), 1.f) << "the first frame is black";
  EXPECT_EQ(lm->myState, levelManager::State::inLobby);
  EXPECT_EQ(lm->GetCamera(), lobby->myLobbyCam);
  EXPECT_TRUE(shown(lobby));
  EXPECT_TRUE(lobby->isMoving);
  EXPECT_FALSE(shown(race));
  EXPECT_EQ(race->myState, raceSystem::State::wait);
  EXPECT_EQ(light->shadowResolution, eng::ShadowResolution::High);
  EXPECT_EQ(lobby->myHeroSystem->myCam, lobby->myLobbyCam);

  // Stays -1 until the first frame in which the event has been heard.
  int startFrame = -1;
  float last = 1.f;
  for (int f = 1; f <= 60; ++f) {
    frames(1);
    // The fade may hold its level for a frame but must not darken again.
    EXPECT_LE(topAlpha(), last);
    last = topAlpha();
    if (startFrame < 0 && !hub.raised.empty()) {
      startFrame = f;
      EXPECT_FLOAT_EQ(topAlpha(), 0.f) << "play starts once the screen is clear";
    }
  }
  // 0.6 s at 60 frames a second, then one frame for the callback.
  EXPECT_NEAR(startFrame, 37, 1);
  // The loop runs on to frame 60, past the expected start, so a second START_PLAY would show up
  // here.
  EXPECT_EQ(hub.raised, std::vector<std::string>{"START_PLAY"});
}

TEST_F(LevelFlow, GoingToTheRaceSwitchesModesAtTheDarkestPointOfTheFade) {
  boot();
  // The opening fade takes about 37 frames; waiting 45 keeps its dark frames out of the samples
  // below.
  frames(45);
  hubRecorder hub;
  hub.listen(*em, {EventTypes::RACE_UI_TEXT});
  em->InvokeEvent(EventTypes::GO_RACE);
  // 70 frames cover the fade to black and back, as the final alpha of 0 confirms.
  std::vector<frameState> f = run(70);
  const size_t d = darkest(f);
  // The peak can fall between two frames, so the darkest sample need not be exactly 1.
  EXPECT_GT(f[d].alpha, 0.95f);
  for (size_t i = 0; i < f.size(); ++i) {
    // The darkest frame itself already belongs to the new mode, so the player doesn't see the
    // camera jump.
    const bool raced = i >= d;
    EXPECT_EQ(f[i].state, raced ? levelManager::State::inRace : levelManager::State::inLobby) << "frame " << i;
    EXPECT_EQ(f[i].camera, raced ? race->myRaceCam : lobby->myLobbyCam) << "frame " << i;
  }
  EXPECT_FLOAT_EQ(f.back().alpha, 0.f);
  EXPECT_EQ(hub.raised, std::vector<std::string>{"RACE_UI_TEXT"});
  EXPECT_TRUE(shown(race));
  EXPECT_FALSE(shown(lobby));
  EXPECT_FALSE(lobby->isMoving);
  EXPECT_EQ(race->myState, raceSystem::State::ready);
  EXPECT_EQ(light->shadowResolution, eng::ShadowResolution::Low) << "back to the scene's own quality";

  // And back, the same way.
  em->InvokeEvent(EventTypes::GO_LOBBY);
  // The samples start over at 0, so the darkest frame is searched for within this second fade
  // alone.
  f = run(70);
  const size_t back = darkest(f);
  for (size_t i = 0; i < f.size(); ++i)
    EXPECT_EQ(f[i].camera, i >= back ? lobby->myLobbyCam : race->myRaceCam) << "frame " << i;
  EXPECT_TRUE(shown(lobby));
  EXPECT_FALSE(shown(race));
  EXPECT_EQ(race->myState, raceSystem::State::wait);
}

TEST_F(LevelFlow, ThePhysicsRaceReplacesTheSplineRaceWhenChosen) {
  sceneOptions o;
  // The choice goes into the options before boot, and the same GO_RACE event then leads to the
  // other race.
  o.usePhysicsRace = true;
  boot(smallSettings(), o);
  EXPECT_FALSE(shown(race));
  EXPECT_FALSE(shown(physicsRace));
  EXPECT_EQ(physicsRace->myHeroSystem->mySystem, physicsRace) << "its hero system was initialised";
  frames(45);
  em->InvokeEvent(EventTypes::GO_RACE);
  frames(70);
  EXPECT_EQ(lm->myState, levelManager::State::inRace);
  EXPECT_FALSE(shown(race)) << "the spline race stays hidden in both modes";
  EXPECT_TRUE(shown(physicsRace));
  EXPECT_EQ(physicsRace->myState, racePhysicsSystem::State::ready);
  // The unused race is not readied either; it keeps the state it had after boot.
  EXPECT_EQ(race->myState, raceSystem::State::wait);
  EXPECT_EQ(lm->GetCamera(), physicsRace->myRaceCam);
}

TEST_F(LevelFlow, TheLobbyCountsTapsPerVisit) {
  boot();
  // Any value other than 0 would do; it makes the reset on entering visible.
  lobby->sessionTouchCount = 9;
  lobby->ActivateLobby(false);
  EXPECT_EQ(lobby->sessionTouchCount, 9) << "leaving keeps the count for the race's analytics";
  lobby->ActivateLobby(true);
  EXPECT_EQ(lobby->sessionTouchCount, 0);
}

TEST_F(LevelFlow, ASceneWithoutItsControllersStopsAtBootAndAMissingLightOnlyWarns) {
  struct broken {
    // Both the label of the case and the field name expected in the boot error.
    const char* what;
    // The physics race is selected for the case that clears its reference; the other cases run
    // with the spline race.
    bool physics;
    std::function<void(levelManager&)> breakIt;
  };
  const broken cases[] = {
      {"myLobby", false, [](levelManager& l) { l.myLobby = nullptr; }},
      {"myRace", false, [](levelManager& l) { l.myRace = nullptr; }},
      {"myPhysicsRace", true, [](levelManager& l) { l.myPhysicsRace = nullptr; }},
  };
  for (const broken& c : cases) {
    sceneOptions o;
    o.usePhysicsRace = c.physics;
    // The level manager is looked up when the tweak runs, not when it is written here, so each
    // pass breaks the one belonging to its own build.
    o.tweak = [&] { c.breakIt(*lm); };
    build(smallSettings(), o);
    EXPECT_EQ(start->bootError(), std::string("levelManager: ") + c.what + " is not set in the scene");
    // Each failed scene is removed at once, so that the next build doesn't run beside it.
    engine->destroyImmediate(start->gameObject());
  }
  sceneOptions dark;
  dark.withLight = false;
  boot(smallSettings(), dark);
  EXPECT_TRUE(log.contains("no directionLight", eng::Log::Level::Warning));
  // The switch to the race is played through as well, since it changes the shadow quality when a
  // light is present.
  frames(45);
  em->InvokeEvent(EventTypes::GO_RACE);
  frames(70);
  EXPECT_EQ(lm->myState, levelManager::State::inRace);
}

TEST_F(LevelFlow, TheLevelManagerAnswersForTheActiveMode) {
  boot();
  // All three systems can be asked for while the lobby is active; the camera is what follows the
  // mode.
  EXPECT_EQ(lm->GetLobbySystem(), lobby);
  EXPECT_EQ(lm->GetRaceSystem(), race);
  EXPECT_EQ(lm->GetRacePhysicsSystem(), physicsRace);
  EXPECT_EQ(lm->GetHero(), nullptr) << "no hero rides yet in either mode";
  EXPECT_EQ(lm->GetRaceEnemyCount(), 0);
  EXPECT_TRUE(lm->CheckFreeSpaceInMerge()) << "without a garage nothing is full";
  // Setting the state directly involves no fade, and the camera answer changes without a frame
  // passing.
  lm->SetState(levelManager::State::inRace);
  EXPECT_EQ(lm->GetCamera(), race->myRaceCam);
  lm->SetState(levelManager::State::inLobby);
  EXPECT_EQ(lm->GetCamera(), lobby->myLobbyCam);
}
