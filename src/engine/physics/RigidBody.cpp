#include "engine/physics/RigidBody.h"

#include "engine/core/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ColliderBody.h"
#include "engine/physics/Physics.h"

namespace eng {

using bullet::bt;
using bullet::gl;

namespace {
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
  velocity_ = velocity();
  angularVelocity_ = angularVelocity();
  rebuildCollider(*this);
}

void RigidBody::setKinematic(bool k) {
  if (kinematic_ == k) return;
  velocity_ = velocity();
  angularVelocity_ = angularVelocity();
  kinematic_ = k;
  if (isActiveAndEnabled()) rebuildCollider(*this);
}

Vec3 RigidBody::velocity() const {
  btRigidBody* b = rigidOf(*this);
  return b ? gl(b->getLinearVelocity()) : velocity_;
}

void RigidBody::setVelocity(const Vec3& v) {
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
      if (b)
        b->applyTorqueImpulse(bt(t));
      else
        angularVelocity_ += t / (mass > 0.f ? mass : 1.f);
      break;
    case ForceMode::VelocityChange: setAngularVelocity(angularVelocity() + t); break;
  }
}

}  // namespace eng
