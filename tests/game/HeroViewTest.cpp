/*
 * Tests how heroView presents a bike in the lobby: upgrade slots, part labels, the weapon on the
 * back, the money readout and the small effects. The fixture builds a bare hero by hand and calls
 * InitLobby with the managers. Parts are added through the game's event, which changes the player
 * manager's state, and a test then calls the view's update method to show that state. Timed
 * behaviour is checked by stepping frames. The last tests cover two small components, an event
 * relay and an image flip book, without booting the game.
 */
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "GameFixture.h"
#include "engine/anim/Animator.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/fx/Trail.h"
#include "game/core/Payloads.h"
#include "game/hero/animationEvent.h"
#include "game/hero/characterView.h"
#include "game/hero/customImageAnimation.h"
#include "game/hero/heroView.h"

namespace {

// Slots are green for parts already fitted and grey for the rest. Several checks compare just the
// red, green and blue parts, because the slots' alpha is faded separately.
const eng::Color kGreen(0.f, 1.f, 0.f, 1.f);
const eng::Color kGrey(0.5f, 0.5f, 0.5f, 1.f);

// Four bikes needing 2, 3 and 4 parts, named weapons, and a money formula
// simple enough to check by hand: income 10 at every level.
std::shared_ptr<gameplaySettingsSO> heroSettings() {
  auto gs = smallSettings();
  // Each entry starts with the number of parts needed to reach that bike and its money multiplier.
  // Bikes are therefore reached after 0, 2, 5 and 9 parts in total, the numbers the tables below
  // are built on.
  gs->heroBikeLevelsDetailsNumber = {{0, 1.f, "b1", "i1"}, {2, 1.5f, "b2", "i2"}, {3, 2.f, "b3", "i3"},
                                     {4, 3.f, "b4", "i4"}};
  gs->defaultWeapon.weaponPrefab = "weaponFists";
  // Prefab names count from 1 while levels count from 0, so weapon level 0 carries "weapon1" and
  // level 2 carries "weapon3".
  for (size_t i = 0; i < gs->myWeaponLevels.size(); ++i)
    gs->myWeaponLevels[i].weaponPrefab = "weapon" + std::to_string(i + 1);
  gs->rewardPrice = 10.f;
  gs->rewardGeomCoef = 1.f;
  gs->rewardArCoef = 0.f;
  gs->lobbyMoneyProportionSpeed = 15.f;
  return gs;
}

// The builder keeps the pointer and not a copy of the text, so the name must live as long as the
// template. The string literals passed in this file do.
eng::Template imageTemplate(const char* name) {
  return eng::Template(name, [name](eng::Engine& e) -> eng::GameObject& {
    eng::GameObject& o = e.createObject(name);
    o.addComponent<eng::Image>();
    return o;
  });
}

}  // namespace

// A hand-built hero with only what the lobby presentation touches, so each
// test can see exactly which object moved.
class HeroView : public GameSceneTest {
 protected:
  void SetUp() override {
    boot(heroSettings());
    // Each weapon arrives misplaced, so the view must put it on the holder itself.
    for (const char* name : {"weaponFists", "weapon1", "weapon2", "weapon3"})
      engine->templates().add(name, [name](eng::Engine& e) -> eng::GameObject& {
        eng::GameObject& w = e.createObject(name);
        w.transform().setLocalPosition({5.f, 5.f, 5.f});
        w.transform().setLocalEulerAngles({10.f, 20.f, 30.f});
        w.transform().setLocalScale(eng::Vec3(2.f));
        return w;
      });
  }

  eng::GameObject& child(eng::GameObject& parent, const char* name) { return engine->createObject(name, &parent); }
  eng::Text* label(eng::GameObject& parent, const char* name) { return &child(parent, name).addComponent<eng::Text>(); }

