/*
 * Builds the bikes, weapons and rider from the shipped settings and checks them in a running game
 * scene, so that a record naming a missing template or a view lacking a reference fails here.
 * HeroBikes boots the scene first and registers the templates afterwards, since its tests create
 * the bikes by hand. LobbyHeroLink registers them before boot, because there the lobby creates the
 * hero itself. Tests then call InitLobby or raise a hub event, let some frames pass and read the
 * view's public fields.
 */
#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "GameFixture.h"
#include "content/HeroBikes.h"
#include "content/RiderModel.h"
#include "engine/anim/Animator.h"
#include "engine/anim/BipedIK.h"
#include "engine/fx/MeshRenderer.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/fx/Trail.h"
#include "game/core/Payloads.h"
#include "game/hero/animationEvent.h"
#include "game/hero/characterView.h"
#include "game/hero/heroView.h"
#include "game/progress/settingsLoader.h"

namespace {

// Loads the character settings with a throwaway log, so messages from this load stay out of the
// fixture's log, which several tests search.
std::shared_ptr<const characterSettingsSO> shippedLean() {
  eng::Log quiet;
  return std::make_shared<const characterSettingsSO>(
      settingsLoader::loadCharacter(MOTOMERGE_ASSETS, settingsLoader::kCharacterFile, quiet));
}

}  // namespace

// The hero bikes built from the shipped settings, in a booted game scene.
class HeroBikes : public GameSceneTest {
 protected:
  void SetUp() override {
    // Loading with the fixture's log lets the template test below look for "names no" warnings
    // raised while the records were read.
    auto real = settingsLoader::loadGameplay(MOTOMERGE_ASSETS, log);
    ASSERT_TRUE(real);
    boot(real);
    content::registerHeroTemplates(*engine, *gs, shippedLean());
  }
  // Creates the bike of one table row. A level past the table throws from at(), and the checks are
  // EXPECT because a fatal ASSERT cannot be used in a function that returns a value. The caller
  // destroys the bike through the engine.
  heroView& bike(size_t level) {
    eng::GameObject* obj = engine->instantiate(gs->heroBikeLevelsDetailsNumber.at(level).bikePrefab);
    EXPECT_NE(obj, nullptr);
    auto* hero = obj ? obj->getComponent<heroView>() : nullptr;
    EXPECT_NE(hero, nullptr);
    return *hero;
  }
  // Pairs each reference with its field name as an untyped pointer, so one loop can check fields
  // of many types and a failure names the field. A reference added to heroView is covered only
  // once it is listed here.
  static std::vector<std::pair<const char*, const void*>> references(const heroView& h) {
    return {{"myCharacter", h.myCharacter},       {"pivotAnim", h.pivotAnim},
            {"mySettings", h.mySettings},         {"mainBack", h.mainBack},             {"mainFront", h.mainFront},
            {"bodyObj", h.bodyObj},               {"rightHandPivot", h.rightHandPivot},
            {"frontPivot", h.frontPivot},         {"headIK", h.headIK},
            {"animPointsPivot", h.animPointsPivot}, {"camPoint", h.camPoint},
            {"lookPoint", h.lookPoint},           {"racePoint", h.racePoint},
            {"raceLookPoint", h.raceLookPoint},   {"windParticle", h.windParticle},
            {"wheelSmokeParticle", h.wheelSmokeParticle}, {"raceSmokeParticle", h.raceSmokeParticle},
            {"contantSmokeParticle", h.contantSmokeParticle}, {"detailParticle", h.detailParticle},
            {"hitParticleObj", h.hitParticleObj}, {"raceNitro", h.raceNitro},
            {"lobbyNitro", h.lobbyNitro},         {"canvasObj", h.canvasObj},
            {"moneySpeedText", h.moneySpeedText}, {"engineText", h.engineText},
            {"nitroText", h.nitroText},           {"weaponText", h.weaponText},
            {"engineUIObj", h.engineUIObj},       {"nitroUIObj", h.nitroUIObj},
            {"weaponUIObj", h.weaponUIObj},       {"bikeUpgradeContainer", h.bikeUpgradeContainer},
            {"healthObj", h.healthObj},           {"healthFillImage", h.healthFillImage},
            {"meshParent", h.meshParent},         {"steerWheelParent", h.steerWheelParent},
            {"steerHandParent", h.steerHandParent}, {"frontWheelSuspension", h.frontWheelSuspension},
            {"frontWheelStartPoint", h.frontWheelStartPoint}, {"rightFootIKObj", h.rightFootIKObj},
            {"rightFootRidePoint", h.rightFootRidePoint}};
  }
};

