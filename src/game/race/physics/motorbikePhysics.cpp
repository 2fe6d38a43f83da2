/*
 * Drives a two-wheeled rigid body with forces, once per fixed step. Suspend runs first for each
 * wheel, because the ground contact and load it stores decide what drive, grip and steering may do
 * in the same step. Balance needs no contact and also works in the air. Without an input component
 * steering and throttle are zero, while the springs, grip and balance carry on.
 */
#include "game/race/physics/motorbikePhysics.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/log/Log.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"
#include "game/race/physics/bikeExternalInput.h"

namespace {

// Below this forward speed the bars barely turn the bike: a standing
// motorbike does not pivot on the spot.
constexpr float kFullSteerSpeed = 5.f;

// A nearly vertical vector gives zero instead of a division by a tiny length, and forces along it
// then vanish.
eng::Vec3 flat(const eng::Vec3& v) {
  const eng::Vec3 f(v.x, 0.f, v.z);
  const float len = glm::length(f);
  return len > 1e-6f ? f / len : eng::Vec3(0.f);
}

}  // namespace

void motorbikePhysics::start() {
  if (!myRigi) myRigi = gameObject().getComponent<eng::RigidBody>();
  if (!input) input = gameObject().getComponent<bikeExternalInput>();
}

void motorbikePhysics::fixedUpdate() { Step(engine().time().deltaTime()); }

void motorbikePhysics::Step(float _dt) {
  if (!myRigi) {
    if (!warnedNoBody_)
      engine().log().warning("motorbikePhysics on '" + gameObject().name() +
                             "': no rigid body; the bike is not driven");
    warnedNoBody_ = true;
    return;
  }
  for (wheel& w : wheels) Suspend(w, _dt);
  const float steer = input ? input->horizontal() : 0.f;
  const float throttle = input ? std::clamp(input->vertical() * throttleScale, -1.f, 1.f) : 0.f;
  Drive(throttle, _dt);
  Grip(_dt);
  Steer(steer, _dt);
  Balance(_dt);
}

void motorbikePhysics::Suspend(wheel& _w, float _dt) {
  const eng::Transform& t = transform();
  const eng::Vec3 up = t.up();
  const eng::Vec3 hub = t.transformPoint(_w.anchor);
  const float reach = restLength + wheelRadius;
  eng::RaycastHit hit;
  _w.grounded = engine().physics().raycast(hub, -up, reach, roadLayerMask, &hit);
  if (!_w.grounded) {
    // Cleared so that Grip does not count the load of a wheel that has left the road.
    _w.compression = _w.load = 0.f;
    return;
  }
  // With a rest length of 0.4 and a radius of 0.3, a road 0.6 below the hub compresses the spring
  // by 0.1.
  _w.compression = reach - hit.distance;
  // Positive when the hub moves up, which lowers the load; a sinking hub raises it.
  const float closing = glm::dot(myRigi->pointVelocity(hub), up);
  // A spring only pushes: a wheel leaving the road does not pull the bike down.
  _w.load = std::max(0.f, springStiffness * _w.compression - springDamping * closing);
  myRigi->addForceAtPosition(up * _w.load, hub);
  const float rolling = glm::dot(myRigi->velocity(), t.forward());
  _w.spin = std::fmod(_w.spin + glm::degrees(rolling / wheelRadius) * _dt, 360.f);
}

void motorbikePhysics::Drive(float _throttle, float _dt) {
  const int onRoad = static_cast<int>(wheels[0].grounded) + static_cast<int>(wheels[1].grounded);
  if (onRoad == 0 || _throttle == 0.f) return;
  const eng::Vec3 heading = flat(transform().forward());
  // One wheel on the road passes on half the drive or brake.
  const float share = static_cast<float>(onRoad) / static_cast<float>(wheels.size());
  const float ahead = glm::dot(myRigi->velocity(), heading);
  // A closed throttle brakes while rolling forward and never drives backwards.
  if (_throttle < 0.f && ahead <= 0.f) return;
  float accel = driveAcceleration * _throttle;
  // A brake stops the bike; within its last step it must not push it back.
  if (_throttle < 0.f) accel = std::max(brakeAcceleration * _throttle, _dt > 0.f ? -ahead / (share * _dt) : 0.f);
  // The brake limit was divided by share because it is multiplied here. At speed 1, share 0.5 and
  // a step of 0.02 the limit is -100, which takes off exactly 1.
  myRigi->addForce(heading * (accel * share), eng::ForceMode::Acceleration);
}

void motorbikePhysics::Grip(float _dt) {
  float load = 0.f;
  for (const wheel& w : wheels) load += w.load;
  if (load <= 0.f || _dt <= 0.f) return;
  const eng::Vec3 side = flat(transform().right());
  const float slide = glm::dot(myRigi->velocity(), side);
  const float mass = myRigi->mass > 0.f ? myRigi->mass : 1.f;
  const float want = -slide * sideGrip * mass;
  // Grip grows with wheel load. If stopping the slide needs 1000 but the cap is 600, the bike gets
  // 600 and keeps some slide.
  const float cap = gripLimit * load;
  myRigi->addForce(side * std::clamp(want, -cap, cap));
}

void motorbikePhysics::Steer(float _steer, float _dt) {
  if (!AnyWheelGrounded()) return;
  const float ahead = glm::dot(myRigi->velocity(), flat(transform().forward()));
  // Turning fades in with speed in either direction: at 2.5 the bike gets half the steering rate.
  const float wanted = glm::radians(_steer * steerRate) * eng::clamp01(std::fabs(ahead) / kFullSteerSpeed);
  const float now = myRigi->angularVelocity().y;
  myRigi->addTorque({0.f, (wanted - now) * eng::clamp01(steerResponse * _dt), 0.f}, eng::ForceMode::VelocityChange);
}

void motorbikePhysics::Balance(float _dt) {
  const eng::Vec3 up = transform().up();
  // The turn that would stand the bike up again, with its size as the sine of the tilt.
  const eng::Vec3 tilt = glm::cross(up, eng::axis::up);
  const eng::Vec3 spin = myRigi->angularVelocity();
  // Yaw is taken out before damping, so Balance does not work against the turn that Steer has set.
  const eng::Vec3 tumble = spin - eng::axis::up * glm::dot(spin, eng::axis::up);
  myRigi->addTorque((tilt * balanceStiffness - tumble * balanceDamping) * _dt, eng::ForceMode::VelocityChange);
}