  // Builds the hero without initialising it, so that a test can add or move objects before
  // InitLobby reads them. The hand, weapon and effect references are set on the rider alone;
  // InitLobby has to copy them to the hero.
  heroView& makeHero(bool withMoneyText = true) {
    eng::GameObject& root = engine->createObject("hero");
    hero = &root.addComponent<heroView>();
    eng::GameObject& riderObj = child(root, "rider");
    rider = &riderObj.addComponent<characterView>();
    rider->myAnim = &child(riderObj, "rig").addComponent<eng::Animator>();
    rider->bodyIK = &child(riderObj, "bodyIK");
    rider->bitaLeft = &child(riderObj, "bitaLeft");
    rider->bitaLeftContainer = &child(*rider->bitaLeft, "leftBox");
    rider->bitaRight = &child(riderObj, "bitaRight");
    rider->bitaRightContainer = &child(*rider->bitaRight, "rightBox");
    rider->bitaBackContainer = &child(riderObj, "back");
    rider->moneyEffect = &child(riderObj, "money");
    hero->myCharacter = rider;
    hero->bodyObj = &child(root, "body");
    hero->detailParticle = &child(*hero->bodyObj, "sparkle").addComponent<eng::ParticleSystem>();
    // With automatic start and looping off, a playing sparkle can only mean that GetDetail started
    // it.
    hero->detailParticle->playOnAwake = false;
    hero->detailParticle->looping = false;
    hero->camPoint = &child(root, "camPoint");
    eng::GameObject& canvas = child(root, "canvas");
    hero->canvasObj = &canvas;
    // The canvas starts hidden, so a test can tell whether InitLobby got far enough to show it.
    canvas.setActive(false);
    hero->engineUIObj = &child(canvas, "engineUI");
    hero->engineText = label(*hero->engineUIObj, "engineText");
    hero->nitroUIObj = &child(canvas, "nitroUI");
    hero->nitroText = label(*hero->nitroUIObj, "nitroText");
    hero->weaponUIObj = &child(canvas, "weaponUI");
    hero->weaponText = label(*hero->weaponUIObj, "weaponText");
    if (withMoneyText) hero->moneySpeedText = label(canvas, "money");
    hero->moneyEmitParticle = {&child(root, "coins").addComponent<eng::ParticleSystem>()};
    hero->bikeUpgradeContainer = &child(canvas, "slots");
    hero->bikeUpgradePrefab = imageTemplate("slot");
    hero->bikeUpgradeIconPrefab = imageTemplate("icon");
    return *hero;
  }
  // Replaces the hero and rider pointers but destroys nothing, so a test that calls this in a loop
  // destroys the earlier hero itself.
  heroView& initHero(bool withMoneyText = true) {
    makeHero(withMoneyText).InitLobby(pm, gs.get(), hm);
    return *hero;
  }
  // Sends the part as an event, and the player manager records it. The hero's labels, slots and
  // weapon stay as they were until the test calls the matching update method.
  void fit(DetailType t, int level) {
    em->InvokeEvent(EventTypes::ADD_DETAIL_TO_BIKE, std::make_shared<detailContainer>(t, level));
  }
  // Uses level 0 wheels, the level the player already starts with, so the part count rises while
  // the labels and the speed cap stay the same.
  void fitMany(int n) {
    for (int i = 0; i < n; ++i) fit(DetailType::wheel, 0);
  }
  void seconds(float s) { frames(static_cast<int>(std::lround(s * 60.f))); }
  // Reads with a checked index, so a missing slot throws instead of reading outside the list.
  float slotAlpha(size_t i) const { return hero->bikeUpgradeImages.at(i)->color().a; }

  heroView* hero = nullptr;
  characterView* rider = nullptr;
};

TEST_F(HeroView, UpgradeSlotsCountThePartsTowardsTheNextBike) {
  // Fittings are cumulative; the player manager wraps the count when a bike completes.
  struct Case {
    int totalFits, bikeLevel, slots, green;
  };
  // The green count is the total minus the parts spent on earlier bikes. After 8 parts, 5 went
  // into the first two upgrades, so 3 of the next 4 slots are green; the ninth part completes the
  // last bike, and no slots remain.
  const Case cases[] = {
      {0, 0, 2, 0},  // the second bike needs two parts
      {1, 0, 2, 1},
      {2, 1, 3, 0},  // completed: the third bike needs three
      {4, 1, 3, 2},
      {5, 2, 4, 0},
      {8, 2, 4, 3},
      {9, 3, 0, 0},  // the last bike has nothing to grow into
      {11, 3, 0, 0},
  };
  int fitted = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE("after " + std::to_string(c.totalFits) + " parts");
    // Only the difference is fitted, since the player manager keeps its count from one case to the
    // next while the hero is made new.
    fitMany(c.totalFits - fitted);
    fitted = c.totalFits;
    ASSERT_EQ(pm->bikeLevel(), c.bikeLevel);
    initHero();
    ASSERT_EQ(hero->bikeUpgradeImages.size(), static_cast<size_t>(c.slots));
    int green = 0;
    for (size_t i = 0; i < hero->bikeUpgradeImages.size(); ++i) {
      eng::Image* slot = hero->bikeUpgradeImages[i];
      EXPECT_EQ(slot->gameObject().parent(), hero->bikeUpgradeContainer);
      EXPECT_EQ(eng::Vec3(slot->color()), eng::Vec3(static_cast<int>(i) < c.green ? kGreen : kGrey));
      EXPECT_EQ(slot->color().a, 0.f);  // hidden until a part is added
      if (eng::Vec3(slot->color()) == eng::Vec3(kGreen)) ++green;
    }
    EXPECT_EQ(green, c.green);
    EXPECT_EQ(hero->bikeUpgradeContainer->activeSelf(), c.slots > 0);
    EXPECT_EQ(hero->bikeIconUpgradeImage != nullptr, c.slots > 0);
    // The old hero goes before the next is built, and one frame lets the deferred destruction
    // finish.
    engine->destroy(hero->gameObject());
    frames(1);
  }
}

