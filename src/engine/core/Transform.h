#pragma once
#include "engine/math/Math.h"

namespace eng {

class GameObject;

// Placement of a game object relative to its parent. World values are derived
// on demand by walking up the hierarchy (our trees are shallow).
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

  void lookAt(const Vec3& worldTarget, const Vec3& worldUp = axis::up);
  void translate(const Vec3& worldDelta) { setPosition(position() + worldDelta); }
  void rotate(const Vec3& eulerDegrees) { setLocalRotation(localRot_ * fromEuler(eulerDegrees)); }

 private:
  GameObject& owner_;
  Vec3 localPos_{0.f};
  Quat localRot_{1.f, 0.f, 0.f, 0.f};
  Vec3 localScale_{1.f};
};

}  // namespace eng
