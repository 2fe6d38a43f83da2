#pragma once
// Bullet's side of a collider; seen only by the physics sources.
#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <memory>

#include "engine/math/Math.h"

namespace eng {

namespace bullet {
inline btVector3 bt(const Vec3& v) { return {v.x, v.y, v.z}; }
inline Vec3 gl(const btVector3& v) {
  return {static_cast<float>(v.x()), static_cast<float>(v.y()), static_cast<float>(v.z())};
}
inline btQuaternion bt(const Quat& q) { return {q.x, q.y, q.z, q.w}; }
inline Quat gl(const btQuaternion& q) {
  return Quat(static_cast<float>(q.w()), static_cast<float>(q.x()), static_cast<float>(q.y()), static_cast<float>(q.z()));
}
}  // namespace bullet

struct ColliderBody {
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btTriangleMesh> triangles;
  std::unique_ptr<btCollisionObject> object;  // a btRigidBody when the object has a RigidBody
  btRigidBody* rigid = nullptr;
  Vec3 scale{1.f};
  // Pose we last gave Bullet or took from it; anything else means game code moved it.
  Vec3 lastPos{0.f};
  Quat lastRot{1.f, 0.f, 0.f, 0.f};
};

}  // namespace eng
