#include "content/PhysicsRace.h"

#include <memory>

#include "content/LobbyWorld.h"
#include "content/RaceTrack.h"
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

  GameObject& rig = e.createObject("physicsCamRig", &root);
  auto& hero = e.createObject("physicsHero", &root).addComponent<racePhysicalHeroSystem>();
  hero.myHero = &buildPhysicsBike(e, root, {0.f, 0.5f, kRaceStartDistance}, &rig);
  race.myHeroSystem = &hero;
  lm.myPhysicsRace = &race;
  // Hidden until the race: the level manager shows it at the switch.
  root.setActive(false);
}

}  // namespace content