TEST_F(HeroView, LevelLabelsShowOwnedPartsAsLevelPlusOneAndTheSpeedCap) {
  // Start: engine 0, wheels 0, nitro 0, no weapon (the small settings' first-start values).
  struct Step {
    DetailType kind;
    int level;
    bool engineShown, nitroShown, weaponShown;
    const char *engineText, *nitroText, *weaponText;
    float maxSpeed;  // engine maxSpeed 10 (L + 1) + wheel maxSpeed (L + 1)
  };
  // The player owns no weapon yet, so its label is hidden, while the engine starts at level 0 and
  // shows "1". The speed cap is 10 from the engine plus 1 from the wheels.
  initHero();
  EXPECT_TRUE(hero->canvasObj->activeSelf());
  EXPECT_TRUE(hero->engineUIObj->activeSelf());
  EXPECT_FALSE(hero->weaponUIObj->activeSelf());
  EXPECT_EQ(hero->engineText->text, "1");
  EXPECT_FLOAT_EQ(hero->maxSpeed, 11.f);
  // The parts add up from row to row. An engine of level 2 gives 10 x 3 and wheels of level 0 give
  // 1, together 31; wheels of level 1 then raise it to 32. Weapon and nitro parts change their
  // labels and leave the speed alone.
  const Step steps[] = {
      {DetailType::weapon, 0, true, true, true, "1", "1", "1", 11.f},
      {DetailType::engine, 2, true, true, true, "3", "1", "1", 31.f},
      {DetailType::wheel, 1, true, true, true, "3", "1", "1", 32.f},
      {DetailType::weapon, 2, true, true, true, "3", "1", "3", 32.f},
      {DetailType::nitro, 1, true, true, true, "3", "2", "3", 32.f},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE("kind " + std::to_string(static_cast<int>(s.kind)) + " level " + std::to_string(s.level));
    fit(s.kind, s.level);
    hero->UpdateDetailsView();
    EXPECT_EQ(hero->engineUIObj->activeSelf(), s.engineShown);
    EXPECT_EQ(hero->nitroUIObj->activeSelf(), s.nitroShown);
    EXPECT_EQ(hero->weaponUIObj->activeSelf(), s.weaponShown);
    EXPECT_EQ(hero->engineText->text, s.engineText);
    EXPECT_EQ(hero->nitroText->text, s.nitroText);
    EXPECT_EQ(hero->weaponText->text, s.weaponText);
    EXPECT_FLOAT_EQ(hero->maxSpeed, s.maxSpeed);
  }
}

