// The five bike silhouettes: scooter, street bike, chopper, sport bike and
// superbike. Each differs in colour, wheel size, wheelbase, riding position
// and outline, so a new bike reads as new at a glance.
#include <array>
#include <cmath>

#include "content/HeroBikeParts.h"
#include "content/Shapes.h"

namespace content {

using namespace eng;

namespace {

const Color kChrome(0.84f, 0.86f, 0.9f, 1.f);
const Color kDark(0.2f, 0.2f, 0.23f, 1.f);
const Color kSteelBlock(0.5f, 0.52f, 0.56f, 1.f);
const Color kLamp(1.f, 0.95f, 0.72f, 1.f);
const Color kTailLamp(1.f, 0.2f, 0.15f, 1.f);
const Color kScreen(0.6f, 0.86f, 1.f, 0.65f);

// Scales the colour and keeps alpha. A factor above 1 brightens and nothing clamps it: kSteelBlock
// at 1.2 goes from 0.5 to 0.6 in red.
Color shade(const Color& c, float k) { return Color(Vec3(c) * k, c.a); }

// Positions in a style are ground coordinates: X to the rider's right, Y up from the road, Z
// forward. A field not set here, such as gripBack, keeps the BikeStyle default.
BikeStyle scooter() {
  BikeStyle s;
  s.shape = BikeShape::Scooter;
  s.body = {0.36f, 0.82f, 0.72f, 1.f};
  s.accent = {0.98f, 0.95f, 0.85f, 1.f};
  s.seatColor = {0.42f, 0.27f, 0.18f, 1.f};
  s.rearR = s.frontR = 0.3f;
  s.rearW = 0.22f;
  s.frontW = 0.2f;
  s.rearZ = -0.55f;
  s.frontZ = 0.62f;
  s.head = {0.f, 1.05f, 0.5f};
  s.barRise = 0.12f;
  s.barHalf = 0.3f;
  s.seat = {0.f, 0.84f, -0.28f};
  s.peg = {0.15f, 0.37f, 0.12f};
  s.exhaust = {0.2f, 0.3f, -0.78f};
  s.lean = 4.f;
  s.rider.suit = {0.96f, 0.56f, 0.24f, 1.f};
  s.rider.accent = {1.f, 1.f, 1.f, 1.f};
  return s;
}

// Sets colours only, so its whole geometry is the BikeStyle defaults. Changing a default reshapes
// this bike, and also each other style that leaves that field out.
BikeStyle street() {
  BikeStyle s;
  s.shape = BikeShape::Street;
  s.body = {0.93f, 0.25f, 0.3f, 1.f};
  s.accent = {0.97f, 0.97f, 0.97f, 1.f};
  s.rider.suit = {0.18f, 0.22f, 0.34f, 1.f};
  s.rider.accent = {0.93f, 0.25f, 0.3f, 1.f};
  return s;
}

BikeStyle chopper() {
  BikeStyle s;
  s.shape = BikeShape::Chopper;
  s.body = {0.48f, 0.22f, 0.66f, 1.f};
  s.accent = kChrome;
  s.rearR = 0.44f;
  s.rearW = 0.38f;
  s.frontR = 0.42f;
  s.frontW = 0.17f;
  s.rearZ = -0.9f;
  // With rearZ at -0.9 this gives a wheelbase of 2.35, about twice the scooter's 1.17.
  s.frontZ = 1.45f;
  s.head = {0.f, 1.15f, 0.64f};
  // High enough to make handlebar() build risers instead of one straight bar.
  s.barRise = 0.42f;
  s.barHalf = 0.42f;
  s.gripBack = 0.24f;
  s.seat = {0.f, 0.84f, -0.42f};
  s.peg = {0.28f, 0.46f, 0.55f};
  s.exhaust = {0.3f, 0.45f, -1.15f};
  // The second pipe does not come from this flag: chopperFrame calls pipe() twice itself, and so
  // does superFrame.
  s.twinExhaust = true;
  s.lean = -4.f;
  s.rider.suit = {0.16f, 0.13f, 0.13f, 1.f};
  s.rider.accent = {0.88f, 0.62f, 0.2f, 1.f};
  return s;
}

BikeStyle sport() {
  BikeStyle s;
  s.shape = BikeShape::Sport;
  s.body = {0.16f, 0.46f, 0.96f, 1.f};
  s.accent = {0.97f, 0.97f, 0.97f, 1.f};
  s.rearR = s.frontR = 0.41f;
  s.rearW = 0.3f;
  s.frontW = 0.26f;
  s.frontZ = 0.84f;
  s.head = {0.f, 1.02f, 0.6f};
  s.barRise = 0.02f;
  s.barHalf = 0.3f;
  s.seat = {0.f, 1.04f, -0.3f};
  s.peg = {0.22f, 0.5f, -0.24f};
  s.exhaust = {0.14f, 0.96f, -0.92f};
  s.lean = 32.f;
  s.rider.suit = {0.96f, 0.96f, 0.98f, 1.f};
  s.rider.accent = {0.16f, 0.46f, 0.96f, 1.f};
  return s;
}

BikeStyle superbike() {
  BikeStyle s;
  s.shape = BikeShape::Super;
  s.body = {0.13f, 0.13f, 0.15f, 1.f};
  s.accent = {1.f, 0.78f, 0.18f, 1.f};
  s.rearR = 0.45f;
  s.rearW = 0.42f;
  s.frontR = 0.44f;
  s.frontW = 0.3f;
  s.rearZ = -0.84f;
  s.frontZ = 0.96f;
  s.head = {0.f, 1.1f, 0.68f};
  s.barRise = 0.02f;
  s.barHalf = 0.32f;
  s.seat = {0.f, 1.1f, -0.36f};
  s.peg = {0.24f, 0.54f, -0.28f};
  // The right-hand tip; superFrame mirrors it across X for the left pipe.
  s.exhaust = {0.2f, 0.62f, -1.08f};
  s.twinExhaust = true;
  s.lean = 36.f;
  s.rider.suit = {0.1f, 0.1f, 0.12f, 1.f};
  s.rider.accent = {1.f, 0.78f, 0.18f, 1.f};
  return s;
}

// The turn that stands a Y-aligned primitive along `d`.
Quat alongY(Vec3 d) {
  // The sine and cosine below hold only for a unit vector, so `d` must not have zero length.
  d = glm::normalize(d);
  // The cross product gives the turn's axis, and its length is the sine of the angle. For d = (0,
  // 0, 1) the axis is (1, 0, 0), the sine 1 and the cosine 0, so the result is 90 degrees about X,
  // which takes up to forward.
  Vec3 ax = glm::cross(axis::up, d);
  float sn = glm::length(ax);
  float c = glm::dot(axis::up, d);
  // When `d` is nearly vertical the axis shrinks to nothing and dividing by its length would
  // break. Straight up needs no turn; straight down takes a half turn about the right axis.
  if (sn < 1e-5f) return c > 0.f ? identityQuat() : angleAxis(180.f, axis::right);
  return angleAxis(glm::degrees(std::atan2(sn, c)), ax / sn);
}

// A rod from a to b (ground coordinates).
GameObject& strut(Engine& e, const BikeRig& rig, GameObject& parent, const std::string& name, Vec3 a, Vec3 b,
                  float thick, const Color& c) {
  // Centred between the ends and scaled in Y to their distance, which relies on the cylinder being
  // one unit tall. The two ends must differ, or alongY has no direction to work with.
  GameObject& o = gpart(e, rig, parent, name, Primitive::Cylinder, c, (a + b) * 0.5f,
                        {thick, glm::length(b - a), thick});
  // Replaces the upright rotation gpart gave. The ground's rotation comes first because a and b
  // are ground coordinates, while setRotation takes a world rotation.
  o.transform().setRotation(rig.ground->transform().rotation() * alongY(b - a));
  return o;
}

GameObject& lamp(Engine& e, const BikeRig& rig, GameObject& parent, const std::string& name, const Color& c, Vec3 pos,
                 Vec3 scale) {
  GameObject& o = gpart(e, rig, parent, name, Primitive::Sphere, c, pos, scale);
  // gpart makes a new material for each part, so this glow stays on the one lamp.
  o.getComponent<MeshRenderer>()->material->emission = 0.7f;
  return o;
}

// Builds the tube, a thicker can over its last stretch, and a tip node for the effects. `from` and
// `tip` must differ.
void pipe(Engine& e, BikeRig& rig, Vec3 from, Vec3 tip, const char* name) {
  strut(e, rig, *rig.bodyObj, name, from, tip, 0.1f, kChrome);
  Vec3 dir = glm::normalize(tip - from);
  // The can always covers the last 0.28, so a shorter pipe would have it stick out past the start.
  // The scooter's pipe is about 0.36 long and just fits it.
  strut(e, rig, *rig.bodyObj, std::string(name) + "Can", tip - dir * 0.28f, tip, 0.16f, shade(kChrome, 0.85f));
  GameObject& end = gnode(e, rig, *rig.bodyObj, std::string(name) + "Tip", tip);
  // The tip looks along the pipe, so whatever is parented to it blows out the way the pipe points.
  end.transform().setRotation(rig.ground->transform().rotation() * lookRotation(dir));
  // Order matters: buildEffects uses the first tip in this list, so a frame's first pipe() call
  // picks the pipe that gets the flames.
  rig.exhaustTips.push_back(&end);
}

void fork(Engine& e, BikeRig& rig, const BikeStyle& s, const Color& c, float thick) {
  // The axle sits one wheel radius above the road, so the wheel just touches it.
  Vec3 axle(0.f, s.frontR, s.frontZ);
  for (float side : {-1.f, 1.f}) {
    // Each leg stands half the tyre's width plus 0.05 from the middle. For the chopper that is
    // 0.085 + 0.05 = 0.135, which leaves 0.015 between the tyre and a leg 0.07 thick.
    Vec3 off(side * (s.frontW * 0.5f + 0.05f), 0.f, 0.f);
    strut(e, rig, *rig.mainFront, side < 0 ? "forkL" : "forkR", s.head + off, axle + off, thick, c);
  }
}

// Builds the visible bar and grips under steerWheel and the points for the hands under steerHands,
// so both nodes must exist before the call.
void handlebar(Engine& e, BikeRig& rig, const BikeStyle& s) {
  Vec3 bar = s.head + Vec3(0.f, s.barRise, 0.f);
  // For the chopper, the head at (0, 1.15, 0.64) with rise 0.42 and gripBack 0.24 puts this grip
  // at (0.42, 1.57, 0.4).
  Vec3 gripR(s.barHalf, bar.y, bar.z - s.gripBack);
  Vec3 gripL(-s.barHalf, bar.y, bar.z - s.gripBack);
  // The chopper's rise of 0.42 takes the riser branch; the sport bike's 0.02 gets one straight bar
  // from grip to grip.
  if (s.barRise > 0.25f) {
    // Tall bars on risers, sweeping back to the rider.
    for (float side : {-1.f, 1.f}) {
      Vec3 top(side * 0.2f, bar.y, bar.z);
      strut(e, rig, *rig.steerWheel, "riser", s.head + Vec3(side * 0.08f, 0.f, 0.f), top, 0.05f, kChrome);
      strut(e, rig, *rig.steerWheel, "bar", top, side < 0 ? gripL : gripR, 0.05f, kChrome);
    }
  } else {
    strut(e, rig, *rig.steerWheel, "bar", gripL, gripR, 0.06f, kDark);
  }
  for (Vec3 g : {gripL, gripR}) gpart(e, rig, *rig.steerWheel, "grip", Primitive::Sphere, kDark, g, Vec3(0.09f));
  rig.gripL = &gnode(e, rig, *rig.steerHands, "gripL", gripL);
  rig.rightHandPivot = &gnode(e, rig, *rig.steerHands, "rightHandPivot", gripR);
  // A child of the pivot, so turning the pivot swings this point with it. Its position is still
  // given in full, because gnode reads ground coordinates whatever the parent.
  rig.gripR = &gnode(e, rig, *rig.rightHandPivot, "gripR", gripR + Vec3(0.f, 0.04f, -0.03f));
}

void seatAndPegs(Engine& e, BikeRig& rig, const BikeStyle& s, Vec3 seatSize) {
  // The cushion's centre is 0.05 below s.seat, so one 0.1 thick has its top exactly at the seat
  // height. A thicker one rises above it: the street bike's 0.12 by 0.01.
  gpart(e, rig, *rig.bodyObj, "seat", Primitive::Box, s.seatColor, s.seat + Vec3(0.f, -0.05f, -0.02f), seatSize);
  // The quarter turn about Z lays the peg across the bike, which makes its Y scale of 0.14 the
  // length sideways.
  for (float side : {-1.f, 1.f})
    gpart(e, rig, *rig.bodyObj, "peg", Primitive::Cylinder, kDark, {side * (s.peg.x - 0.04f), s.peg.y, s.peg.z},
          {0.05f, 0.14f, 0.05f}, {0.f, 0.f, 90.f});
  // Raised 0.04 from the peg's centre, which clears the peg's own radius of 0.025.
  rig.pegL = &gnode(e, rig, *rig.bodyObj, "pegL", {-s.peg.x, s.peg.y + 0.04f, s.peg.z});
}

void scooterFrame(Engine& e, BikeRig& rig, const BikeStyle& s) {
  GameObject& b = *rig.bodyObj;
  gpart(e, rig, b, "cowl", Primitive::Sphere, s.body, {0.f, 0.56f, -0.3f}, {0.54f, 0.44f, 0.9f});
  for (float side : {-1.f, 1.f})
    gpart(e, rig, b, "cowlStripe", Primitive::Box, s.accent, {side * 0.26f, 0.58f, -0.3f}, {0.02f, 0.07f, 0.5f});
  gpart(e, rig, b, "floor", Primitive::Box, shade(s.accent, 0.45f), {0.f, 0.33f, 0.12f}, {0.36f, 0.07f, 0.55f});
  gpart(e, rig, b, "shield", Primitive::Box, s.body, {0.f, 0.7f, 0.46f}, {0.46f, 0.7f, 0.12f}, {-14.f, 0.f, 0.f});
  gpart(e, rig, *rig.mainFront, "fender", Primitive::Sphere, s.body, {0.f, 0.44f, s.frontZ}, {0.24f, 0.16f, 0.42f});
  // One central column stands in for the two legs of fork(), which this frame does not call.
  strut(e, rig, *rig.mainFront, "column", {0.f, 0.42f, s.frontZ - 0.04f}, s.head, 0.1f, s.body);
  seatAndPegs(e, rig, s, {0.34f, 0.1f, 0.62f});
  lamp(e, rig, *rig.steerWheel, "headlight", kLamp, s.head + Vec3(0.f, s.barRise + 0.02f, 0.09f), {0.16f, 0.16f, 0.1f});
  for (float side : {-1.f, 1.f}) {
    // The stems start 0.06 inside the grips, at X 0.24 for this bike, and hang from steerWheel so
    // the mirrors turn with the bar.
    Vec3 base(side * (s.barHalf - 0.06f), s.head.y + s.barRise, s.head.z);
    strut(e, rig, *rig.steerWheel, "mirrorStem", base, base + Vec3(side * 0.05f, 0.2f, -0.02f), 0.025f, kChrome);
    gpart(e, rig, *rig.steerWheel, "mirror", Primitive::Sphere, kChrome, base + Vec3(side * 0.06f, 0.23f, -0.02f),
          {0.09f, 0.07f, 0.03f});
  }
  lamp(e, rig, b, "tailLight", kTailLamp, {0.f, 0.62f, -0.74f}, {0.14f, 0.07f, 0.05f});
  pipe(e, rig, {0.16f, 0.32f, -0.42f}, s.exhaust, "exhaust");
}

void streetFrame(Engine& e, BikeRig& rig, const BikeStyle& s) {
  GameObject& b = *rig.bodyObj;
  gpart(e, rig, b, "tank", Primitive::Box, s.body, {0.f, 0.92f, 0.18f}, {0.46f, 0.34f, 0.62f}, {6.f, 0.f, 0.f});
  gpart(e, rig, b, "tankStripe", Primitive::Box, s.accent, {0.f, 1.09f, 0.18f}, {0.1f, 0.02f, 0.6f}, {6.f, 0.f, 0.f});
  gpart(e, rig, b, "tail", Primitive::Box, s.body, {0.f, 0.94f, -0.8f}, {0.3f, 0.16f, 0.38f}, {14.f, 0.f, 0.f});
  gpart(e, rig, b, "engine", Primitive::Box, kSteelBlock, {0.f, 0.56f, 0.05f}, {0.36f, 0.32f, 0.46f});
  // The fins sit at heights 0.48, 0.56 and 0.64, inside the engine's span of 0.4 to 0.72. At 0.44
  // wide against its 0.36, they show 0.04 on each side.
  for (int i = 0; i < 3; ++i)
    gpart(e, rig, b, "fin", Primitive::Box, shade(kSteelBlock, 1.2f),
          {0.f, 0.48f + 0.08f * static_cast<float>(i), 0.05f}, {0.44f, 0.025f, 0.4f});
  strut(e, rig, b, "rail", s.head + Vec3(0.f, -0.1f, 0.f), {0.f, 0.78f, -0.62f}, 0.07f, kDark);
  // The wheel's top is at twice its radius. With its centre 0.04 above that and a thickness of
  // 0.04, the fender clears the tyre by 0.02.
  gpart(e, rig, *rig.mainFront, "fender", Primitive::Box, s.body, {0.f, s.frontR * 2.f + 0.04f, s.frontZ},
        {0.2f, 0.04f, 0.46f});
  fork(e, rig, s, kChrome, 0.06f);
  seatAndPegs(e, rig, s, {0.38f, 0.12f, 0.6f});
  lamp(e, rig, *rig.steerWheel, "headlight", kLamp, s.head + Vec3(0.f, -0.02f, 0.2f), {0.2f, 0.2f, 0.1f});
  lamp(e, rig, b, "tailLight", kTailLamp, {0.f, 0.96f, -1.f}, {0.12f, 0.07f, 0.05f});
  pipe(e, rig, {0.2f, 0.42f, -0.05f}, s.exhaust, "exhaust");
}

void chopperFrame(Engine& e, BikeRig& rig, const BikeStyle& s) {
  GameObject& b = *rig.bodyObj;
  gpart(e, rig, b, "tank", Primitive::Sphere, s.body, {0.f, 1.04f, 0.34f}, {0.34f, 0.28f, 0.62f}, {6.f, 0.f, 0.f});
  gpart(e, rig, b, "tankFlame", Primitive::Sphere, s.accent, {0.f, 1.1f, 0.36f}, {0.36f, 0.12f, 0.4f});
  strut(e, rig, b, "downTube", s.head, {0.f, 0.4f, 0.25f}, 0.06f, kChrome);
  strut(e, rig, b, "backbone", s.head, {0.f, 0.8f, -0.5f}, 0.07f, kDark);
  // The tilt also sets the position: -28 puts a cylinder at Z -0.052 leaning back, and 28 puts one
  // at 0.172 leaning forward. Together they open upwards into a V.
  for (float tilt : {-28.f, 28.f})
    gpart(e, rig, b, "cylinder", Primitive::Cylinder, kChrome, {0.f, 0.64f, 0.06f + tilt * 0.004f}, {0.2f, 0.36f, 0.2f},
          {tilt, 0.f, 0.f});
  gpart(e, rig, b, "crankcase", Primitive::Box, kDark, {0.f, 0.42f, 0.05f}, {0.3f, 0.2f, 0.42f});
  // Set from the wheel radius so it stays over the tyre: with rearR 0.44 its centre is at 0.82,
  // just under the wheel's top at 0.88.
  gpart(e, rig, b, "rearFender", Primitive::Sphere, s.body, {0.f, s.rearR * 2.f - 0.06f, s.rearZ},
        {0.44f, 0.22f, 0.9f});
  strut(e, rig, b, "sissyBar", {0.f, 0.86f, -0.72f}, {0.f, 1.46f, -0.84f}, 0.05f, kChrome);
  gpart(e, rig, b, "backrest", Primitive::Box, s.seatColor, {0.f, 1.34f, -0.8f}, {0.26f, 0.2f, 0.06f});
  fork(e, rig, s, kChrome, 0.07f);
  seatAndPegs(e, rig, s, {0.42f, 0.1f, 0.5f});
  lamp(e, rig, *rig.steerWheel, "headlight", kLamp, s.head + Vec3(0.f, -0.04f, 0.18f), {0.26f, 0.26f, 0.14f});
  lamp(e, rig, b, "tailLight", kTailLamp, {0.f, s.rearR * 2.f + 0.05f, s.rearZ - 0.4f}, {0.1f, 0.06f, 0.05f});
  // The lower pipe goes first, so its tip is the one the effects use.
  pipe(e, rig, {0.22f, 0.5f, 0.1f}, s.exhaust, "exhaust");
  pipe(e, rig, {0.22f, 0.64f, 0.05f}, s.exhaust + Vec3(0.f, 0.16f, 0.05f), "exhaustUpper");
}

// The shared sport outline: a wedge of fairing, a screen and a raised tail.
void fairedFrame(Engine& e, BikeRig& rig, const BikeStyle& s, float width) {
  GameObject& b = *rig.bodyObj;
  // The nose and tank are 0.04 narrower than the belly, which leaves the belly 0.02 proud on each
  // side. `width` drives these, the belly and the side stripes; the other sizes here are fixed.
  gpart(e, rig, b, "nose", Primitive::Box, s.body, {0.f, 0.93f, 0.62f}, {width - 0.04f, 0.3f, 0.66f}, {22.f, 0.f, 0.f});
  gpart(e, rig, b, "belly", Primitive::Box, s.body, {0.f, 0.62f, 0.2f}, {width, 0.38f, 0.86f});
  // A stripe is 0.02 thick and centred 0.005 outside the belly's face, so it sinks in by 0.005 and
  // stands out by 0.015. Centred on the far side of the face it would float.
  for (float side : {-1.f, 1.f})
    gpart(e, rig, b, "sideStripe", Primitive::Box, s.accent, {side * (width * 0.5f + 0.005f), 0.68f, 0.2f},
          {0.02f, 0.1f, 0.74f});
  gpart(e, rig, b, "screen", Primitive::Box, kScreen, {0.f, 1.18f, 0.62f}, {0.34f, 0.24f, 0.03f}, {-52.f, 0.f, 0.f});
  gpart(e, rig, b, "tank", Primitive::Box, s.body, {0.f, 1.02f, 0.14f}, {width - 0.04f, 0.26f, 0.5f});
  // The tail, its stripe and the tail light take their height from the seat, so they move together
  // when a style raises it: the tail is at 1.08 on the sport bike and 1.14 on the superbike.
  gpart(e, rig, b, "tail", Primitive::Box, s.body, {0.f, s.seat.y + 0.04f, -0.74f}, {0.3f, 0.18f, 0.52f},
        {14.f, 0.f, 0.f});
  gpart(e, rig, b, "tailStripe", Primitive::Box, s.accent, {0.f, s.seat.y + 0.14f, -0.74f}, {0.08f, 0.02f, 0.5f},
        {14.f, 0.f, 0.f});
  for (float side : {-1.f, 1.f})
    lamp(e, rig, b, "headlight", kLamp, {side * 0.1f, 0.9f, 0.9f}, {0.1f, 0.06f, 0.05f});
  lamp(e, rig, b, "tailLight", kTailLamp, {0.f, s.seat.y + 0.1f, -1.01f}, {0.14f, 0.05f, 0.04f});
  fork(e, rig, s, shade(kChrome, 0.8f), 0.07f);
  gpart(e, rig, *rig.mainFront, "fender", Primitive::Box, s.body, {0.f, s.frontR * 2.f + 0.03f, s.frontZ},
        {0.2f, 0.04f, 0.42f});
  seatAndPegs(e, rig, s, {0.34f, 0.1f, 0.46f});
}

void sportFrame(Engine& e, BikeRig& rig, const BikeStyle& s) {
  fairedFrame(e, rig, s, 0.48f);
  // The pipe climbs from 0.5 to the style's tip height of 0.96, ending up by the tail.
  pipe(e, rig, {0.1f, 0.5f, -0.2f}, s.exhaust, "exhaust");
}

void superFrame(Engine& e, BikeRig& rig, const BikeStyle& s) {
  fairedFrame(e, rig, s, 0.54f);
  GameObject& b = *rig.bodyObj;
  for (float side : {-1.f, 1.f}) {
    // The roll changes sign with the side, so both outer ends droop by 8 degrees.
    gpart(e, rig, b, "winglet", Primitive::Box, s.accent, {side * 0.34f, 0.92f, 0.5f}, {0.16f, 0.025f, 0.22f},
          {0.f, 0.f, -8.f * side});
    gpart(e, rig, b, "intake", Primitive::Box, kDark, {side * 0.12f, 0.78f, 0.89f}, {0.12f, 0.1f, 0.04f});
  }
  gpart(e, rig, b, "spoiler", Primitive::Box, s.accent, {0.f, s.seat.y + 0.26f, -0.98f}, {0.4f, 0.03f, 0.16f})
      .getComponent<MeshRenderer>()
      ->material->emission = 0.25f;
  // The right pipe goes first, so the effects sit on the right-hand tip.
  pipe(e, rig, {0.2f, 0.52f, -0.2f}, s.exhaust, "exhaust");
  pipe(e, rig, {-0.2f, 0.52f, -0.2f}, s.exhaust * Vec3(-1.f, 1.f, 1.f), "exhaustLeft");
}

}  // namespace

BikeStyle bikeStyle(int index) {
  static const std::array<BikeStyle, 5> styles = {scooter(), street(), chopper(), sport(), superbike()};
  const int n = static_cast<int>(styles.size());
  // Negative indices get the first style, which also keeps the remainder below from going
  // negative.
  const int i = index < 0 ? 0 : index;
  // A copy, so the recolouring below never reaches the shared table.
  BikeStyle s = styles[static_cast<size_t>(i % n)];
  // A later round of the same shapes turns the colours so the bike is still new.
  for (int round = i / n; round > 0; --round) {
    // Index 7 is the chopper (7 % 5 = 2) after one round (7 / 5 = 1), so its body goes from (0.48,
    // 0.22, 0.66) to (0.22, 0.66, 0.48). Three rounds bring the channels back, so index 15 looks
    // the same as index 0.
    s.body = Color(s.body.g, s.body.b, s.body.r, s.body.a);
    // The suit's channels turn the opposite way to the body's; both accents and the seat colour
    // stay as they were.
    s.rider.suit = Color(s.rider.suit.b, s.rider.suit.r, s.rider.suit.g, s.rider.suit.a);
  }
  return s;
}

// Written by hand, so it must be kept equal to the length of the array in bikeStyle.
int bikeStyleCount() { return 5; }

// `pos` and `euler` are in the ground's frame whatever the parent, and are turned into world
// values here. Place the parent before calling: moving it afterwards carries the node along.
GameObject& gnode(Engine& e, const BikeRig& rig, GameObject& parent, const std::string& name, Vec3 pos, Vec3 euler) {
  GameObject& o = e.createObject(name, &parent);
  o.transform().setPosition(rig.ground->transform().transformPoint(pos));
  o.transform().setRotation(rig.ground->transform().rotation() * fromEuler(euler));
  return o;
}

GameObject& gpart(Engine& e, const BikeRig& rig, GameObject& parent, const std::string& name, Primitive shape,
                  const Color& color, Vec3 pos, Vec3 scale, Vec3 euler) {
  GameObject& o = gnode(e, rig, parent, name, pos, euler);
  // The scale is local, unlike the position, so a scaled parent would stretch the part as well.
  // Hang parts from plain gnode nodes, not from other parts.
  o.transform().setLocalScale(scale);
  o.addComponent<MeshRenderer>(shape, std::make_shared<Material>(name, color));
  return o;
}

// The pivot stays on the road under the axle and the wheel hangs at axle height. The wheel is what
// is returned, so spinning it turns the tyre, rim, hub and spokes about the axle.
GameObject& buildWheel(Engine& e, BikeRig& rig, GameObject& parent, const std::string& name, float z, float radius,
                       float width, const BikeStyle& s) {
  GameObject& pivot = gnode(e, rig, parent, name + "Pivot", {0.f, 0.f, z});
  GameObject& w = gnode(e, rig, pivot, name, {0.f, radius, z});
  // Cylinders stand along Y; lying on their side they roll about X.
  const Vec3 side(0.f, 0.f, 90.f);
  part(e, &w, "tyre", Primitive::Cylinder, palette::tyre, Vec3(0.f), {radius * 2.f, width, radius * 2.f}, side);
  // Each inner layer is wider than the one around it, by 0.02 for the rim and 0.06 for the hub, or
  // the tyre's solid cylinder would hide it.
  part(e, &w, "rim", Primitive::Cylinder, s.shape == BikeShape::Chopper ? kChrome : shade(s.accent, 0.9f), Vec3(0.f),
       {radius * 1.45f, width + 0.02f, radius * 1.45f}, side);
  part(e, &w, "hub", Primitive::Cylinder, palette::hub, Vec3(0.f), {radius * 0.55f, width + 0.06f, radius * 0.55f},
       side);
  // Two crossed bars, wider than the rim so they show on its face. They also make the roll
  // visible, since the round layers look the same at any angle.
  for (float a : {0.f, 90.f})
    part(e, &w, "spoke", Primitive::Box, shade(palette::tyre, 1.4f), Vec3(0.f), {width + 0.04f, radius * 1.4f, 0.06f},
         {a, 0.f, 0.f});
  return w;
}

// The rig's ground, bodyObj, mainFront, steerWheel and steerHands must be set first. The call adds
// the grips, the left peg point and the exhaust tips to the rig, so run it once per rig or the
// tips pile up.
void buildFrame(Engine& e, BikeRig& rig, const BikeStyle& s) {
  switch (s.shape) {
    case BikeShape::Scooter: scooterFrame(e, rig, s); break;
    case BikeShape::Street: streetFrame(e, rig, s); break;
    case BikeShape::Chopper: chopperFrame(e, rig, s); break;
    case BikeShape::Sport: sportFrame(e, rig, s); break;
    case BikeShape::Super: superFrame(e, rig, s); break;
  }
  // Shared by all shapes, with the style's rise choosing the kind of bar.
  handlebar(e, rig, s);
}

}  // namespace content
