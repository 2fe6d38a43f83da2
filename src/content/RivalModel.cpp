// The rival rider: a sport bike and its rider, built like the hero's bike but
// with its fairing, the rider's jacket and a marker over the helmet left for
// the rival's own colour, so every rival reads as a different rider from far
// behind. A red health bar waits hidden over it for a fight.
#include <cmath>
#include <set>
#include <string>

#include "content/HeroBikeParts.h"
#include "content/RaceTemplates.h"
#include "content/Shapes.h"
#include "engine/anim/Animator.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/fx/Trail.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "game/hero/animationEvent.h"
#include "game/hero/characterView.h"
#include "game/progress/characterSettingsSO.h"
#include "game/race/enemyView.h"

namespace content {

using namespace eng;

namespace {

// Painted over per rival; until then a neutral grey.
const Color kUnpainted(0.7f, 0.7f, 0.72f, 1.f);
const Color kSmoke(0.86f, 0.88f, 0.92f, 0.5f);
constexpr int kPuffs = 3;
constexpr float kCanvasScale = 0.0062f;

BikeStyle rivalStyle() {
  BikeStyle s = bikeStyle(3);
  s.body = kUnpainted;
  s.accent = palette::white;
  s.rider.suit = kUnpainted;
  s.rider.accent = palette::white;
  return s;
}

// How the rival's bike bounces on a tap at the start: a short nose-down dip.
const characterSettingsSO& rivalLean() {
  static const characterSettingsSO lean = [] {
    characterSettingsSO l;
    l.lobbyBikeBodyTapRotation = {-6.f, 0.f, 0.f};
    l.lobbyBikeParentTapOffset = {0.f, 0.f, 0.15f};
    l.lobbyCharacterIKTapOffset = {0.f, -0.06f, 0.08f};
    l.lobbyTapIncreaseSpeed = 8.f;
    l.lobbyTapReduceSpeed = 3.f;
    return l;
  }();
  return lean;
}

// Puts `part` on a mount of its own under `home`, at the mount's origin: a part
// the crash sends off comes back at local z 0, so it must sit there.
void mountAtOrigin(Engine& e, const BikeRig& rig, GameObject& part, GameObject& home, const std::string& name,
                   Vec3 at) {
  GameObject& mount = gnode(e, rig, home, name, at);
  part.setParent(&mount, false);
  part.transform().setLocalPosition(Vec3(0.f));
  part.transform().setLocalRotation(identityQuat());
}

// The rider sits on the rear assembly, so the wobble carries it and a crash
// can lift it off the bike whole.
RiderRig rider(Engine& e, const BikeRig& rig, const BikeStyle& s, enemyView& view) {
  RiderRig r = buildRider(e, *rig.bodyObj, s.rider, s.lean);
  mountAtOrigin(e, rig, *r.root, *rig.mainBack, "riderSeat", s.seat);
  const float spineY = 0.16f, reach = 0.67f, lean = glm::radians(s.lean);
  view.headIK = &gnode(e, rig, *rig.bodyObj, "headIK",
                       s.seat + Vec3(0.f, spineY + reach * std::cos(lean), reach * std::sin(lean)));
  // The right foot stands on the road until the race starts, then goes up on its peg.
  view.rightFootIKObj = &gnode(e, rig, *rig.mainBack, "rightFootIK", {s.peg.x + 0.14f, 0.06f, s.peg.z + 0.12f});
  view.rightFootRidePoint = &gnode(e, rig, *rig.mainBack, "rightFootRidePoint", s.peg + Vec3(0.f, 0.04f, 0.f));
  bindRiderTargets(r, {rig.gripL, rig.gripR, rig.pegL, view.rightFootIKObj, view.headIK});
  view.bodyIk = r.view->bodyIK;
  // The kick clip's moment of impact lands the blow (the view lands each kick once).
  if (auto* relay = r.anim ? r.anim->gameObject().getComponent<animationEvent>() : nullptr)
    relay->event1.add(myCallback::bind(&view, &enemyView::AnimationShotEvent));
  return r;
}

// The bike's fairing panels and the rider's jacket: the parts a rival's colour goes on.
std::vector<MeshRenderer*> paintable(GameObject& root) {
  static const std::set<std::string> panels = {"nose", "belly", "tank", "tail", "fender", "torso", "marker"};
  std::vector<MeshRenderer*> out;
  for (MeshRenderer* m : root.getComponentsInChildren<MeshRenderer>(true))
    if (panels.count(m->gameObject().name())) out.push_back(m);
  return out;
}

// A downward arrow over the helmet in the rival's colour: who is who, at a glance.
void marker(Engine& e, const BikeRig& rig) {
  GameObject& m = gpart(e, rig, *rig.root, "marker", Primitive::Cone, kUnpainted, {0.f, 2.55f, -0.2f},
                        {0.34f, 0.34f, 0.34f}, {180.f, 0.f, 0.f});
  m.getComponent<MeshRenderer>()->material->emission = 0.35f;
  m.getComponent<MeshRenderer>()->castShadows = false;
}

void healthBar(Engine& e, const BikeRig& rig, enemyView& view) {
  GameObject& canvasObj = gnode(e, rig, *rig.root, "healthCanvas", {0.f, 2.15f, 0.1f});
  canvasObj.transform().setLocalScale(Vec3(kCanvasScale));
  auto& canvas = canvasObj.addComponent<Canvas>();
  canvas.mode = CanvasMode::WorldSpace;
  canvas.worldSize = {200.f, 40.f};
  // About the helmet's width: it tells the fight's state without covering the road.
  GameObject& bar = uiImage(e, canvasObj, "healthObj", {150.f, 18.f}, {0.5f, 0.5f}, Vec2(0.f),
                            Color(0.08f, 0.08f, 0.1f, 0.8f), "rounded");
  GameObject& fill = uiImage(e, bar, "healthFill", {142.f, 11.f}, {0.5f, 0.5f}, Vec2(0.f), palette::danger, "rounded");
  view.healthFillImage = fill.getComponent<Image>();
  view.healthFillImage->fillMethod = FillMethod::Horizontal;
  for (Graphic* g : canvasObj.getComponentsInChildren<Graphic>(true)) g->raycastTarget = false;
  bar.setActive(false);
  view.healthObj = &bar;
}

ParticleSystem& oneShot(GameObject& o, const Color& c, float size, float speed, float life, float cone, int count) {
  auto& p = o.addComponent<ParticleSystem>();
  p.looping = false;
  p.rateOverTime = 0.f;
  p.bursts = {{0.f, count}};
  p.startColor = c;
  p.startSize = size;
  p.endSizeFactor = 2.5f;
  p.startSpeed = speed;
  p.startLifetime = life;
  p.coneAngle = cone;
  return p;
}

void effects(Engine& e, const BikeRig& rig, const BikeStyle& s, enemyView& view) {
  GameObject& hit = gnode(e, rig, *rig.root, "hitParticle", {0.f, 1.4f, 0.2f});
  ParticleSystem& flash = oneShot(hit, palette::danger, 0.22f, 5.f, 0.4f, 180.f, 22);
  flash.endSizeFactor = 0.2f;
  flash.material = std::make_shared<Material>("hitFlash", palette::danger);
  flash.material->emission = 0.7f;
  hit.setActive(false);
  view.hitParticleObj = &hit;
  GameObject& tip = rig.exhaustTips.empty() ? *rig.bodyObj : *rig.exhaustTips.front();
  for (int i = 0; i < kPuffs; ++i) {
    GameObject& puff = e.createObject("puff" + std::to_string(i), &tip);
    ParticleSystem& p = oneShot(puff, kSmoke, 0.26f, 1.6f, 0.9f, 20.f, 7);
    p.gravity = {0.f, 0.6f, 0.f};
    puff.setActive(false);
    view.exhaustPuffs.push_back(&puff);
  }
  GameObject& smoke = gnode(e, rig, *rig.mainBack, "wheelSmoke", {0.f, 0.12f, s.rearZ - 0.1f}, {-20.f, 180.f, 0.f});
  auto& p = smoke.addComponent<ParticleSystem>();
  p.rateOverTime = 0.f;
  p.startColor = kSmoke;
  p.startSize = 0.35f;
  p.endSizeFactor = 2.5f;
  p.startSpeed = 1.5f;
  p.startLifetime = 0.9f;
  p.coneAngle = 30.f;
  p.gravity = {0.f, 0.4f, 0.f};
  view.wheelSmokeParticle = &p;
  for (float side : {-1.f, 1.f}) {
    GameObject& t = gnode(e, rig, *rig.mainBack, "trail", {side * 0.16f, s.seat.y, s.rearZ - 0.3f});
    auto& trail = t.addComponent<Trail>();
    trail.color = palette::white;
    trail.width = 0.08f;
    trail.time = 0.3f;
    trail.emitting = false;
    view.myTrails.push_back(&trail);
  }
}

// The front assembly flies off in a crash: a body of its own, kinematic while
// riding, on a mount of the whole bike so it comes home to the same place.
void looseFront(Engine& e, const BikeRig& rig, const BikeStyle& s) {
  mountAtOrigin(e, rig, *rig.mainFront, *rig.ground, "frontMount", s.head);
  Collider::box(*rig.mainFront, {0.3f, 0.9f, 0.9f}, rig.mainFront->transform().inverseTransformPoint(
                                                        rig.ground->transform().transformPoint({0.f, 0.6f, s.frontZ})));
  auto& rb = rig.mainFront->addComponent<RigidBody>();
  rb.setKinematic(true);
}

GameObject& rivalWeapon(Engine& e, int32_t level) { return buildWeapon(e, "rivalBat", level); }

// A bat in each hand, flattened until a kick shows it; the rival's own weapon
// level replaces it once the race gives the level.
GameObject* handWeapon(Engine& e, GameObject* holder, const char* name) {
  GameObject* hand = holder ? holder->parent() : nullptr;
  if (!hand) return nullptr;
  GameObject& grip = e.createObject(name, hand);
  grip.transform().setLocalEulerAngles({30.f, 0.f, 0.f});
  grip.transform().setLocalScale({1.f, 0.f, 1.f});
  rivalWeapon(e, 0).setParent(&grip, false);
  return &grip;
}

void contacts(GameObject& root) {
  root.setLayer(kRiderLayer);
  Collider::box(root, {0.9f, 1.8f, 2.2f}, {0.f, 0.45f, 0.f}, true);
  auto& rb = root.addComponent<RigidBody>();
  rb.useGravity = false;
  rb.setKinematic(true);
}

}  // namespace

GameObject& buildRivalRider(Engine& e) {
  const BikeStyle s = rivalStyle();
  BikeRig rig = bikeSkeleton(e, kRivalRider, s);
  auto& view = rig.root->addComponent<enemyView>();
  buildFrame(e, rig, s);
  const RiderRig r = rider(e, rig, s, view);
  marker(e, rig);
  view.mySettings = &rivalLean();
  view.myAnim = r.anim;
  view.myIK = r.ik;
  view.bodyObj = rig.bodyObj;
  view.mainBack = rig.mainBack;
  view.mainFront = rig.mainFront;
  view.meshParent = rig.ground;
  view.steerWheelParent = rig.steerWheel;
  view.steerHandParent = rig.steerHands;
  view.riderObj = r.root;
  view.wheelsObj = {rig.wheelFront, rig.wheelBack};
  view.colorRenderer = paintable(*rig.root);
  view.leftWeaponParent = handWeapon(e, r.view->bitaLeft, "weaponLeft");
  view.rightWeaponParent = handWeapon(e, r.view->bitaRight, "weaponRight");
  view.weaponBuilder = rivalWeapon;
  healthBar(e, rig, view);
  effects(e, rig, s, view);
  looseFront(e, rig, s);
  contacts(*rig.root);
  return *rig.root;
}

}  // namespace content
