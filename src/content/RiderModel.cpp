/*
 * Builds a seated rider as a tree of bone objects with primitive shapes hung on them, then
 * attaches what moves it. The Animator turns the spine, head and arms through clips that find
 * bones by path, so bone names and clip paths have to agree. The BipedIK pulls body, head and
 * limbs towards targets; buildRider sets its bones and weights, and bindRiderTargets must follow
 * to give it the targets. Parts the game switches later, such as the weapon holders and the coin
 * burst, are handed over through the characterView.
 */
#include "content/RiderModel.h"

#include <cmath>
#include <memory>

#include "content/Shapes.h"
#include "engine/anim/Animator.h"
#include "engine/anim/BipedIK.h"
#include "engine/fx/ParticleSystem.h"
#include "game/hero/animationEvent.h"
#include "game/hero/characterView.h"

namespace content {

using namespace eng;

namespace {

// Rest pose, in the rider's own space: hips on the seat at the origin, facing +Z.
const Vec3 kPelvis(0.f, 0.1f, 0.f);
const Vec3 kSpine(0.f, 0.06f, 0.f);
const Vec3 kChest(0.f, 0.4f, 0.f);
const Vec3 kHead(0.f, 0.27f, 0.f);
// From here on the offsets describe the right side; arm and leg flip x for the left.
const Vec3 kShoulder(0.21f, -0.02f, 0.f);
const Vec3 kElbow(0.f, -0.14f, 0.22f);
const Vec3 kHand(0.f, -0.02f, 0.26f);
const Vec3 kHip(0.13f, -0.04f, 0.02f);
const Vec3 kKnee(0.04f, 0.04f, 0.4f);
const Vec3 kFoot(0.f, -0.42f, 0.02f);

constexpr float kKickLength = 0.6f;
// Shared by the keys and the event of a kick, so the call lands on the frame where the arm
// strikes.
constexpr float kKickImpact = 0.3f;

// The turn that stands a Y-aligned primitive along `d`.
Quat alongY(Vec3 d) {
  // The cross product gives the axis and the sine, the dot product the cosine. For +Z that is axis
  // +X, sine 1 and cosine 0: a 90 degree turn. A zero vector has no direction and must not be
  // passed.
  d = glm::normalize(d);
  Vec3 ax = glm::cross(axis::up, d);
  float s = glm::length(ax);
  float c = glm::dot(axis::up, d);
  // Straight up or down leaves no usable axis to divide by s, so these cases are settled here: no
  // turn, or a half turn about the right axis.
  if (s < 1e-5f) return c > 0.f ? identityQuat() : angleAxis(180.f, axis::right);
  return angleAxis(glm::degrees(std::atan2(s, c)), ax / s);
}

GameObject& bone(Engine& e, GameObject& parent, const std::string& name, const Vec3& offset) {
  GameObject& b = e.createObject(name, &parent);
  b.transform().setLocalPosition(offset);
  return b;
}

// A capsule from the bone to its child's offset, so the limb turns with the bone.
void limb(Engine& e, GameObject& b, const Vec3& toChild, float thickness, const Color& c) {
  float len = glm::length(toChild);
  // Sits at the midpoint between the joints, with a quarter of the thickness added to the Y scale
  // so that limbs overlap at the joint.
  GameObject& m = part(e, &b, b.name() + "Mesh", Primitive::Capsule, c, toChild * 0.5f,
                       {thickness, len * 0.5f + thickness * 0.25f, thickness});
  // The mesh is turned, not the bone. Bones keep a zero rest rotation, which is why a clip key of
  // zero means the rest pose.
  m.transform().setLocalRotation(alongY(toChild));
}

// Serves legs too, where the three are thigh, shin and foot. It only points at the bones; the
// scene tree holds them.
struct Arm {
  GameObject *upper, *middle, *end;
};

Arm arm(Engine& e, GameObject& chest, float side, const RiderLook& look) {
  const char* s = side > 0.f ? "R" : "L";
  // Flips x alone, so one set of offsets gives both arms.
  Vec3 mirror(side, 1.f, 1.f);
  GameObject& upper = bone(e, chest, std::string("upperArm") + s, kShoulder * mirror);
  GameObject& middle = bone(e, upper, std::string("forearm") + s, kElbow * mirror);
  GameObject& end = bone(e, middle, std::string("hand") + s, kHand * mirror);
  part(e, &upper, std::string("shoulderPad") + s, Primitive::Sphere, look.accent, Vec3(0.f), Vec3(0.15f));
  limb(e, upper, kElbow * mirror, 0.12f, look.suit);
  limb(e, middle, kHand * mirror, 0.11f, look.suit);
  // The added alpha of 0.7 makes up for the 0.3 factor, so the dark glove stays opaque.
  part(e, &end, std::string("glove") + s, Primitive::Sphere, look.accent * 0.3f + Color(0, 0, 0, 0.7f), Vec3(0.f),
       Vec3(0.13f));
  return {&upper, &middle, &end};
}

Arm leg(Engine& e, GameObject& pelvis, float side, const RiderLook& look) {
  const char* s = side > 0.f ? "R" : "L";
  Vec3 mirror(side, 1.f, 1.f);
  GameObject& upper = bone(e, pelvis, std::string("thigh") + s, kHip * mirror);
  GameObject& middle = bone(e, upper, std::string("shin") + s, kKnee * mirror);
  GameObject& end = bone(e, middle, std::string("foot") + s, kFoot * mirror);
  limb(e, upper, kKnee * mirror, 0.16f, look.suit);
  limb(e, middle, kFoot * mirror, 0.14f, look.suit);
  part(e, &end, std::string("boot") + s, Primitive::Box, Color(0.12f, 0.12f, 0.14f, 1.f), {0.f, -0.02f, 0.05f},
       {0.13f, 0.1f, 0.24f});
  return {&upper, &middle, &end};
}

// The weapon holders: in each hand for a kick (hidden and shrunk until then),
// and one across the back for the lobby.
void holders(Engine& e, RiderRig& rig, GameObject& chest, const Arm& left, const Arm& right) {
  // Needs rig.view already set, as the holders are reported through it.
  characterView& v = *rig.view;
  for (bool isLeft : {true, false}) {
    GameObject& hand = *(isLeft ? left.end : right.end);
    GameObject& holder = e.createObject(isLeft ? "bitaLeft" : "bitaRight", &hand);
    holder.transform().setLocalEulerAngles({30.f, 0.f, 0.f});
    // Zero scale and the inactive flag both hide the holder, so showing it means undoing both.
    holder.transform().setLocalScale(Vec3(0.f));
    GameObject& box = e.createObject(isLeft ? "bitaLeftContainer" : "bitaRightContainer", &holder);
    holder.setActive(false);
    (isLeft ? v.bitaLeft : v.bitaRight) = &holder;
    (isLeft ? v.bitaLeftContainer : v.bitaRightContainer) = &box;
  }
  GameObject& back = e.createObject("bitaBackContainer", &chest);
  back.transform().setLocalPosition({0.13f, -0.2f, -0.19f});
  back.transform().setLocalEulerAngles({-8.f, 0.f, 38.f});
  v.bitaBackContainer = &back;
}

void moneyBurst(Engine& e, RiderRig& rig, GameObject& chest) {
  GameObject& fx = e.createObject("moneyEffect", &chest);
  fx.transform().setLocalEulerAngles({-90.f, 0.f, 0.f});
  auto& coins = fx.addComponent<ParticleSystem>();
  coins.looping = false;
  coins.rateOverTime = 0.f;
  // One burst of 14 coins at time 0. With no steady rate and no looping, nothing follows it.
  coins.bursts = {{0.f, 14}};
  coins.startColor = palette::gold;
  coins.startSize = 0.16f;
  coins.endSizeFactor = 0.6f;
  coins.startSpeed = 3.f;
  coins.startLifetime = 0.9f;
  coins.coneAngle = 40.f;
  coins.gravity = {0.f, -6.f, 0.f};
  // Stays off until something activates it through the view.
  fx.setActive(false);
  rig.view->moneyEffect = &fx;
}

std::shared_ptr<AnimationClip> poseClip(const std::string& name, float length, bool loop) {
  auto clip = std::make_shared<AnimationClip>();
  clip->name = name;
  clip->length = length;
  clip->loop = loop;
  return clip;
}

void keyTurn(AnimationClip& clip, const std::string& path, float t, const Vec3& euler) {
  // Keys the rotation and passes null for the other two channels, so a clip never disturbs the
  // bones' offsets.
  clip.key(path, t, nullptr, &euler, nullptr);
}

// Paths start below the object that holds the Animator and must match the names given to bone;
// renaming a bone means changing these as well.
const char* kSpinePath = "pelvis/spine";
const char* kHeadPath = "pelvis/spine/chest/head";

// Sitting up and looking around while the bike stands.
std::shared_ptr<AnimationClip> standClip(float lean) {
  auto c = poseClip("stand", 2.4f, true);
  // Standing keeps 30% of the riding lean: a lean of 40 sways between 12 and 14.5. The first and
  // last keys are equal so that the loop does not jump.
  float up = lean * 0.3f;
  keyTurn(*c, kSpinePath, 0.f, {up, 0.f, 0.f});
  keyTurn(*c, kSpinePath, 1.2f, {up + 2.5f, 0.f, 0.f});
  keyTurn(*c, kSpinePath, 2.4f, {up, 0.f, 0.f});
  keyTurn(*c, kHeadPath, 0.f, {0.f, -8.f, 0.f});
  keyTurn(*c, kHeadPath, 1.2f, {-4.f, 8.f, 0.f});
  keyTurn(*c, kHeadPath, 2.4f, {0.f, -8.f, 0.f});
  return c;
}

// Tucked in over the tank with a small bob from the road.
std::shared_ptr<AnimationClip> rideClip(float lean) {
  auto c = poseClip("ride", 0.5f, true);
  keyTurn(*c, kSpinePath, 0.f, {lean, 0.f, 0.f});
  keyTurn(*c, kSpinePath, 0.25f, {lean + 2.f, 0.f, 1.f});
  keyTurn(*c, kSpinePath, 0.5f, {lean, 0.f, 0.f});
  // Turns the head back by 60% of the lean to keep the eyes on the road: with 40 on the spine and
  // -24 on the head, the face tips only 16 forward.
  keyTurn(*c, kHeadPath, 0.f, {-lean * 0.6f, 0.f, 0.f});
  return c;
}

// A swing of the arm on `side` (+1 right, -1 left): wind up, strike, return.
// The impact calls the rig's relay at kKickImpact.
std::shared_ptr<AnimationClip> kickClip(const std::string& name, float side, float lean) {
  auto c = poseClip(name, kKickLength, false);
  // Must give the same name that arm builds from the same sign of side.
  std::string armPath = std::string("pelvis/spine/chest/upperArm") + (side > 0.f ? "R" : "L");
  keyTurn(*c, kSpinePath, 0.f, {lean, 0.f, 0.f});
  // The torso winds up 14 degrees one way and swings through to 26 the other; multiplying by side
  // mirrors this for the left arm. The lean is repeated in every key, as leaving it out would sit
  // the rider up in mid-kick.
  keyTurn(*c, kSpinePath, 0.15f, {lean, -14.f * side, 0.f});
  keyTurn(*c, kSpinePath, kKickImpact, {lean, 26.f * side, 0.f});
  keyTurn(*c, kSpinePath, kKickLength, {lean, 0.f, 0.f});
  keyTurn(*c, armPath, 0.f, Vec3(0.f));
  keyTurn(*c, armPath, 0.15f, {-85.f, 0.f, 65.f * side});
  keyTurn(*c, armPath, kKickImpact, {-25.f, 0.f, 25.f * side});
  keyTurn(*c, armPath, kKickLength, Vec3(0.f));
  // The name is the link to the handler bound in animate; changing one without the other loses the
  // impact.
  c->events.push_back({kKickImpact, "InvokeEvent1"});
  return c;
}

void animate(RiderRig& rig, GameObject& rigObj, float lean) {
  auto& anim = rigObj.addComponent<Animator>();
  anim.addState("stand", standClip(lean));
  anim.addState("ride", rideClip(lean));
  anim.addState("kickRight", kickClip("kickRight", 1.f, lean));
  anim.addState("kickLeft", kickClip("kickLeft", -1.f, lean));
  // animInt switches between standing and riding, animIntUp picks a kick. Both kicks go back to
  // ride once animIntUp is 0, so a standing rider passes through ride before animInt 0 takes it to
  // stand.
  anim.addTransition("stand", "ride", "animInt", 1);
  anim.addTransition("ride", "stand", "animInt", 0);
  anim.addTransition("", "kickRight", "animIntUp", 1);
  anim.addTransition("", "kickLeft", "animIntUp", 2);
  anim.addTransition("kickRight", "ride", "animIntUp", 0);
  anim.addTransition("kickLeft", "ride", "animIntUp", 0);
  auto& relay = rigObj.addComponent<animationEvent>();
  // The handler holds a Ref and tests it on each call, so it does not rely on the relay outliving
  // the Animator.
  Ref<animationEvent> target(relay);
  anim.bindEvent("InvokeEvent1", [target] {
    if (target) target->InvokeEvent1();
  });
  rig.anim = &anim;
  rig.view->myAnim = &anim;
}

void wireSolver(RiderRig& rig, GameObject& rigObj, GameObject& pelvis, GameObject& spine, const Arm& armL,
                const Arm& armR, const Arm& legL, const Arm& legR) {
  auto& ik = rigObj.addComponent<BipedIK>();
  auto limbOf = [](IKLimb& l, const Arm& a) {
    l.upper = Ref<GameObject>(a.upper);
    l.middle = Ref<GameObject>(a.middle);
    l.end = Ref<GameObject>(a.end);
    // Full weight is set here although no target exists yet; bindRiderTargets fills that in.
    l.effector.positionWeight = 1.f;
  };
  limbOf(ik.leftArm, armL);
  limbOf(ik.rightArm, armR);
  limbOf(ik.leftLeg, legL);
  limbOf(ik.rightLeg, legR);
  ik.bodyBone = Ref<GameObject>(pelvis);
  ik.spineBone = Ref<GameObject>(spine);
  ik.headBone = Ref<GameObject>(rig.headBone);
  ik.body.positionWeight = 1.f;
  // A partial pull, which leaves room for the head turns in the clips. rig.headBone has to be set
  // before this point.
  ik.head.positionWeight = 0.35f;
  rig.ik = &ik;
}

}  // namespace

RiderRig buildRider(Engine& e, GameObject& parent, const RiderLook& look, float lean) {
  RiderRig rig;
  rig.root = &e.createObject("rider", &parent);
  // Added first because holders, moneyBurst and animate all write through rig.view.
  rig.view = &rig.root->addComponent<characterView>();
  GameObject& rigObj = e.createObject("rig", rig.root);

  GameObject& pelvis = bone(e, rigObj, "pelvis", kPelvis);
  part(e, &pelvis, "hips", Primitive::Box, look.suit * 0.8f + Color(0, 0, 0, 0.2f), Vec3(0.f), {0.34f, 0.16f, 0.26f});
  GameObject& spine = bone(e, pelvis, "spine", kSpine);
  part(e, &spine, "torso", Primitive::Capsule, look.suit, kChest * 0.5f, {0.4f, 0.24f, 0.28f});
  part(e, &spine, "stripe", Primitive::Box, look.accent, {0.f, kChest.y * 0.55f, 0.135f}, {0.12f, 0.3f, 0.03f});
  GameObject& chest = bone(e, spine, "chest", kChest);
  rig.headBone = &bone(e, chest, "head", kHead);
  part(e, rig.headBone, "neck", Primitive::Cylinder, look.skin, {0.f, -0.1f, 0.f}, {0.12f, 0.1f, 0.12f});
  part(e, rig.headBone, "face", Primitive::Sphere, look.skin, {0.f, 0.04f, 0.f}, Vec3(0.26f));
  buildHelmet(e, *rig.headBone, -1);

  Arm armL = arm(e, chest, -1.f, look), armR = arm(e, chest, 1.f, look);
  Arm legL = leg(e, pelvis, -1.f, look), legR = leg(e, pelvis, 1.f, look);
  holders(e, rig, chest, armL, armR);
  moneyBurst(e, rig, chest);

  // Hangs under the root, not the rig, and starts exactly at the pelvis's rest position, so the
  // body pull does not shift the hips until the target is moved.
  GameObject& bodyTarget = e.createObject("bodyIK", rig.root);
  bodyTarget.transform().setLocalPosition(kPelvis);
  rig.view->bodyIK = &bodyTarget;

  animate(rig, rigObj, lean);
  wireSolver(rig, rigObj, pelvis, spine, armL, armR, legL, legR);
  auto& helmet = rig.root->addComponent<RiderHelmet>();
  helmet.head = rig.headBone;
  helmet.helmet = rig.headBone->find("helmet");
  // Matches the level -1 helmet built above, so the record agrees with what the head wears.
  helmet.shownLevel = -1;
  return rig;
}

void bindRiderTargets(const RiderRig& rig, const RiderTargets& t) {
  // Takes a rig filled by buildRider; ik and view are used without a check.
  BipedIK& ik = *rig.ik;
  ik.leftArm.effector.target = Ref<GameObject>(t.gripL);
  ik.rightArm.effector.target = Ref<GameObject>(t.gripR);
  ik.leftLeg.effector.target = Ref<GameObject>(t.footL);
  ik.rightLeg.effector.target = Ref<GameObject>(t.footR);
  ik.head.target = Ref<GameObject>(t.head);
  // The body follows the rider's own bodyIK object, while the other five targets come from the
  // caller.
  ik.body.target = Ref<GameObject>(rig.view->bodyIK);
}

}  // namespace content