TEST_F(HeroView, InitLobbyTakesTheRidersReferencesAndRestPoses) {
  makeHero();
  hero->rightHandPivot = &child(hero->gameObject(), "hand");
  // The pose is set before InitLobby because that call stores it as the start. The target pitch is
  // 40 degrees below the start, so 10 leads to -30.
  hero->rightHandPivot->transform().setLocalEulerAngles({10.f, 0.f, 0.f});
  hero->camPoint->transform().setLocalPosition({0.f, 2.f, -8.f});
  hero->InitLobby(pm, gs.get(), hm);
  EXPECT_EQ(hero->myAnim, rider->myAnim);
  EXPECT_EQ(hero->bodyIk, rider->bodyIK);
  EXPECT_EQ(hero->bitaLeft, rider->bitaLeft);
  EXPECT_EQ(hero->bitaRight, rider->bitaRight);
  EXPECT_EQ(hero->bitaLeftContainer, rider->bitaLeftContainer);
  EXPECT_EQ(hero->bitaRightContainer, rider->bitaRightContainer);
  EXPECT_EQ(hero->bitaBackContainer, rider->bitaBackContainer);
  EXPECT_EQ(hero->moneyEffect, rider->moneyEffect);
  EXPECT_NEAR(hero->startHandPivotEul.x, 10.f, 1e-3f);
  EXPECT_NEAR(hero->targetHandPivotEul.x, -30.f, 1e-3f);
  EXPECT_EQ(hero->camStartPoint, eng::Vec3(0.f, 2.f, -8.f));
  // The value -1 stands for no weapon, which agrees with a player who has not fitted one.
  EXPECT_EQ(hero->spawnedWeapon, -1);
}

TEST_F(HeroView, InitLobbyWithoutItsManagersSaysSoAndTouchesNothing) {
  makeHero();
  hero->InitLobby(nullptr, gs.get(), hm);
  EXPECT_TRUE(log.contains("InitLobby needs the player manager", eng::Log::Level::Error));
  EXPECT_FALSE(hero->canvasObj->activeSelf());
  EXPECT_TRUE(hero->bikeUpgradeImages.empty());
  // A refused InitLobby leaves the hero without managers, and later calls must tolerate that. The
  // callback fails the test if it runs, and the 60 frames give a delayed call the time to show up.
  hero->UpdateBikeProgress(myCallback::fromFunction([] { FAIL() << "no progress without a player manager"; }));
  hero->SetMoneySpeed(10.f);
  frames(60);
}

TEST_F(HeroView, PartBumpSwellsTheBodyAndReturnsToItsRestScale) {
  initHero();
  eng::Transform& body = hero->bodyObj->transform();
  // The rest scale is changed after InitLobby and is uneven on purpose: the body must return to
  // this scale and not to one stored earlier or to a plain 1.
  body.setLocalScale({1.f, 2.f, 1.f});
  hero->GetDetail();
  EXPECT_TRUE(hero->detailParticle->isPlaying());
  // Steps of 1/64 s land a frame just before the swell peaks at 0.1 s.
  const float step = 1.f / 64.f;
  eng::Vec3 widest(0.f);
  // Twenty steps are about 0.31 s, which covers the whole bump. The largest value is kept for each
  // axis on its own: x reaches 1.03 and z 1.2, while y stays at 2.
  for (int i = 0; i < 20; ++i) {
    frames(1, step);
    widest = glm::max(widest, body.localScale());
  }
  EXPECT_NEAR(widest.x, 1.03f, 1e-3f);
  EXPECT_NEAR(widest.y, 2.f, 1e-5f);
  EXPECT_NEAR(widest.z, 1.2f, 2e-3f);
  EXPECT_NEAR(glm::length(body.localScale() - eng::Vec3(1.f, 2.f, 1.f)), 0.f, 1e-5f);

  // A second part mid-bump must not take the swollen scale for the body's own.
  hero->GetDetail();
  // Three steps are about 0.05 s, so the next part arrives while the body is still growing.
  frames(3, step);
  hero->GetDetail();
  frames(30, step);
  EXPECT_NEAR(glm::length(body.localScale() - eng::Vec3(1.f, 2.f, 1.f)), 0.f, 1e-5f);
}

