#include "content/HeroBikes.h"

#include <cmath>
#include <memory>
#include <set>

#include "content/HeroBikeParts.h"
#include "engine/anim/Animator.h"
#include "engine/anim/BipedIK.h"
#include "engine/log/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "game/hero/animationEvent.h"
#include "game/hero/characterView.h"
#include "game/hero/heroSpawn.h"
#include "game/hero/heroView.h"
#include "game/progress/gameplaySettingsSO.h"

namespace content {

using namespace eng;

namespace {

// The hero root stands this high above the road.
constexpr float kRootHeight = kHeroRootHeight;
// Resting tilt of the handlebar and hands pivots, along the fork.
const Vec3 kSteerRest(-24.f, 0.f, 0.f);
// Chase camera points in the root's space: the lobby view from behind and
// above, and the lower race view.
const Vec3 kCamPoint(0.f, 3.f, -11.5f);
const Vec3 kLookPoint(0.f, -0.63f, 0.f);
const Vec3 kRacePoint(0.f, 2.8f, -6.2f);
const Vec3 kRaceLookPoint(0.f, 0.5f, 7.f);
// From the tap phase on, the camera pivot stays turned where the ready orbit
// ends, so the race points are written down in that turned space.
const Vec3 kRacePivotTurn(0.f, 150.f, 0.f);
// The hero's own layer: none of the ones its contacts tell apart.
constexpr int kHeroLayer = 10;
// The trigger box around bike and rider, in the root's space (the road is 0.5 below).
const Vec3 kContactBox(1.f, 2.1f, 2.6f);
const Vec3 kContactBoxCentre(0.f, 0.55f, 0.05f);

std::shared_ptr<AnimationClip> clip(const std::string& name, float length) {
  auto c = std::make_shared<AnimationClip>();
  c->name = name;
  c->length = length;
  return c;
}

// The braking wobble of the body, played when the nitro runs dry.
void brakeClip(GameObject& body) {
  auto c = clip("brake", 0.36f);
  Vec3 still(0.f), a(2.5f, 0.f, 2.f), b(-1.5f, 0.f, -2.f);
  c->key("", 0.f, nullptr, &still, nullptr);
  c->key("", 0.12f, nullptr, &a, nullptr);
  c->key("", 0.24f, nullptr, &b, nullptr);
  c->key("", 0.36f, nullptr, &still, nullptr);
  auto& player = body.addComponent<ClipPlayer>();
  player.addClip(c);
  player.setEnabled(false);
}

// The camera pivot's controller: still in the lobby; while the race gets
// ready the pivot turns 210 degrees over 6 s (behind the hero, round its
// right, to the front) and this clip shapes the camera point's path. The
// start gate's posts stand 7.4 either side of the centre 4 ahead and the
// roadside props 8.6 out, so the camera keeps within 6 of the hero while it
// passes them, then climbs out in front to look back over the grid before
// settling where the tap phase's view begins.
Animator& pivotController(GameObject& pivot) {
  auto& anim = pivot.addComponent<Animator>();
  anim.addState("idle", clip("idle", 1.f));
  auto ready = clip("ready", 6.f);
  ready->loop = false;
  struct Key {
    float time;
    Vec3 at;
  };
  // Times against the pivot's turn: 2.6 s is the right side, 5.1 s straight in front.
  const Key keys[] = {{0.f, {0.f, 3.2f, -7.f}},   {2.f, {0.f, 3.6f, -6.f}},    {4.3f, {0.f, 4.2f, -5.6f}},
                      {4.8f, {0.f, 3.1f, -10.f}}, {5.4f, {0.f, 3.f, -11.5f}}, {6.f, kCamPoint + Vec3(0.f, 0.4f, 2.f)}};
  for (const Key& k : keys) ready->key("camPoint", k.time, &k.at, nullptr, nullptr);
  anim.addState("ready", ready);
  anim.addTransition("", "ready", "animInt", 1);
  anim.addTransition("", "idle", "animInt", 0);
  anim.setEnabled(false);
  return anim;
}

void cameraPoints(Engine& e, GameObject& root, heroView& hero) {
  GameObject& pivot = e.createObject("animPointsPivot", &root);
  auto point = [&](const char* name, const Vec3& at) {
    GameObject& p = e.createObject(name, &pivot);
    p.transform().setLocalPosition(at);
    return &p;
  };
  hero.animPointsPivot = &pivot;
  hero.camPoint = point("camPoint", kCamPoint);
  hero.lookPoint = point("lookPoint", kLookPoint);
  const Quat intoPivot = glm::inverse(fromEuler(kRacePivotTurn));
  hero.racePoint = point("racePoint", intoPivot * kRacePoint);
  hero.raceLookPoint = point("raceLookPoint", intoPivot * kRaceLookPoint);
  hero.pivotAnim = &pivotController(pivot);
}

void wheels(Engine& e, const BikeRig& rig, const BikeStyle& s, heroView& hero) {
  hero.wheelsObj = {rig.wheelFront, rig.wheelBack};
  GameObject& rayFront = gnode(e, rig, *rig.mainFront, "frontRay", {0.f, s.frontR + 0.6f, s.frontZ});
  GameObject& rayBack = gnode(e, rig, *rig.mainBack, "backRay", {0.f, s.rearR + 0.6f, s.rearZ});
  hero.wheelsPivots = {{rig.pivotFront, &rayFront}, {rig.pivotBack, &rayBack}};
  hero.frontPivot = &gnode(e, rig, *rig.root, "frontPivot", {0.f, s.frontR, s.frontZ});
  hero.frontWheelSuspension = rig.pivotFront;
  hero.frontWheelStartPoint = &gnode(e, rig, *rig.mainFront, "frontMount", {0.f, 0.f, s.frontZ});
  hero.rayFrontSuspension = true;
}

// Where the rider's head sits in the riding pose: the spine turned forward by the lean.
Vec3 ridingHead(const BikeStyle& s) {
  const float spineY = 0.16f, reach = 0.67f, lean = glm::radians(s.lean);
  return s.seat + Vec3(0.f, spineY + reach * std::cos(lean), reach * std::sin(lean));
}

// Where the rider's shoulders sit in the riding pose, as ridingHead reckons the head.
Vec3 ridingShoulder(const BikeStyle& s, float side) {
  const float spineY = 0.16f, reach = 0.38f, lean = glm::radians(s.lean);
  return s.seat + Vec3(0.21f * side, spineY + reach * std::cos(lean), reach * std::sin(lean));
}

// Holds for the arms in the handlebar pose: the shoulders stay where riding
// puts them and the elbows bend out and down. The hand-over after a kick
// weighs these in; the template starts with their weights at 0.
void armHolds(Engine& e, const BikeRig& rig, const BikeStyle& s, BipedIK& ik) {
  for (float side : {-1.f, 1.f}) {
    const bool left = side < 0.f;
    const Vec3 shoulder = ridingShoulder(s, side);
    GameObject& hold = gnode(e, rig, *rig.bodyObj, left ? "shoulderL" : "shoulderR", shoulder);
    GameObject& elbow = gnode(e, rig, *rig.bodyObj, left ? "elbowHintL" : "elbowHintR",
                              shoulder + Vec3(0.3f * side, -0.25f, 0.12f));
    (left ? ik.leftShoulder : ik.rightShoulder).target = Ref<GameObject>(&hold);
    (left ? ik.leftArm : ik.rightArm).bendGoalTarget = Ref<GameObject>(&elbow);
  }
}

// The kick clips' moment of impact reaches the hero through the rider's relay.
void wireKickImpact(const RiderRig& r, heroView& hero) {
  auto* relay = r.anim ? r.anim->gameObject().getComponent<animationEvent>() : nullptr;
  if (relay) relay->event1.add(myCallback::bind(&hero, &heroView::AnimationShotEvent));
}

// A trigger on the root, so cars, pickups and rivals report their touches to
// the hero view; kinematic, as the race moves the hero itself.
void contactBox(GameObject& root) {
  root.setLayer(kHeroLayer);
  Collider::box(root, kContactBox, kContactBoxCentre, true);
  root.addComponent<RigidBody>().setKinematic(true);
}

void rider(Engine& e, const BikeRig& rig, const BikeStyle& s, heroView& hero) {
  RiderRig r = buildRider(e, *rig.bodyObj, s.rider, s.lean);
  r.root->transform().setPosition(rig.ground->transform().transformPoint(s.seat));
  hero.myCharacter = r.view;
  if (auto* helmet = r.root->getComponent<RiderHelmet>()) helmet->hero = &hero;
  hero.headIK = &gnode(e, rig, *rig.bodyObj, "headIK", ridingHead(s));
  hero.rightFootIKObj = &gnode(e, rig, *rig.mainBack, "rightFootIK", {s.peg.x + 0.14f, 0.06f, s.peg.z + 0.12f});
  hero.rightFootRidePoint = &gnode(e, rig, *rig.mainBack, "rightFootRidePoint", s.peg + Vec3(0.f, 0.04f, 0.f));
  bindRiderTargets(r, {rig.gripL, rig.gripR, rig.pegL, hero.rightFootIKObj, hero.headIK});
  if (r.ik) armHolds(e, rig, s, *r.ik);
  wireKickImpact(r, hero);
}

}  // namespace

BikeRig bikeSkeleton(Engine& e, const std::string& name, const BikeStyle& s) {
  BikeRig rig;
  rig.root = &e.createObject(name);
  rig.ground = &e.createObject("meshParent", rig.root);
  rig.ground->transform().setLocalPosition({0.f, -kRootHeight, 0.f});
  rig.mainBack = &gnode(e, rig, *rig.ground, "mainBack", {0.f, s.rearR, s.rearZ});
  rig.bodyObj = &gnode(e, rig, *rig.mainBack, "bodyObj", {0.f, 0.8f, 0.f});
  rig.mainFront = &gnode(e, rig, *rig.mainBack, "mainFront", s.head);
  rig.steerWheel = &gnode(e, rig, *rig.mainFront, "steerWheelParent", s.head, kSteerRest);
  rig.steerHands = &gnode(e, rig, *rig.mainFront, "steerHandParent", s.head, kSteerRest);
  rig.wheelBack = &buildWheel(e, rig, *rig.mainBack, "backWheel", s.rearZ, s.rearR, s.rearW, s);
  rig.wheelFront = &buildWheel(e, rig, *rig.mainFront, "frontWheel", s.frontZ, s.frontR, s.frontW, s);
  rig.pivotBack = rig.wheelBack->parent();
  rig.pivotFront = rig.wheelFront->parent();
  return rig;
}

GameObject& buildHeroBike(Engine& e, const std::string& name, int styleIndex) {
  const BikeStyle s = bikeStyle(styleIndex);
  BikeRig rig = bikeSkeleton(e, name, s);
  auto& hero = rig.root->addComponent<heroView>();
  buildFrame(e, rig, s);
  hero.meshParent = rig.ground;
  hero.mainBack = rig.mainBack;
  hero.mainFront = rig.mainFront;
  hero.bodyObj = rig.bodyObj;
  hero.steerWheelParent = rig.steerWheel;
  hero.steerHandParent = rig.steerHands;
  hero.rightHandPivot = rig.rightHandPivot;
  brakeClip(*rig.bodyObj);
  wheels(e, rig, s, hero);
  rider(e, rig, s, hero);
  cameraPoints(e, *rig.root, hero);
  buildEffects(e, rig, s, hero);
  buildHeroCanvas(e, rig, styleIndex, hero);
  contactBox(*rig.root);
  return *rig.root;
}

void registerHeroTemplates(Engine& e, const gameplaySettingsSO& gs,
                           std::shared_ptr<const characterSettingsSO> character) {
  registerWeaponTemplates(e, gs);
  std::set<std::string> seen;
  for (size_t i = 0; i < gs.heroBikeLevelsDetailsNumber.size(); ++i) {
    const std::string& name = gs.heroBikeLevelsDetailsNumber[i].bikePrefab;
    if (name.empty()) {
      e.log().warning("bike level " + std::to_string(i + 1) +
                      " names no bikePrefab; the lobby cannot show that bike and keeps the previous one");
      continue;
    }
    if (!seen.insert(name).second)
      e.log().warning("bike template '" + name + "' is named by more than one bike level; the last one is built");
    const int style = static_cast<int>(i);
    e.templates().add(name, [name, style, character](Engine& en) -> GameObject& {
      GameObject& bike = buildHeroBike(en, name, style);
      // The template keeps the settings alive as long as it can build a bike.
      if (auto* hero = bike.getComponent<heroView>()) hero->mySettings = character.get();
      return bike;
    });
  }
}

heroView* spawnHero(Engine& e, GameObject& parent, const gameplaySettingsSO& gs, int32_t bikeLevel) {
  heroView* hero = nullptr;
  ReplaceHero(e, &gs, bikeLevel, parent, hero, "spawnHero", "no hero is made");
  return hero;
}

}  // namespace content
