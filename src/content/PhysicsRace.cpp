#include "content/PhysicsRace.h"

#include <iterator>
#include <memory>

#include "content/LobbyWorld.h"
#include "content/RaceTemplates.h"
#include "content/RaceTrack.h"
#include "content/Shapes.h"
#include "engine/core/GameObject.h"
#include "engine/fx/MeshRenderer.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"
#include "engine/spline/ChaseCamera.h"
#include "engine/spline/Spline.h"
#include "game/core/levelManager.h"
#include "game/race/physics/bikeExternalInput.h"
#include "game/race/physics/motorbikePhysics.h"
#include "game/race/physics/racePhysicalHeroSystem.h"
#include "game/race/physics/racePhysicsHeroView.h"
#include "game/race/physics/racePhysicsSystem.h"

namespace content {

using namespace eng;

namespace {

// A motorbike with its rider is about 250 kg; the chassis box stands on the
// origin so it only meets the road once the springs are squeezed flat.
constexpr float kBikeMass = 250.f;
const Vec3 kChassisSize(0.5f, 0.7f, 1.8f);
const Vec3 kChassisCentre(0.f, 0.35f, 0.f);
constexpr float kWheelBase = 1.5f;
// The road goes on past the finish so a bike braking after it never runs off.
constexpr float kRunOut = 300.f;
constexpr float kGroundWidth = 60.f;

void straightRoad(Engine& e, GameObject& root, const SceneTheme& theme, float length) {
  GameObject& track = e.createObject("physicsTrack", &root);
  auto& spline = track.addComponent<Spline>();
  TrackPlan plan;
  for (float z = 0.f; z < length; z += 300.f) plan.points.emplace_back(0.f, 0.f, z);
  plan.points.emplace_back(0.f, 0.f, length);
  layRaceTrack(e, spline, theme, plan);
  // Past the kerbs the verge is only drawn; this keeps a bike steered wide on
  // something solid, just below the asphalt.
  // Two triangles, not one long box: a ray onto a box thousands of units long
  // misses far from its middle, a triangle's is exact anywhere.
  auto quad = std::make_shared<MeshData>();
  const float half = kGroundWidth * 0.5f, y = -0.03f;
  quad->positions = {{-half, y, 0.f}, {half, y, 0.f}, {half, y, length}, {-half, y, length}};
  quad->indices = {0, 2, 1, 0, 3, 2};
  GameObject& ground = e.createObject("physicsGround", &track);
  ground.setLayer(kRaceRoadLayer);
  Collider::mesh(ground, quad);
}

// What lies on the road: a row every so often, a nitro canister in one lane
// and a kerb block in another (now and then two), the lanes moving from row
// to row so the rider has to steer for the one and round the other. The
// lanes are the bike's reach across the road.
constexpr float kMarkFirst = 90.f;   // after the grid
constexpr float kMarkStep = 75.f;
constexpr float kMarkLastGap = 60.f;  // before the line
constexpr float kLanes[] = {-6.f, -3.f, 0.f, 3.f, 6.f};
constexpr int kBoostLane[] = {2, 0, 4, 1, 3, 2, 4, 0, 3, 1, 2, 4, 1, 3, 0};
constexpr float kKerbWidth = 2.4f, kKerbDepth = 1.f, kKerbHeight = 0.22f;
constexpr int kKerbStripes = 4;
// The bike's own half width and half length, added to what it rides over.
const Vec2 kBikeReach(0.35f, 0.9f);
constexpr float kCanisterScale = 1.6f;

void kerbBlock(Engine& e, GameObject& parent, const SceneTheme& theme, Vec3 at, racePhysicsSystem& race) {
  GameObject& kerb = e.createObject("roadKerb", &parent);
  kerb.transform().setPosition(at);
  const float stripe = kKerbWidth / static_cast<float>(kKerbStripes);
  for (int i = 0; i < kKerbStripes; ++i) {
    const float x = -kKerbWidth * 0.5f + stripe * (static_cast<float>(i) + 0.5f);
    part(e, &kerb, "stripe", Primitive::Box, i % 2 ? palette::white : theme.kerb, {x, kKerbHeight * 0.5f, 0.f},
         {stripe, kKerbHeight, kKerbDepth});
  }
  auto& mark = kerb.addComponent<physicsRoadMark>();
  mark.kind = physicsRoadMark::Kind::kerb;
  mark.reach = Vec2(kKerbWidth * 0.5f, kKerbDepth * 0.5f) + kBikeReach;
  race.roadMarks.emplace_back(&mark);
}

void nitroOnRoad(Engine& e, GameObject& parent, Vec3 at, racePhysicsSystem& race) {
  GameObject& canister = buildNitroPickup(e);
  canister.setParent(&parent, false);
  canister.transform().setPosition(at);
  // Larger than on the spline race's road: it has to read from far off, where the rider picks a lane.
  canister.transform().setLocalScale(Vec3(kCanisterScale));
  auto& mark = canister.addComponent<physicsRoadMark>();
  mark.kind = physicsRoadMark::Kind::boost;
  mark.reach = Vec2(kCanisterScale * 0.6f) + kBikeReach;
  race.roadMarks.emplace_back(&mark);
}

void layRoadMarks(Engine& e, GameObject& root, const SceneTheme& theme, racePhysicsSystem& race) {
  GameObject& marks = e.createObject("physicsRoadMarks", &root);
  const int lanes = static_cast<int>(std::size(kLanes));
  int row = 0;
  for (float z = race.startLine + kMarkFirst; z < race.finishLine - kMarkLastGap; z += kMarkStep, ++row) {
    const int boost = kBoostLane[static_cast<size_t>(row) % std::size(kBoostLane)];
    const int kerb = (boost + 2 + row % 2) % lanes;
    nitroOnRoad(e, marks, {kLanes[boost], 0.f, z}, race);
    kerbBlock(e, marks, theme, {kLanes[kerb], 0.f, z + 8.f}, race);
    if (row % 3 == 2) kerbBlock(e, marks, theme, {kLanes[(kerb + 2) % lanes], 0.f, z + 8.f}, race);
  }
}

}  // namespace

racePhysicsHeroView& buildPhysicsBike(Engine& e, GameObject& parent, Vec3 at, GameObject* camRig) {
  GameObject& obj = e.createObject("physicsBike", &parent);
  obj.setLayer(kPhysicsBikeLayer);
  obj.transform().setPosition(at);
  Collider& chassis = Collider::box(obj, kChassisSize, kChassisCentre);
  auto& body = obj.addComponent<RigidBody>();
  body.mass = kBikeMass;
  body.angularDrag = 0.5f;
  // The body may already exist with the defaults: it takes the mass now.
  e.physics().rebuild(chassis);
  auto& input = obj.addComponent<bikeExternalInput>();
  auto& view = obj.addComponent<racePhysicsHeroView>();
  auto& bike = obj.addComponent<motorbikePhysics>();
  bike.input = &input;
  bike.myRigi = &body;
  bike.roadLayerMask = layerBit(kRaceRoadLayer);
  bike.wheels[0].anchor = {0.f, 0.f, kWheelBase * 0.5f};
  bike.wheels[1].anchor = {0.f, 0.f, -kWheelBase * 0.5f};
  view.externalInput = &input;
  view.bike = &bike;
  view.myRigi = &body;
  view.roadLayerMask = layerBit(kRaceRoadLayer);
  view.helpObj = &e.createObject("physicsHelp", &parent);
  view.camRig = camRig;
  return view;
}

void buildPhysicsRace(Engine& e, GameObject& parent, const SceneTheme& theme, levelManager& lm) {
  GameObject& root = e.createObject("physicsRace", &parent);
  const float finish = kRaceStartDistance + kPhysicsFinishDistance;
  straightRoad(e, root, theme, finish + kRunOut);
  GameObject& arch = buildFinishArch(e, root, theme);
  // The arch expects to stand 0.5 up and 1 right of the centre line.
  arch.transform().setPosition({1.f, 0.5f, finish});

  GameObject& camObj = e.createObject("physicsRaceCamera", &root);
  camObj.transform().setPosition({0.f, 2.4f, kRaceStartDistance - 12.f});
  auto& race = root.addComponent<racePhysicsSystem>();
  race.myRaceCam = &themedCamera(camObj, theme, 62.f, 240.f);
  race.myChaseCam = &camObj.addComponent<ChaseCamera>();
  race.startLine = kRaceStartDistance;
  race.finishLine = finish;
  layRoadMarks(e, root, theme, race);

  GameObject& rig = e.createObject("physicsCamRig", &root);
  auto& hero = e.createObject("physicsHero", &root).addComponent<racePhysicalHeroSystem>();
  hero.myHero = &buildPhysicsBike(e, root, {0.f, 0.5f, kRaceStartDistance}, &rig);
  race.myHeroSystem = &hero;
  lm.myPhysicsRace = &race;
  // Hidden until the race: the level manager shows it at the switch.
  root.setActive(false);
}

}  // namespace content