TEST_F(HeroView, NewestSlotBlinksThreeTimesAndCallsBackAfterPointNineSeconds) {
  // One part per case, on a hero made fresh before it; the counts carry on.
  struct Case {
    const char* what;
    int blinkingSlot;
  };
  const Case cases[] = {
      {"first part of the second bike", 0},
      {"the part that completes the bike blinks its last slot", 1},
      {"first part of the third bike", 0},
      {"second part of the third bike", 1},
      {"the part that completes the third bike", 2},
  };
  const eng::Color untouched(1.f, 0.f, 0.f, 1.f);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The hero is made before the part is fitted, so its slots still belong to the bike being
    // built, even when that part completes it and the player manager moves on.
    initHero();
    // Red is neither of the two slot colours, so any slot the view recolours stands out.
    for (eng::Image* slot : hero->bikeUpgradeImages) slot->setColor(untouched);
    fitMany(1);
    int calls = 0;
    const int haptics = platform.hapticCount();
    hero->UpdateBikeProgress(myCallback::fromFunction([&calls] { ++calls; }));
    EXPECT_TRUE(hero->upgradesImagesActive);
    const int slots = static_cast<int>(hero->bikeUpgradeImages.size());
    // The field holds the part count after the fitting, or the index of the last slot when the
    // count has wrapped to 0. It is not the same as the blinking slot: after the first part it is
    // 1, while slot 0 blinks.
    EXPECT_EQ(hero->curUpgradeLevel, pm->bikeUpgradesCount() > 0 ? pm->bikeUpgradesCount() : slots - 1);
    eng::Image* slot = hero->bikeUpgradeImages.at(static_cast<size_t>(c.blinkingSlot));
    EXPECT_EQ(slot->color(), kGrey);
    float biggest = 0.f;
    // The 53 frames end at about 0.88 s, just before the callback is due, and 3 more pass 0.9 s.
    // The scale is watched on the way because the slot swells to 1.5 during a blink and is back at
    // 1 by the end.
    for (int f = 0; f < 53; ++f) {
      frames(1);
      biggest = std::max(biggest, slot->gameObject().transform().localScale().x);
    }
    EXPECT_EQ(calls, 0);
    frames(3);
    EXPECT_EQ(calls, 1);
    EXPECT_NEAR(biggest, 1.5f, 0.02f);
    EXPECT_NEAR(slot->gameObject().transform().localScale().x, 1.f, 1e-5f);
    EXPECT_EQ(slot->color(), kGreen);
    // One haptic for each of the three blinks.
    EXPECT_EQ(platform.hapticCount() - haptics, 3);
    for (eng::Image* other : hero->bikeUpgradeImages)
      if (other != slot) {
        // The other slots fade in and out with the rest, so their alpha may change, but their
        // colour must not.
        EXPECT_EQ(eng::Vec3(other->color()), eng::Vec3(untouched));
      }
    frames(60);
    EXPECT_EQ(calls, 1);
    engine->destroy(hero->gameObject());
    frames(1);
  }
}

TEST_F(HeroView, OnTheLastBikeProgressDoesNothingAndNeverCallsBack) {
  // Nine parts, 2 + 3 + 4, reach the last bike. One more part has no slot to fill, so the callback
  // passed below is dropped and not called; code waiting for it on the last bike would wait
  // forever.
  fitMany(9);
  ASSERT_EQ(pm->bikeLevel(), 3);
  initHero();
  fitMany(1);
  hero->UpdateBikeProgress(myCallback::fromFunction([] { FAIL() << "the last bike has no slots to finish"; }));
  EXPECT_FALSE(hero->upgradesImagesActive);
  frames(120);
}

TEST_F(HeroView, SlotsFadeInAtOnceAndOutFiveSecondsLater) {
  initHero();
  fitMany(1);
  hero->UpdateBikeProgress(myCallback());
  seconds(0.3f);
  EXPECT_EQ(slotAlpha(0), 1.f);
  EXPECT_EQ(slotAlpha(1), 1.f);
  EXPECT_EQ(hero->bikeIconUpgradeImage->color().a, 1.f);
  // The slots are still fully visible at 4.9 s. The fade-out starts at 5 s and lasts one second,
  // so 5.5 s catches it near the middle and 6.1 s after its end.
  seconds(4.6f);  // 4.9 s
  EXPECT_EQ(slotAlpha(1), 1.f);
  seconds(0.6f);  // 5.5 s: half way out
  // The flag drops when the fade-out begins and not when it ends, so it can be false while the
  // slots are still partly visible.
  EXPECT_FALSE(hero->upgradesImagesActive);
  EXPECT_GT(slotAlpha(1), 0.3f);
  EXPECT_LT(slotAlpha(1), 0.7f);
  EXPECT_EQ(slotAlpha(1), hero->bikeIconUpgradeImage->color().a);
  seconds(0.6f);  // 6.1 s
  EXPECT_EQ(slotAlpha(0), 0.f);
  EXPECT_EQ(hero->bikeIconUpgradeImage->color().a, 0.f);
}

