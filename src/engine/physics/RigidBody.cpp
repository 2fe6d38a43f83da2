/*
 * Carries velocity and force requests to the Bullet body held by the object's Collider, and falls
 * back on the component's own fields when there is none. Continuous forces and torques pile up
 * until Physics::step applies and clears them, while impulses and velocity changes act at once.
 * Turning the component on or off, or switching kinematic, rebuilds the body, and Physics::add
 * starts the new one from the stored velocities.
 */
#include "engine/physics/RigidBody.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ColliderBody.h"
#include "engine/physics/Physics.h"

namespace eng {

using bullet::bt;
using bullet::gl;

namespace {
// Null without a collider, before its body is built, or while that body is a plain collision
// object.
btRigidBody* rigidOf(const RigidBody& rb) {
  Collider* c = rb.gameObject().getComponent<Collider>();
  return c && c->body ? c->body->rigid : nullptr;
}

void rebuildCollider(RigidBody& rb) {
  if (Collider* c = rb.gameObject().getComponent<Collider>()) rb.engine().physics().rebuild(*c);
}
}  // namespace

void RigidBody::onEnable() { rebuildCollider(*this); }
void RigidBody::onDisable() {
  // The live velocities must be saved before the rebuild, which destroys the Bullet body holding
  // them.
  velocity_ = velocity();
  angularVelocity_ = angularVelocity();
  rebuildCollider(*this);
}

void RigidBody::setKinematic(bool k) {
  if (kinematic_ == k) return;
  velocity_ = velocity();
  angularVelocity_ = angularVelocity();
  kinematic_ = k;
  // While disabled only the flag changes; the rebuild in onEnable picks it up.
  if (isActiveAndEnabled()) rebuildCollider(*this);
}

Vec3 RigidBody::velocity() const {
  btRigidBody* b = rigidOf(*this);
  return b ? gl(b->getLinearVelocity()) : velocity_;
}

void RigidBody::setVelocity(const Vec3& v) {
  // Stored as well, so the value is kept while no body exists.
  velocity_ = v;
  if (btRigidBody* b = rigidOf(*this)) b->setLinearVelocity(bt(v));
}

Vec3 RigidBody::angularVelocity() const {
  btRigidBody* b = rigidOf(*this);
  return b ? gl(b->getAngularVelocity()) : angularVelocity_;
}

void RigidBody::setAngularVelocity(const Vec3& w) {
  angularVelocity_ = w;
  if (btRigidBody* b = rigidOf(*this)) b->setAngularVelocity(bt(w));
}

void RigidBody::addForce(const Vec3& f, ForceMode mode) {
  if (kinematic_) return;
  float m = mass > 0.f ? mass : 1.f;
  switch (mode) {
    case ForceMode::Force: force_ += f; break;
    // Scaled by mass because step() applies forces: at mass 2, an acceleration of 3 queues a force
    // of 6.
    case ForceMode::Acceleration: force_ += f * m; break;
    case ForceMode::Impulse: setVelocity(velocity() + f / m); break;
    case ForceMode::VelocityChange: setVelocity(velocity() + f); break;
  }
}

void RigidBody::addTorque(const Vec3& t, ForceMode mode) {
  if (kinematic_) return;
  btRigidBody* b = rigidOf(*this);
  switch (mode) {
    case ForceMode::Force: torque_ += t; break;
    case ForceMode::Acceleration: torque_ += t * (mass > 0.f ? mass : 1.f); break;
    case ForceMode::Impulse:
      // Bullet turns the impulse into spin through the body's inertia; without one, mass stands in
      // for it.
      if (b)
        b->applyTorqueImpulse(bt(t));
      else
        angularVelocity_ += t / (mass > 0.f ? mass : 1.f);
      break;
    case ForceMode::VelocityChange: setAngularVelocity(angularVelocity() + t); break;
  }
}

void RigidBody::addForceAtPosition(const Vec3& f, const Vec3& worldPoint, ForceMode mode) {
  if (kinematic_) return;
  const Vec3 arm = worldPoint - worldCenterOfMass();
  const float m = mass > 0.f ? mass : 1.f;
  switch (mode) {
    case ForceMode::Force:
    case ForceMode::Acceleration: {
      const Vec3 push = mode == ForceMode::Force ? f : f * m;
      force_ += push;
      // An arm of (1,0,0) with a push of (0,0,2) adds a torque of (0,-2,0).
      torque_ += glm::cross(arm, push);
      break;
    }
    case ForceMode::Impulse:
    case ForceMode::VelocityChange: {
      const Vec3 impulse = mode == ForceMode::Impulse ? f : f * m;
      if (btRigidBody* b = rigidOf(*this)) {
        // Bullet expects the offset from the centre of mass here, not a world point.
        b->applyImpulse(bt(impulse), bt(arm));
      } else {
        // Without a body there is no inertia to turn with: only the push moves it.
        setVelocity(velocity() + impulse / m);
      }
      break;
    }
  }
}

Vec3 RigidBody::worldCenterOfMass() const {
  if (btRigidBody* b = rigidOf(*this)) return gl(b->getCenterOfMassPosition());
  const Transform& t = transform();
  const Collider* c = gameObject().getComponent<Collider>();
  // Same placement as in Physics::add: the collider centre, scaled and then rotated.
  return c ? t.position() + t.rotation() * (c->center * t.lossyScale()) : t.position();
}

Vec3 RigidBody::pointVelocity(const Vec3& worldPoint) const {
  return velocity() + glm::cross(angularVelocity(), worldPoint - worldCenterOfMass());
}

}  // namespace eng
