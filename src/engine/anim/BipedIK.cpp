/*
 * Bends a rig's limbs, body and head towards effectors on top of its animation, or hands the rig
 * to a ragdoll. Each solve first undoes its own previous output, then reads the bound targets,
 * then either steps the ragdoll or solves body, shoulders, limbs and head in that order. The
 * result is stored at the very end, and the next solve compares the bones with it to tell fresh
 * animation from its own leftovers. That memory is shared by both modes, so switching between them
 * needs the same order of steps.
 */
#include "engine/anim/BipedIK.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/anim/BoneAim.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/log/Log.h"

namespace eng {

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
  // Keeps the distance within what the two bones can span, just short of both limits so the
  // triangle never collapses. With two bones of length 1, a target 5 away is treated as 1.9998
  // away and the limb stays very slightly bent.
  float d = std::clamp(dist, std::fabs(l1 - l2) + 1e-4f, (l1 + l2) * 0.9999f);

  Vec3 bend = bendHint - a;
  // Only the part of the hint square to the target direction matters. A hint on that line gives
  // none, so the limb's present bend is used instead.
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
  // Law of cosines for the angle at the upper joint. Two bones of length 1 and a distance of 1
  // give a cosine of 0.5, so the middle joint goes 0.5 along the direction and about 0.87 out to
  // the side.
  float cosA = std::clamp((l1 * l1 + d * d - l2 * l2) / (2.f * l1 * d), -1.f, 1.f);
  float sinA = std::sqrt(std::max(0.f, 1.f - cosA * cosA));
  Vec3 newB = a + dir * (l1 * cosA) + perp * (l1 * sinA);

  aimBone(ta, b - a, newB - a, w);
  // Read again because turning the upper bone has carried the middle and end along. At partial
  // weight the middle is not at newB, so the second aim must start from where it really is.
  Vec3 b2 = tb.position(), c2 = tc.position();
  aimBone(tb, c2 - b2, (a + dir * d) - b2, w);
}

std::vector<GameObject*> BipedIK::bones() const {
  std::vector<GameObject*> out;
  auto add = [&](const Ref<GameObject>& r) {
    GameObject* g = r.get();
    // A bone set in two roles is listed once, so it gets a single memory entry and is not restored
    // twice.
    if (g && std::find(out.begin(), out.end(), g) == out.end()) out.push_back(g);
  };
  for (const IKLimb* l : {&leftArm, &rightArm, &leftLeg, &rightLeg}) {
    add(l->upper);
    add(l->middle);
    add(l->end);
  }
  add(spineBone);
  add(headBone);
  add(bodyBone);
  return out;
}

// The spine first: the arms hang from it.
std::vector<Ragdoll::Chain> BipedIK::limbChains() const {
  std::vector<Ragdoll::Chain> out;
  Ragdoll::Chain spine;
  for (GameObject* g : {spineBone.get(), headBone.get()})
    if (g) spine.push_back(g);
  if (!spine.empty()) out.push_back(spine);
  for (const IKLimb* l : {&leftArm, &rightArm, &leftLeg, &rightLeg})
    if (l->upper && l->middle && l->end) out.push_back({l->upper.get(), l->middle.get(), l->end.get()});
  return out;
}

void BipedIK::restoreAnimatedPose() {
  std::vector<BoneMemory> kept;
  for (GameObject* b : bones()) {
    Transform& t = b->transform();
    auto it = std::find_if(memory_.begin(), memory_.end(), [b](const BoneMemory& m) { return m.bone.get() == b; });
    if (it == memory_.end()) {
      kept.push_back({Ref<GameObject>(b), t.localPosition(), t.localPosition(), t.localRotation(), t.localRotation()});
      continue;
    }
    BoneMemory m = *it;
    // A value that still equals the last output was not written since, so the animated one is put
    // back. If animation left 1 and the solver made it 3, finding 3 restores 1, while finding 1.2
    // takes 1.2 as the new animated value. The exact comparison works because rememberOutput()
    // stores what the transform itself returns.
    if (t.localPosition() != m.solvedPosition)
      m.animatedPosition = t.localPosition();
    else if (m.animatedPosition != m.solvedPosition)
      t.setLocalPosition(m.animatedPosition);
    if (t.localRotation() != m.solvedRotation)
      m.animatedRotation = t.localRotation();
    else if (m.animatedRotation != m.solvedRotation)
      t.setLocalRotation(m.animatedRotation);
    kept.push_back(m);
  }
  // Rebuilt from the current bones, so the memory of a bone no longer assigned is dropped.
  memory_ = std::move(kept);
}

void BipedIK::showLastOutput() {
  for (const BoneMemory& m : memory_) {
    if (GameObject* b = m.bone.get()) {
      b->transform().setLocalPosition(m.solvedPosition);
      b->transform().setLocalRotation(m.solvedRotation);
    }
  }
}

void BipedIK::rememberOutput() {
  for (BoneMemory& m : memory_) {
    if (GameObject* b = m.bone.get()) {
      m.solvedPosition = b->transform().localPosition();
      m.solvedRotation = b->transform().localRotation();
    }
  }
}

void BipedIK::follow(IKEffector& fx, const char* what) {
  if (GameObject* t = fx.target.get()) {
    fx.position = t->transform().position();
    fx.rotation = t->transform().rotation();
    return;
  }
  // No object and not expired means nothing was ever bound, so the position set by hand stays in
  // use. Clearing an expired reference makes the warning come once.
  if (!fx.target.expired()) return;
  fx.target = Ref<GameObject>();
  engine().log().warning("BipedIK on '" + gameObject().name() + "': the target of the " + what +
                         " effector was destroyed; it holds the last place it read");
}