// A race can start before the slots' five seconds are up, or while a slot
// still blinks: the hidden lobby bike then takes the end state at once (an
// inactive object runs no routine), and the fit's callback still comes.
TEST_F(HeroView, SlotsOfAHiddenBikeEndAtOnceAndStillCallBack) {
  initHero();
  fitMany(1);
  hero->UpdateBikeProgress(myCallback());
  seconds(1.f);
  // At this point the slots are visible and their hiding is still about four seconds away.
  // Switching the object off stops its routines, so the end state cannot come from the normal
  // fade.
  hero->gameObject().setActive(false);
  seconds(5.f);
  EXPECT_FALSE(hero->upgradesImagesActive);
  EXPECT_EQ(slotAlpha(0), 0.f);
  EXPECT_EQ(hero->bikeIconUpgradeImage->color().a, 0.f);

  fitMany(1);
  int calls = 0;
  hero->UpdateBikeProgress(myCallback::fromFunction([&calls] { ++calls; }));
  // The call count is checked before another frame passes, which proves that the callback ran
  // inside UpdateBikeProgress itself.
  EXPECT_EQ(calls, 1) << "nothing to wait for";
  EXPECT_FALSE(log.contains("Routine not started", eng::Log::Level::Warning));
}

TEST_F(HeroView, PartAddedWhileTheSlotsFadeOutShowsThemAgainForFiveSeconds) {
  initHero();
  fitMany(1);
  hero->UpdateBikeProgress(myCallback());
  // The first fade-out would end at 6 s. The check 0.7 s later, at 6.2 s, therefore fails if that
  // old fade is still running beside the new display.
  seconds(5.5f);  // the first hide is half done
  fitMany(1);
  hero->UpdateBikeProgress(myCallback());
  seconds(0.7f);  // past the end the first hide had planned
  EXPECT_TRUE(hero->upgradesImagesActive);
  EXPECT_EQ(slotAlpha(0), 1.f);
  EXPECT_EQ(hero->bikeIconUpgradeImage->color().a, 1.f);
  // The second display began at 5.5 s, so it is gone by 11.5 s; the time here is 11.6 s.
  seconds(5.4f);  // past 5.5 + 5 + 1 s
  EXPECT_EQ(slotAlpha(0), 0.f);
}

TEST_F(HeroView, BackWeaponFollowsTheWeaponLevelAndIsMadeOnlyOnChange) {
  initHero();
  eng::GameObject* back = rider->bitaBackContainer;
  struct Step {
    int fitWeaponLevel;   // -2: fit nothing
    const char* carried;  // empty: bare fists, nothing on the back
  };
  // The rows build on each other. The third row fits nothing and the last fits the same level
  // again, and both must keep the very same object on the back.
  const Step steps[] = {{-2, ""}, {0, "weapon1"}, {-2, "weapon1"}, {2, "weapon3"}, {2, "weapon3"}};
  for (const Step& s : steps) {
    SCOPED_TRACE(std::string("carrying '") + s.carried + "'");
    eng::GameObject* before = hero->backWeaponObj;
    // The name is copied now because the old weapon may be destroyed by the frame below, after
    // which it could no longer be asked for its name.
    const std::string beforeName = before ? before->name() : "";
    if (s.fitWeaponLevel >= -1) fit(DetailType::weapon, s.fitWeaponLevel);
    hero->UpdateLobbyWeapon();
    frames(1);  // destruction is deferred to the end of the frame
    EXPECT_EQ(hero->spawnedWeapon, pm->weaponLevel());
    if (std::string(s.carried).empty()) {
      EXPECT_EQ(hero->backWeaponObj, nullptr);
      EXPECT_EQ(back->childCount(), 0u);
      continue;
    }
    ASSERT_NE(hero->backWeaponObj, nullptr);
    EXPECT_EQ(hero->backWeaponObj->name(), s.carried);
    ASSERT_EQ(back->childCount(), 1u);
    EXPECT_EQ(&back->child(0), hero->backWeaponObj);
    if (beforeName == s.carried) {
      EXPECT_EQ(before, hero->backWeaponObj);  // unchanged: nothing new was made
    }
    const eng::Transform& t = hero->backWeaponObj->transform();
    EXPECT_EQ(t.localPosition(), eng::Vec3(0.f));
    EXPECT_NEAR(eng::angleBetween(t.localRotation(), eng::identityQuat()), 0.f, 1e-3f);
    EXPECT_EQ(t.localScale(), eng::Vec3(1.f));
  }
}

