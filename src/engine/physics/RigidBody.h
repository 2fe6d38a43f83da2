#pragma once
#include "engine/core/Component.h"
#include "engine/math/Math.h"

namespace eng {

enum class ForceMode { Force, Impulse, Acceleration, VelocityChange };

// Makes the Collider on the same object move under physics. A kinematic body
// follows its transform and pushes others; a dynamic one is moved by the
// simulation, which writes its pose back after every fixed step.
class RigidBody : public Component {
 public:
  float mass = 1.f;
  bool useGravity = true;
  float drag = 0.f;
  float angularDrag = 0.05f;
  // 1 lets the body turn about that world axis, 0 freezes it.
  Vec3 angularFactor{1.f};

  bool isKinematic() const { return kinematic_; }
  void setKinematic(bool k);
  Vec3 velocity() const;
  void setVelocity(const Vec3& v);
  // Radians per second about each world axis.
  Vec3 angularVelocity() const;
  void setAngularVelocity(const Vec3& w);
  void addForce(const Vec3& f, ForceMode mode = ForceMode::Force);
  void addTorque(const Vec3& t, ForceMode mode = ForceMode::Force);
  // A push at a world point: off the centre of mass it turns the body too, as
  // a wheel's spring under one end of a bike does.
  void addForceAtPosition(const Vec3& f, const Vec3& worldPoint, ForceMode mode = ForceMode::Force);
  // Where the simulation holds the mass: the collider's centre in the world.
  Vec3 worldCenterOfMass() const;
  // Velocity of a point fixed to the body: the body's own plus its turn's share.
  Vec3 pointVelocity(const Vec3& worldPoint) const;

  void onEnable() override;
  void onDisable() override;

 private:
  friend class Physics;
  bool kinematic_ = false;
  Vec3 velocity_{0.f}, angularVelocity_{0.f};
  Vec3 force_{0.f}, torque_{0.f};
};

}  // namespace eng