void BipedIK::follow(IKLimb& limb, const char* what) {
  if (GameObject* t = limb.bendGoalTarget.get()) {
    limb.bendGoal = t->transform().position();
    return;
  }
  if (!limb.bendGoalTarget.expired()) return;
  limb.bendGoalTarget = Ref<GameObject>();
  engine().log().warning("BipedIK on '" + gameObject().name() + "': the bend goal of the " + what +
                         " was destroyed; it holds the last place it read");
}

void BipedIK::followTargets() {
  follow(leftArm.effector, "left hand");
  follow(rightArm.effector, "right hand");
  follow(leftLeg.effector, "left foot");
  follow(rightLeg.effector, "right foot");
  follow(leftShoulder, "left shoulder");
  follow(rightShoulder, "right shoulder");
  follow(head, "head");
  follow(body, "body");
  follow(leftArm, "left arm");
  follow(rightArm, "right arm");
  follow(leftLeg, "left leg");
  follow(rightLeg, "right leg");
}

Vec3 BipedIK::moveBody() {
  GameObject* b = bodyBone.get();
  if (!b) return Vec3(0.f);
  Transform& t = b->transform();
  Vec3 before = t.position();
  if (body.positionWeight > 0.f) t.setPosition(lerp(before, body.position, body.positionWeight * weight));
  if (body.rotationWeight > 0.f)
    t.setRotation(slerpRotation(t.rotation(), body.rotation, body.rotationWeight * weight));
  // The world shift, which solveEffectors() passes on to the limbs; a turn of the body is not part
  // of it.
  return t.position() - before;
}

Vec3 BipedIK::moveShoulder(IKLimb& arm, const IKEffector& shoulder) {
  GameObject* up = arm.upper.get();
  if (!up || shoulder.positionWeight <= 0.f) return Vec3(0.f);
  Transform& t = up->transform();
  // Read after the body has moved, so the returned shift is the shoulder's own and can be added to
  // the body's without counting it twice.
  Vec3 before = t.position();
  Vec3 after = lerp(before, shoulder.position, shoulder.positionWeight * weight);
  t.setPosition(after);
  return after - before;
}

void BipedIK::solveLimb(IKLimb& limb, const Vec3& carried) {
  GameObject *u = limb.upper.get(), *m = limb.middle.get(), *e = limb.end.get();
  if (!u || !m || !e) return;
  IKEffector& fx = limb.effector;
  // With a relative weight of 0.5, a body that rises 0.2 lifts the target by 0.1; at 0 the target
  // stays where the effector says.
  Vec3 target = fx.position + carried * fx.maintainRelativePositionWeight;
  Vec3 bendHint = limb.bendGoalWeight > 0.f
                      ? lerp(m->transform().position(), limb.bendGoal, limb.bendGoalWeight)
                      : m->transform().position();
  solveTwoBone(*u, *m, *e, target, bendHint, fx.positionWeight * weight);
  // The end bone turns after the solve, because turning the bones above it would carry its
  // rotation away again.
  if (fx.rotationWeight > 0.f) {
    Transform& te = e->transform();
    te.setRotation(slerpRotation(te.rotation(), fx.rotation, fx.rotationWeight * weight));
  }
}

void BipedIK::turnHead() {
  GameObject* hb = headBone.get();
  GameObject* sp = spineBone.get();
  // The position effector only gives a direction: the spine turns to point the head at it, and the
  // head need not arrive there. The head's own rotation follows, since the spine's turn carries
  // the head with it.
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

// The body moves first and carries everything below it; a hand or foot keeps
// its place unless its relative weight lets it travel with the body and, for
// a hand, with its shoulder.
void BipedIK::solveEffectors() {
  Vec3 db = moveBody();
  Vec3 dl = moveShoulder(leftArm, leftShoulder);
  Vec3 dr = moveShoulder(rightArm, rightShoulder);
  solveLimb(leftArm, db + dl);
  solveLimb(rightArm, db + dr);
  solveLimb(leftLeg, db);
  solveLimb(rightLeg, db);
  turnHead();
}

void BipedIK::solve(float dt) {
  bool goingLimp = ragdoll && !limp_.limp();
  if (goingLimp) {
    // From the pose the rider showed, not from this frame's bare animation.
    showLastOutput();
    limp_.begin(limbChains(), gameObject().parent());
  }
  // In the frame the rider goes limp, showLastOutput() has already overwritten the new animation,
  // so this returns to the animated pose remembered earlier. The ragdoll must therefore begin
  // before this line.
  restoreAnimatedPose();
  followTargets();
  if (ragdoll) {
    // The frame it goes limp shows the pose it had; the fall starts on the next.
    limp_.step(goingLimp ? 0.f : dt, usableRagdollSettings());
  } else {
    limp_.end(ragdollSettings.blendBackTime);
    if (weight > 0.f) solveEffectors();
    limp_.blendBack(dt);
  }
  // Must stay last, after the ragdoll or the blend back has written too; otherwise the next solve
  // would take their output for new animation.
  rememberOutput();
}

RagdollSettings BipedIK::usableRagdollSettings() {
  // Checked on each limp frame, so settings that become usable again take over from the defaults.
  if (ragdollSettings.usable()) return ragdollSettings;
  if (!toldRagdollSettings_) {
    toldRagdollSettings_ = true;
    engine().log().warning("BipedIK on '" + gameObject().name() +
                           "': ragdoll settings hold a value that is not a number; the defaults hang the rider");
  }
  return RagdollSettings{};
}

void BipedIK::lateUpdate() { solve(engine().time().deltaTime()); }

}  // namespace eng