TEST_F(HeroView, WeaponWithoutATemplateLeavesTheBackEmptyWithAnError) {
  // Level 1 is given a prefab name for which no template was registered; level 0 keeps a valid
  // one, so there is a weapon on the back to be removed.
  gs->myWeaponLevels[1].weaponPrefab = "noSuchWeapon";
  initHero();
  fit(DetailType::weapon, 0);
  hero->UpdateLobbyWeapon();
  frames(1);
  ASSERT_EQ(rider->bitaBackContainer->childCount(), 1u);
  fit(DetailType::weapon, 1);
  hero->UpdateLobbyWeapon();
  frames(1);
  EXPECT_TRUE(log.contains("noSuchWeapon", eng::Log::Level::Error));
  EXPECT_EQ(hero->backWeaponObj, nullptr);
  EXPECT_EQ(rider->bitaBackContainer->childCount(), 0u);
  // The failed level is still recorded as handled. That is what stops later calls from trying
  // again and logging the same error each time.
  EXPECT_EQ(hero->spawnedWeapon, 1);
  log.clearCaptured();
  hero->UpdateLobbyWeapon();  // not retried every call
  EXPECT_FALSE(log.contains("noSuchWeapon"));
}

TEST_F(HeroView, MoneyReadoutAndCoinBurstsFollowTheRoadSpeed) {
  // Income 10 at every level; the bike multipliers are 1, 1.5, 2, 3.
  struct Case {
    int totalFits;
    float speed;
    const char* text;
    float burstAt;  // -1: unchanged from the last setting
  };
  // The text shows speed times the bike's multiplier, as in 7 x 3 = 21, and halves go to the even
  // number: 2.5 shows 2 and 3.5 shows 4. The burst time falls evenly from 1 s at speed 5 to 0.2 s
  // at speed 15 and is held at those ends, so speed 7 gives 0.84. Speeds of 0 or less change the
  // text and leave the burst alone.
  const Case cases[] = {
      {0, 5.f, " $ 5/s", 1.f},      {0, 15.f, " $ 15/s", 0.2f}, {0, 10.f, " $ 10/s", 0.6f},
      {0, 25.f, " $ 25/s", 0.2f},   {0, 2.5f, " $ 2/s", 1.f},   {0, 3.5f, " $ 4/s", 1.f},
      {0, 0.f, " $ 0/s", -1.f},     {0, -3.f, " $ -3/s", -1.f}, {2, 10.f, " $ 15/s", 0.6f},
      {9, 7.f, " $ 21/s", 0.84f},
  };
  int fitted = 0;
  float lastBurst = 1.f;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.speed) + " after " + std::to_string(c.totalFits) + " parts");
    if (c.totalFits != fitted) {
      fitMany(c.totalFits - fitted);
      fitted = c.totalFits;
      if (hero) engine->destroy(hero->gameObject());
      initHero();
      // A new hero gets one burst carrying the last known time, so that the case starts from a
      // definite value.
      hero->moneyEmitParticle[0]->bursts = {{lastBurst, 1}};
    } else if (!hero) {
      initHero();
    }
    hero->SetMoneySpeed(c.speed);
    EXPECT_EQ(hero->moneySpeedText->text, c.text);
    ASSERT_EQ(hero->moneyEmitParticle[0]->bursts.size(), 1u);
    const eng::ParticleBurst& b = hero->moneyEmitParticle[0]->bursts[0];
    EXPECT_NEAR(b.time, c.burstAt < 0.f ? lastBurst : c.burstAt, 1e-5f);
    EXPECT_EQ(b.count, 1);
    // Remembered for the rows marked -1, which expect the time to be exactly what the row before
    // left behind.
    lastBurst = b.time;
  }
}

TEST_F(HeroView, MoneyReadoutIsOptionalButTheCoinsStillSpeedUp) {
  initHero(false);
  hero->moneyEmitParticle.push_back(nullptr);  // a gap in the list is skipped
  hero->SetMoneySpeed(15.f);
  EXPECT_NEAR(hero->moneyEmitParticle[0]->bursts.at(0).time, 0.2f, 1e-5f);
}