TEST_F(HeroBikes, EveryBikeAndWeaponRecordNamesARegisteredTemplate) {
  ASSERT_GE(gs->heroBikeLevelsDetailsNumber.size(), 5u);
  for (const bikeLevelContainer& b : gs->heroBikeLevelsDetailsNumber)
    EXPECT_TRUE(engine->templates().has(b.bikePrefab)) << b.bikePrefab;
  // The default weapon is a record of its own outside the level table, so the loop below does not
  // reach it.
  EXPECT_TRUE(engine->templates().has(gs->defaultWeapon.weaponPrefab)) << gs->defaultWeapon.weaponPrefab;
  for (const weaponLevelContainer& w : gs->myWeaponLevels)
    EXPECT_TRUE(engine->templates().has(w.weaponPrefab)) << w.weaponPrefab;
  EXPECT_FALSE(log.contains("names no", eng::Log::Level::Warning));
}

TEST_F(HeroBikes, EveryBikeCarriesEachReferenceItsViewAndRiderUse) {
  for (size_t level = 0; level < gs->heroBikeLevelsDetailsNumber.size(); ++level) {
    SCOPED_TRACE("bike level " + std::to_string(level));
    heroView& h = bike(level);
    for (auto& [name, ref] : references(h)) EXPECT_NE(ref, nullptr) << name;
    const characterView& c = *h.myCharacter;
    // These references belong to the rider's view, not the bike's. The casts bring the differing
    // pointer types into one list.
    for (const void* ref : {static_cast<const void*>(c.myAnim), static_cast<const void*>(c.bodyIK),
                            static_cast<const void*>(c.bitaLeft), static_cast<const void*>(c.bitaLeftContainer),
                            static_cast<const void*>(c.bitaRight), static_cast<const void*>(c.bitaRightContainer),
                            static_cast<const void*>(c.bitaBackContainer), static_cast<const void*>(c.moneyEffect)})
      EXPECT_NE(ref, nullptr);
    // Both components have to sit on the animator's own object: the kick test fetches
    // animationEvent from there to hear the impacts.
    EXPECT_NE(c.myAnim->gameObject().getComponent<eng::BipedIK>(), nullptr);
    EXPECT_NE(c.myAnim->gameObject().getComponent<animationEvent>(), nullptr);
    EXPECT_FALSE(c.bitaLeft->activeSelf());  // weapons in hand only during a kick
    EXPECT_FALSE(c.bitaRight->activeSelf());
    ASSERT_EQ(h.wheelsObj.size(), 2u);
    ASSERT_EQ(h.wheelsPivots.size(), 2u);
    for (const WheelPivots& w : h.wheelsPivots) {
      EXPECT_NE(w.wheelPivot, nullptr);
      EXPECT_NE(w.wheelRayPoint, nullptr);
    }
    EXPECT_EQ(h.wheelsPivots[0].wheelPivot, h.wheelsObj[0]->parent());  // element 0 is the front wheel
    // Bikes face +z, so the front wheel has the larger z. Swapped wheels would pass the count
    // above and fail here.
    EXPECT_GT(h.wheelsObj[0]->transform().position().z, h.wheelsObj[1]->transform().position().z);
    EXPECT_FALSE(h.engineSmokeParticle.empty());
    // The engine puffs have to start switched off, or a new bike would show smoke before anything
    // asked for it.
    for (eng::GameObject* puff : h.engineSmokeParticle) EXPECT_FALSE(puff->activeSelf());
    EXPECT_FALSE(h.moneyEmitParticle.empty());
    EXPECT_EQ(h.myTrails.size(), 2u);
    EXPECT_FALSE(h.healthObj->activeSelf());
    EXPECT_TRUE(h.bikeUpgradePrefab.valid());
    EXPECT_TRUE(h.bikeUpgradeIconPrefab.valid());
    // The bike is destroyed and a frame passes before the next one is built, so the levels are
    // checked one at a time and no bikes pile up in the scene.
    engine->destroy(h.gameObject());
    frames(1);
  }
}

