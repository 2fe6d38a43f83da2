#pragma once
#include "engine/math/Math.h"

namespace eng {

class GameObject;

// Placement of a game object relative to its parent. The world matrix and
// rotation are derived from the chain of parents and kept until this or an
// ancestor changes: a change marks the whole subtree stale, and the next read
// recomputes down from the nearest fresh ancestor. A stale transform's
// descendants are always stale too, which is what lets marking stop early.
class Transform {
 public:
  explicit Transform(GameObject& owner) : owner_(owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  GameObject& gameObject() const { return owner_; }
  Transform* parent() const;

  const Vec3& localPosition() const { return localPos_; }
  void setLocalPosition(const Vec3& p);
  const Quat& localRotation() const { return localRot_; }
  void setLocalRotation(const Quat& q);
  Vec3 localEulerAngles() const { return toEuler(localRot_); }
  void setLocalEulerAngles(const Vec3& e) { setLocalRotation(fromEuler(e)); }
  const Vec3& localScale() const { return localScale_; }
  void setLocalScale(const Vec3& s);

  Vec3 position() const;
  void setPosition(const Vec3& p);
  Quat rotation() const;
  void setRotation(const Quat& q);
  Vec3 eulerAngles() const { return toEuler(rotation()); }
  void setEulerAngles(const Vec3& e) { setRotation(fromEuler(e)); }
  // Product of the scales up the chain (ignores skew from rotated parents).
  Vec3 lossyScale() const;

  Vec3 forward() const { return rotation() * axis::forward; }
  Vec3 right() const { return rotation() * axis::right; }
  Vec3 up() const { return rotation() * axis::up; }

  Mat4 localMatrix() const;
  Mat4 localToWorldMatrix() const;
  Mat4 worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }
  Vec3 transformPoint(const Vec3& local) const;
  Vec3 inverseTransformPoint(const Vec3& world) const;
  Vec3 transformDirection(const Vec3& local) const { return rotation() * local; }
  Vec3 inverseTransformDirection(const Vec3& world) const {
    return glm::inverse(rotation()) * world;
  }

  // Marks the world values of this transform and everything under it stale
  // (its owner calls it when re-parented).
  void invalidateWorld();

  void lookAt(const Vec3& worldTarget, const Vec3& worldUp = axis::up);
  void translate(const Vec3& worldDelta) { setPosition(position() + worldDelta); }
  void rotate(const Vec3& eulerDegrees) { setLocalRotation(localRot_ * fromEuler(eulerDegrees)); }

 private:
  GameObject& owner_;
  Vec3 localPos_{0.f};
  Quat localRot_{1.f, 0.f, 0.f, 0.f};
  Vec3 localScale_{1.f};
  // Derived from the locals and the parent's; valid while fresh_.
  void refresh() const;
  mutable Mat4 world_{1.f};
  mutable Quat worldRot_{1.f, 0.f, 0.f, 0.f};
  mutable bool fresh_ = false;
};

}  // namespace eng