TEST_F(HeroView, SmallSharedOperations) {
  initHero();
  eng::GameObject& root = hero->gameObject();
  std::vector<eng::GameObject*> puffs;
  for (int i = 0; i < 3; ++i) {
    puffs.push_back(&child(root, "puff"));
    puffs.back()->setActive(false);
  }
  hero->engineSmokeParticle = puffs;
  puffs[0]->setActive(true);
  // The pool only names a free object and does not switch it on; the caller does that, here
  // through ObjActivateForTime.
  EXPECT_EQ(hero->GetParticleFromPool(), puffs[1]);  // the first free one in array order
  // The object is already on in the next line, without a frame in between, so the routine runs up
  // to its first wait as soon as it is started. After 1.5 s it switches the object off, which
  // makes it free for the pool again.
  hero->startRoutine(hero->ObjActivateForTime(puffs[1], 1.5f));
  EXPECT_TRUE(puffs[1]->activeSelf());
  EXPECT_EQ(hero->GetParticleFromPool(), puffs[2]);
  puffs[2]->setActive(true);
  // With the whole pool in use the answer is null, so callers must be ready for a puff that does
  // not appear.
  EXPECT_EQ(hero->GetParticleFromPool(), nullptr);
  seconds(1.55f);
  EXPECT_FALSE(puffs[1]->activeSelf());
  EXPECT_EQ(hero->GetParticleFromPool(), puffs[1]);

  auto& a = child(root, "trailA").addComponent<eng::Trail>();
  auto& b = child(root, "trailB").addComponent<eng::Trail>();
  // The gap in the list must be skipped when the trails are switched.
  hero->myTrails = {&a, nullptr, &b};
  hero->ActivateTrails(true);
  EXPECT_TRUE(a.emitting && b.emitting);
  hero->ActivateTrails(false);
  EXPECT_FALSE(a.emitting || b.emitting);

  // The effect shows at once and hides itself after about three seconds, without a second call.
  hero->ActivateMoneyEffect();
  EXPECT_TRUE(rider->moneyEffect->activeSelf());
  seconds(3.05f);
  EXPECT_FALSE(rider->moneyEffect->activeSelf());
  EXPECT_FALSE(hero->firstTouch);
  hero->SetFirstTouch();
  EXPECT_TRUE(hero->firstTouch);
}

// These components need no player or settings, so the plain engine fixture is enough.
class RiderParts : public EngineTest {};

TEST_F(RiderParts, AnimationEventCallsItsListenersInOrderAndNothingWithoutAny) {
  auto& relay = engine->createObject("rig").addComponent<animationEvent>();
  relay.InvokeEvent1();  // no listeners: nothing happens
  std::vector<int> heard;
  relay.event1.add(myCallback::fromFunction([&heard] { heard.push_back(1); }));
  relay.event1.add(myCallback::fromFunction([&heard] { heard.push_back(2); }));
  relay.InvokeEvent1();
  EXPECT_EQ(heard, (std::vector<int>{1, 2}));
}

TEST_F(RiderParts, ImageFlipBookShowsTheNextPictureAfterEachDelay) {
  struct Case {
    std::vector<std::string> pictures;
    float delay;
    int frames;  // at 1/60 s
    std::string shown;
    int index;
  };
  // A delay of 0.1 s is 6 frames. The first change comes after one delay and goes to index 1, so 7
  // frames show "b", 14 show "c", and 21 have wrapped round to "a". The frame counts avoid exact
  // multiples of 6, where rounding could decide the result.
  const Case cases[] = {
      {{"a", "b", "c"}, 0.1f, 5, "start", 0},   // before the first delay the image keeps its picture
      {{"a", "b", "c"}, 0.1f, 7, "b", 1},
      {{"a", "b", "c"}, 0.1f, 14, "c", 2},
      {{"a", "b", "c"}, 0.1f, 21, "a", 0},      // wraps round
      {{"only"}, 0.05f, 40, "only", 0},          // one picture keeps showing it
      {{}, 0.05f, 40, "start", 0},               // none: nothing to flip to
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown + " after " + std::to_string(c.frames) + " frames");
    eng::GameObject& obj = engine->createObject("flipBook");
    auto& image = obj.addComponent<eng::Image>();
    image.sprite = "start";
    auto& book = obj.addComponent<customImageAnimation>();
    book.myImage = &image;
    book.mySprites = c.pictures;
    book.frameDelay = c.delay;
    frames(c.frames);
    EXPECT_EQ(image.sprite, c.shown);
    EXPECT_EQ(book.spriteNumber, c.index);
    engine->destroy(obj);
    // A frame of zero length carries out the deferred destruction without moving time forward.
    frames(1, 0.f);
  }
}