TEST_F(HeroBikes, EveryBikeStartsInTheLobbyWithoutComplaint) {
  for (size_t level = 0; level < gs->heroBikeLevelsDetailsNumber.size(); ++level) {
    SCOPED_TRACE("bike level " + std::to_string(level));
    heroView& h = bike(level);
    // Clears what earlier steps logged, so the loop below judges only InitLobby and the three
    // frames after it. A single line of a level other than Info fails the bike.
    log.clearCaptured();
    h.InitLobby(pm, gs.get(), hm);
    frames(3);
    for (const eng::Log::Line& l : log.captured()) EXPECT_EQ(l.level, eng::Log::Level::Info) << l.text;
    EXPECT_NE(h.myIK, nullptr);
    EXPECT_TRUE(h.canvasObj->activeInHierarchy());
    // Levels are stored from zero and shown from one, so a stored engine level of 0 must read "1"
    // on the label.
    EXPECT_EQ(h.engineText->text, std::to_string(pm->engineLevel() + 1));
    EXPECT_FALSE(h.myTrails[0]->emitting);
    engine->destroy(h.gameObject());
    frames(1);
  }
}

TEST_F(HeroBikes, BikesDifferInColourAndLength) {
  // Each look is red, green, blue and wheelbase. Equal looks collapse in the set, so its size
  // matches the number of bikes only if no two share all four values; bikes of one colour still
  // pass when their wheelbases differ.
  std::set<std::vector<float>> looks;
  const size_t n = gs->heroBikeLevelsDetailsNumber.size();
  for (size_t level = 0; level < n; ++level) {
    heroView& h = bike(level);
    // The colour most of the body is painted in, and the wheelbase.
    std::map<std::vector<float>, int> paint;
    for (eng::MeshRenderer* m : h.bodyObj->getComponentsInChildren<eng::MeshRenderer>(true)) {
      // The rider sits below the body object too; skipping the rider's meshes keeps clothing out
      // of the count of bike colours.
      if (m->gameObject().getComponentInParent<characterView>()) continue;
      eng::Color c = m->material->color();
      // Counts meshes, not their area: four red meshes and two black ones make a red bike.
      ++paint[{c.r, c.g, c.b}];
    }
    // On a tie max_element keeps the first entry, and the map is sorted by colour, so the choice
    // is the same on each run. The end iterator means no bike mesh was found.
    auto most = std::max_element(paint.begin(), paint.end(),
                                 [](const auto& a, const auto& b) { return a.second < b.second; });
    ASSERT_NE(most, paint.end());
    std::vector<float> look = most->first;
    look.push_back(glm::distance(h.wheelsObj[0]->transform().position(), h.wheelsObj[1]->transform().position()));
    looks.insert(look);
    engine->destroy(h.gameObject());
    frames(1);
  }
  EXPECT_EQ(looks.size(), n);
}

TEST_F(HeroBikes, SpawnedHeroStandsAboveTheRoadUnderItsParent) {
  eng::GameObject& lobbyRoot = engine->createObject("lobbyRoot");
  // The parent is moved off the origin on purpose. The hero is expected at (0, 0.5, 0) in the
  // world all the same, so a position taken relative to the parent would fail.
  lobbyRoot.transform().setPosition({3.f, 1.f, -2.f});
  struct Case {
    int32_t level;
    size_t record;  // levels past the table use the last bike
  };
  const size_t last = gs->heroBikeLevelsDetailsNumber.size() - 1;
  for (const Case& c : {Case{0, 0}, Case{2, 2}, Case{99, last}}) {
    SCOPED_TRACE("bike level " + std::to_string(c.level));
    heroView* h = content::spawnHero(*engine, lobbyRoot, *gs, c.level);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->gameObject().parent(), &lobbyRoot);
    EXPECT_EQ(h->gameObject().name(), gs->heroBikeLevelsDetailsNumber[c.record].bikePrefab);
    EXPECT_NEAR(glm::distance(h->transform().position(), eng::Vec3(0.f, 0.5f, 0.f)), 0.f, 1e-5f);
    engine->destroy(h->gameObject());
    frames(1);
  }
  // Breaks the first record after the good cases have run. spawnHero must then return null and log
  // an error with the template's name, so the bad record can be found.
  gs->heroBikeLevelsDetailsNumber[0].bikePrefab = "noSuchBike";
  EXPECT_EQ(content::spawnHero(*engine, lobbyRoot, *gs, 0), nullptr);
  EXPECT_TRUE(log.contains("noSuchBike", eng::Log::Level::Error));
}

