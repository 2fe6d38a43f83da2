#include "engine/anim/BipedIK.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"

namespace eng {

namespace {
Quat fromTo(const Vec3& a, const Vec3& b) {
  float la = glm::length(a), lb = glm::length(b);
  if (la < 1e-6f || lb < 1e-6f) return identityQuat();
  Vec3 u = a / la, v = b / lb;
  float d = std::clamp(glm::dot(u, v), -1.f, 1.f);
  if (d > 0.99999f) return identityQuat();
  if (d < -0.99999f) {
    Vec3 ax = glm::cross(u, axis::right);
    if (glm::length(ax) < 1e-4f) ax = glm::cross(u, axis::up);
    return glm::angleAxis(glm::pi<float>(), glm::normalize(ax));
  }
  Vec3 ax = glm::normalize(glm::cross(u, v));
  return glm::angleAxis(std::acos(d), ax);
}

void aimBone(Transform& bone, const Vec3& from, const Vec3& to, float w) {
  Quat target = fromTo(from, to) * bone.rotation();
  bone.setRotation(slerpRotation(bone.rotation(), target, w));
}
}  // namespace

void BipedIK::solveTwoBone(GameObject& upper, GameObject& middle, GameObject& end, const Vec3& target,
                           const Vec3& bendHint, float w) {
  w = clamp01(w);
  if (w <= 0.f) return;
  Transform& ta = upper.transform();
  Transform& tb = middle.transform();
  Transform& tc = end.transform();
  Vec3 a = ta.position(), b = tb.position(), c = tc.position();
  float l1 = glm::length(b - a), l2 = glm::length(c - b);
  if (l1 < 1e-5f || l2 < 1e-5f) return;
  Vec3 toT = target - a;
  float dist = glm::length(toT);
  if (dist < 1e-5f) return;
  Vec3 dir = toT / dist;
  float d = std::clamp(dist, std::fabs(l1 - l2) + 1e-4f, (l1 + l2) * 0.9999f);

  Vec3 bend = bendHint - a;
  Vec3 perp = bend - dir * glm::dot(bend, dir);
  if (glm::length(perp) < 1e-5f) perp = (b - a) - dir * glm::dot(b - a, dir);
  if (glm::length(perp) < 1e-5f) {
    // A straight limb pointing at its target has no bend plane of its own: pick
    // one, preferring to bend forward, then up.
    for (Vec3 ax : {axis::forward, axis::up, axis::right}) {
      perp = ax - dir * glm::dot(ax, dir);
      if (glm::length(perp) > 1e-3f) break;
    }
  }
  perp = glm::normalize(perp);
  float cosA = std::clamp((l1 * l1 + d * d - l2 * l2) / (2.f * l1 * d), -1.f, 1.f);
  float sinA = std::sqrt(std::max(0.f, 1.f - cosA * cosA));
  Vec3 newB = a + dir * (l1 * cosA) + perp * (l1 * sinA);

  aimBone(ta, b - a, newB - a, w);
  Vec3 b2 = tb.position(), c2 = tc.position();
  aimBone(tb, c2 - b2, (a + dir * d) - b2, w);
}

Vec3 BipedIK::moveShoulder(IKLimb& arm, const IKEffector& shoulder) {
  GameObject* up = arm.upper.get();
  if (!up || shoulder.positionWeight <= 0.f) return Vec3(0.f);
  Transform& t = up->transform();
  Vec3 before = t.position();
  Vec3 after = lerp(before, shoulder.position, shoulder.positionWeight * weight);
  t.setPosition(after);
  return after - before;
}

void BipedIK::solveLimb(IKLimb& limb, const Vec3& shoulderDelta) {
  GameObject *u = limb.upper.get(), *m = limb.middle.get(), *e = limb.end.get();
  if (!u || !m || !e) return;
  IKEffector& fx = limb.effector;
  Vec3 target = fx.position + shoulderDelta * fx.maintainRelativePositionWeight;
  Vec3 bendHint = limb.bendGoalWeight > 0.f
                      ? lerp(m->transform().position(), limb.bendGoal, limb.bendGoalWeight)
                      : m->transform().position();
  solveTwoBone(*u, *m, *e, target, bendHint, fx.positionWeight * weight);
  if (fx.rotationWeight > 0.f) {
    Transform& te = e->transform();
    te.setRotation(slerpRotation(te.rotation(), fx.rotation, fx.rotationWeight * weight));
  }
}

void BipedIK::solve() {
  if (ragdoll || weight <= 0.f) return;
  Vec3 dl = moveShoulder(leftArm, leftShoulder);
  Vec3 dr = moveShoulder(rightArm, rightShoulder);
  solveLimb(leftArm, dl);
  solveLimb(rightArm, dr);
  solveLimb(leftLeg, Vec3(0.f));
  solveLimb(rightLeg, Vec3(0.f));
  GameObject* hb = headBone.get();
  GameObject* sp = spineBone.get();
  if (hb && sp && head.positionWeight > 0.f) {
    Transform& ts = sp->transform();
    aimBone(ts, hb->transform().position() - ts.position(), head.position - ts.position(),
            head.positionWeight * weight);
  }
  if (hb && head.rotationWeight > 0.f) {
    Transform& th = hb->transform();
    th.setRotation(slerpRotation(th.rotation(), head.rotation, head.rotationWeight * weight));
  }
}

void BipedIK::lateUpdate() { solve(); }

}  // namespace eng
