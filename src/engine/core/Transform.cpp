/*
 * Keeps local placement and derives world values from it on demand. Setters store a local value,
 * mark the subtree stale and tell the owner it moved; world setters first convert into the
 * parent's space and then go through the local ones. Reads call refresh(), which brings the
 * parents up to date before this transform.
 */
#include "engine/core/Transform.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"

namespace eng {

Transform* Transform::parent() const {
  GameObject* p = owner_.parent();
  return p ? &p->transform() : nullptr;
}

void Transform::setLocalPosition(const Vec3& p) {
  localPos_ = p;
  invalidateWorld();
  owner_.markMoved();
}
void Transform::setLocalRotation(const Quat& q) {
  // Normalized so that repeated products of rotations don't drift away from unit length.
  localRot_ = glm::normalize(q);
  invalidateWorld();
  owner_.markMoved();
}
void Transform::setLocalScale(const Vec3& s) {
  localScale_ = s;
  invalidateWorld();
  owner_.markMoved();
}

void Transform::invalidateWorld() {
  // Already stale: so is everything below (see the class note).
  if (!fresh_) return;
  fresh_ = false;
  for (size_t i = 0; i < owner_.childCount(); ++i) owner_.child(i).transform().invalidateWorld();
}

void Transform::refresh() const {
  if (fresh_) return;
  if (const Transform* p = parent()) {
    p->refresh();
    world_ = p->world_ * localMatrix();
    // Kept apart from the matrix, whose axes also carry scale.
    worldRot_ = p->worldRot_ * localRot_;
  } else {
    world_ = localMatrix();
    worldRot_ = localRot_;
  }
  fresh_ = true;
}

// Scale applies first, then rotation, then translation: with scale 2, no rotation and position
// (5,0,0), the point (1,0,0) lands on (7,0,0).
Mat4 Transform::localMatrix() const {
  Mat4 m = glm::translate(Mat4(1.f), localPos_);
  m = m * glm::mat4_cast(localRot_);
  return glm::scale(m, localScale_);
}

Mat4 Transform::localToWorldMatrix() const {
  refresh();
  return world_;
}

// Needs only the parent's matrix, so this transform's own cache may stay stale.
Vec3 Transform::position() const {
  Transform* p = parent();
  return p ? p->transformPoint(localPos_) : localPos_;
}

void Transform::setPosition(const Vec3& world) {
  Transform* p = parent();
  setLocalPosition(p ? p->inverseTransformPoint(world) : world);
}

Quat Transform::rotation() const {
  refresh();
  return worldRot_;
}

void Transform::setRotation(const Quat& q) {
  Transform* p = parent();
  // Solves parent * local = q for the local rotation.
  setLocalRotation(p ? glm::inverse(p->rotation()) * q : q);
}

Vec3 Transform::lossyScale() const {
  Transform* p = parent();
  return p ? p->lossyScale() * localScale_ : localScale_;
}

Vec3 Transform::transformPoint(const Vec3& local) const {
  refresh();
  return Vec3(world_ * Vec4(local, 1.f));
}

Vec3 Transform::inverseTransformPoint(const Vec3& world) const {
  return Vec3(worldToLocalMatrix() * Vec4(world, 1.f));
}

void Transform::lookAt(const Vec3& target, const Vec3& worldUp) {
  Vec3 dir = target - position();
  // A target at this very position gives no direction, so the rotation is kept.
  if (glm::length(dir) < 1e-6f) return;
  setRotation(lookRotation(dir, worldUp));
}

}  // namespace eng