TEST_F(HeroBikes, FittedHelmetShowsOnTheRiderAtOnce) {
  heroView& h = bike(0);
  h.InitLobby(pm, gs.get(), hm);
  auto* look = h.myCharacter->gameObject().getComponent<content::RiderHelmet>();
  ASSERT_NE(look, nullptr);
  frames(1);
  EXPECT_EQ(look->shownLevel, pm->helmetLevel());
  // Remembered to show that fitting a part builds a new helmet object instead of repainting the
  // old one. After the swap it is only compared, not followed.
  eng::GameObject* before = look->helmet;
  em->InvokeEvent(EventTypes::ADD_DETAIL_TO_BIKE, std::make_shared<detailContainer>(DetailType::helmet, 6));
  frames(2);
  EXPECT_EQ(look->shownLevel, 6);
  ASSERT_NE(look->helmet, before);
  EXPECT_EQ(look->helmet->parent(), look->head);
  EXPECT_NE(look->helmet->find("fin"), nullptr);  // a high level has a fin; the start one has none
  EXPECT_EQ(look->helmet->find("shell")->getComponent<eng::MeshRenderer>()->material->color(), content::levelTint(6));
  frames(30);
  EXPECT_NEAR(look->helmet->transform().localScale().x, 1.f, 1e-4f);  // the pop has settled
}

TEST_F(HeroBikes, RiderStandsRidesAndKicksWithOneImpactPerKick) {
  heroView& h = bike(1);
  h.InitLobby(pm, gs.get(), hm);
  eng::Animator& anim = *h.myAnim;
  int impacts = 0;
  // Counts the impact events of the kick clips. The component is taken from the animator's object,
  // where the clip events arrive.
  anim.gameObject().getComponent<animationEvent>()->event1.add(myCallback::fromFunction([&impacts] { ++impacts; }));
  frames(2);
  EXPECT_EQ(anim.currentState(), "stand");
  // Two integers drive the rider: animInt chooses between stand (0) and ride (1), and animIntUp
  // lays a kick over it, 1 for right and 2 for left. Setting animIntUp back to 0 returns to the
  // ride state.
  anim.setInteger("animInt", 1);
  frames(2);
  EXPECT_EQ(anim.currentState(), "ride");
  for (auto [up, state] : {std::pair{1, "kickRight"}, std::pair{2, "kickLeft"}}) {
    SCOPED_TRACE(state);
    impacts = 0;
    anim.setInteger("animIntUp", up);
    frames(2);
    EXPECT_EQ(anim.currentState(), state);
    frames(60);  // the clip ends and holds while the kick lasts
    // The kick is held well past the end of its clip. A clip that looped, or fired its event again
    // while holding, would count more than one impact.
    EXPECT_EQ(impacts, 1);
    anim.setInteger("animIntUp", 0);
    frames(2);
    EXPECT_EQ(anim.currentState(), "ride");
  }
  anim.setInteger("animInt", 0);
  frames(2);
  EXPECT_EQ(anim.currentState(), "stand");
}

TEST_F(HeroBikes, WeaponsGrowMoreFearsomeWithTheirLevel) {
  // Carries the mesh count from one weapon to the next. Neighbours may be equal, but a later row
  // may not have fewer parts than an earlier one, so the table has to stay in order of level.
  size_t lastParts = 0;
  eng::GameObject* fists = engine->instantiate(gs->defaultWeapon.weaponPrefab);
  ASSERT_NE(fists, nullptr);
  EXPECT_TRUE(fists->getComponentsInChildren<eng::MeshRenderer>().empty());  // bare fists carry nothing
  for (size_t i = 0; i < gs->myWeaponLevels.size(); ++i) {
    SCOPED_TRACE(gs->myWeaponLevels[i].weaponPrefab);
    eng::GameObject* w = engine->instantiate(gs->myWeaponLevels[i].weaponPrefab);
    ASSERT_NE(w, nullptr);
    size_t parts = w->getComponentsInChildren<eng::MeshRenderer>().size();
    EXPECT_GE(parts, lastParts);
    EXPECT_GT(parts, 0u);
    lastParts = parts;
  }
}

// The lobby hero link, wired into the scene before it boots, as the game scene does.
class LobbyHeroLink : public GameSceneTest {
 protected:
  void SetUp() override {
    auto real = settingsLoader::loadGameplay(MOTOMERGE_ASSETS, log);
    ASSERT_TRUE(real);
    // The templates must be known before boot, since the lobby creates its hero from them as the
    // scene starts.
    content::registerHeroTemplates(*engine, *real, shippedLean());
    sceneOptions options;
    // The hook runs within boot, where the lobby already exists but the scene has not started; the
    // lambda therefore reads the lobby pointer late, through the fixture.
    options.tweak = [this] { content::attachLobbyHero(*engine, lobby->gameObject(), *lobby->myHeroSystem); };
    boot(real, options);
    // The hub exists only after boot, so the recorder starts here and leaves out whatever was
    // raised while the scene came up.
    recorder.listen(*em, {EventTypes::FIN_ADD_DETAIL_TO_BIKE, EventTypes::MAKE_BIKE_AVAILABLE});
  }
  hubRecorder recorder;
};

