#pragma once
#include <array>
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/math/Math.h"
#include "game/core/updateOrder.h"

namespace eng {
class RigidBody;
}
class bikeExternalInput;

// The motorbike on its rigid body, worked every fixed step: each wheel is a
// ray down from its hub with a spring and damper pushing the chassis at that
// point, the grounded tyres drive or brake along the bike's heading and grip
// against sliding sideways, the bars yaw the bike, and a balance torque keeps
// it from toppling over roll and pitch (a rider's balance, which a two-wheeler
// has and a rigid body has not). It reads the steering and throttle from the
// input relay on its object; it decides nothing about the race.
class motorbikePhysics : public eng::Component {
 public:
  struct wheel {
    // The hub in the body's space; the ray runs down the body's -Y from it.
    eng::Vec3 anchor{0.f};
    // Contact state of the last fixed step.
    bool grounded = false;
    float compression = 0.f;  // units the spring is squeezed
    float load = 0.f;         // spring force, newtons
    float spin = 0.f;         // wheel angle, degrees, for the look
  };

  bikeExternalInput* input = nullptr;
  eng::RigidBody* myRigi = nullptr;
  std::array<wheel, 2> wheels{};  // front, back
  uint32_t roadLayerMask = 4096;
  float wheelRadius = 0.3f;
  float restLength = 0.35f;
  float springStiffness = 10000.f;  // N per unit, each wheel
  float springDamping = 1200.f;     // N per unit/s
  float driveAcceleration = 20.f;   // at full throttle, over both wheels
  float brakeAcceleration = 20.f;
  float sideGrip = 6.f;             // per second: how quickly a sideways slide is stopped
  float gripLimit = 1.2f;           // friction cap, as a share of the wheel's load
  float steerRate = 40.f;           // degrees of yaw rate at full bars
  float steerResponse = 6.f;        // per second
  float balanceStiffness = 60.f;    // roll and pitch, per second squared and radian
  float balanceDamping = 12.f;      // per second
  // The throttle the relay passes is scaled by this to the -1..1 the drive uses.
  float throttleScale = 1.f;

  void start() override;
  int updateOrder() const override { return gameOrder::bodies; }
  void fixedUpdate() override;
  // One fixed step of the bike; fixedUpdate calls it with the engine's fixed delta.
  void Step(float _dt);
  bool AnyWheelGrounded() const { return wheels[0].grounded || wheels[1].grounded; }

 private:
  void Suspend(wheel& _w, float _dt);
  void Drive(float _throttle, float _dt);
  void Grip(float _dt);
  void Steer(float _steer, float _dt);
  void Balance(float _dt);
  bool warnedNoBody_ = false;
};