TEST_F(LobbyHeroLink, HeroOfTheSavedBikeRidesAndAnswersEachFittedPart) {
  frames(1);
  heroView* hero = lobby->myHeroSystem->myHero;
  ASSERT_NE(hero, nullptr);
  EXPECT_EQ(lm->GetHero(), hero);
  EXPECT_EQ(hero->gameObject().name(), gs->heroBikeLevelsDetailsNumber[0].bikePrefab);
  EXPECT_EQ(hero->pm, pm);
  EXPECT_TRUE(hero->canvasObj->activeInHierarchy());

  // Fitting a part runs in two stages: the slot shows up at once, and the finishing event follows
  // when its blinking ends, here between the 50th and the 60th frame.
  em->InvokeEvent(EventTypes::ADD_DETAIL_TO_BIKE, std::make_shared<detailContainer>(DetailType::weapon, 0));
  EXPECT_TRUE(hero->weaponUIObj->activeSelf());
  frames(50);
  EXPECT_TRUE(recorder.raised.empty());  // the slot is still blinking
  frames(10);
  // The whole list is compared, so this also shows that a single weapon part does not unlock the
  // next bike.
  EXPECT_EQ(recorder.raised, std::vector<std::string>{"FIN_ADD_DETAIL_TO_BIKE"});
  ASSERT_NE(hero->backWeaponObj, nullptr);
  EXPECT_EQ(hero->backWeaponObj->name(), gs->myWeaponLevels[0].weaponPrefab);
}

TEST_F(LobbyHeroLink, UnlockedBikeReplacesTheHero) {
  frames(1);
  heroView* first = lobby->myHeroSystem->myHero;
  ASSERT_NE(first, nullptr);
  // The number of parts comes from the record of the bike to be unlocked, so the test follows the
  // shipped settings when they change.
  const int needed = gs->heroBikeLevelsDetailsNumber[1].detailCount;
  for (int i = 0; i < needed; ++i) {
    em->InvokeEvent(EventTypes::ADD_DETAIL_TO_BIKE, std::make_shared<detailContainer>(DetailType::wheel, 0));
    // Each part gets enough frames to finish its blinking before the next arrives; the test above
    // shows that 60 will do.
    frames(60);
  }
  ASSERT_EQ(pm->bikeLevel(), 1);
  // Searched for rather than compared as a whole list, because each fitted part adds its own
  // finishing event to the recorder.
  EXPECT_NE(std::find(recorder.raised.begin(), recorder.raised.end(), "MAKE_BIKE_AVAILABLE"), recorder.raised.end());
  heroView* second = lobby->myHeroSystem->myHero;
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second, first);
  EXPECT_EQ(second->gameObject().name(), gs->heroBikeLevelsDetailsNumber[1].bikePrefab);
  // The old bike has to be gone from the scene, not merely dropped by the lobby, or two heroes
  // would stand on the road.
  EXPECT_EQ(engine->findObject(gs->heroBikeLevelsDetailsNumber[0].bikePrefab), nullptr);
}

TEST_F(HeroBikes, LabelsOverTheBikeLetPressesThroughToTheRoad) {
  heroView& h = bike(1);
  h.InitLobby(pm, gs.get(), hm);
  // InitLobby creates the upgrade images, so an empty list would mean that the graphics made at
  // run time go unchecked.
  ASSERT_FALSE(h.bikeUpgradeImages.empty());
  // Passing true includes switched-off objects. The health bar starts switched off, and its
  // graphics must let presses through once it appears.
  std::vector<eng::Graphic*> graphics = h.canvasObj->getComponentsInChildren<eng::Graphic>(true);
  for (eng::Graphic* g : h.healthObj->getComponentsInChildren<eng::Graphic>(true)) graphics.push_back(g);
  ASSERT_GT(graphics.size(), h.bikeUpgradeImages.size());
  for (eng::Graphic* g : graphics) EXPECT_FALSE(g->raycastTarget) << g->gameObject().path();
}
