/*
 * Simulates limp limbs as strings of points and turns the bones to match. begin() copies each
 * chain's joints into frame space; while limp, step() pins the first point to its joint,
 * alternates fall() and keepShape() in substeps, and lets pose() write the result to the bones.
 * The local rotations recorded by the last step() outlive end(), so that blendBack() can ease away
 * from them. All chains share the frame matrices, which must be current before any point is
 * converted.
 */
#include "engine/anim/Ragdoll.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/BoneAim.h"
#include "engine/core/GameObject.h"

namespace eng {

namespace {
constexpr float kMaxSubstep = 1.f / 60.f;

// dir kept within limitDegrees of ref.
Vec3 withinCone(const Vec3& dir, const Vec3& ref, float limitDegrees) {
  float limit = std::clamp(limitDegrees, 0.f, 180.f);
  if (glm::dot(dir, ref) >= std::cos(glm::radians(limit))) return dir;
  // A dir parallel or opposite to ref gives no usable cross product, so ref is crossed with an
  // axis it does not lie along.
  Vec3 ax = glm::cross(ref, dir);
  if (glm::length(ax) < 1e-6f) ax = glm::cross(ref, std::fabs(ref.x) < 0.9f ? axis::right : axis::up);
  // Turns ref by exactly the limit towards dir: with a limit of 70, a dir 100 degrees off comes
  // back 70 degrees off.
  return angleAxis(limit, ax) * ref;
}

Vec3 point(const Mat4& m, const Vec3& p) { return Vec3(m * Vec4(p, 1.f)); }
Vec3 direction(const Mat4& m, const Vec3& d) { return Vec3(m * Vec4(d, 0.f)); }
}  // namespace

bool RagdollSettings::usable() const {
  return std::isfinite(gravity.x) && std::isfinite(gravity.y) && std::isfinite(gravity.z) && std::isfinite(damping) &&
         std::isfinite(jointLimit);
}

void Ragdoll::begin(const std::vector<Chain>& chains, GameObject* frame) {
  frame_ = Ref<GameObject>(frame);
  // Identity first, so a null or flattened frame means world space and not the space of an earlier
  // run.
  toWorld_ = toFrame_ = Mat4(1.f);
  frameRotation_ = identityQuat();
  refreshFrame();
  chains_.clear();
  limpPose_.clear();
  for (const Chain& c : chains) addChain(c);
  limp_ = true;
}

void Ragdoll::refreshFrame() {
  GameObject* f = frame_.get();
  if (!f) return;  // the world, or the last place of a frame that is gone
  Mat4 m = f->transform().localToWorldMatrix();
  if (std::fabs(glm::determinant(m)) < 1e-12f) return;  // squashed flat: keep the last usable space
  toWorld_ = m;
  toFrame_ = glm::inverse(m);
  frameRotation_ = f->transform().rotation();
}

bool Ragdoll::addChain(const Chain& bones) {
  if (bones.empty() || std::find(bones.begin(), bones.end(), nullptr) != bones.end()) return false;
  size_t n = bones.size();
  std::vector<Vec3> world(n + 1);
  for (size_t i = 0; i < n; ++i) world[i] = bones[i]->transform().position();
  // The last bone has no joint beyond it: give it one on along the chain, half
  // as far as the bone before it reaches.
  GameObject* parent = bones[0]->parent();
  Vec3 before = n >= 2 ? world[n - 2] : parent ? parent->transform().position() : world[0] - axis::up;
  Vec3 run = world[n - 1] - before;
  if (glm::length(run) < 1e-4f) run = bones[n - 1]->transform().up() * 0.2f;
  world[n] = world[n - 1] + run * 0.5f;

  ChainState c;
  // Kept in the bone's own axes so pose() can find the far end again however the bone has turned
  // since.
  c.tip = glm::inverse(bones[n - 1]->transform().rotation()) * (world[n] - world[n - 1]);
  for (GameObject* b : bones) c.bones.emplace_back(b);
  for (const Vec3& w : world) c.points.push_back(point(toFrame_, w));
  c.previous = c.points;
  for (size_t i = 0; i < n; ++i) {
    Vec3 d = c.points[i + 1] - c.points[i];
    float len = glm::length(d);
    c.lengths.push_back(len);
    c.startDirections.push_back(len > 1e-6f ? d / len : -axis::up);
  }
  c.anchor = Ref<GameObject>(parent);
  c.anchorStart = anchorRotation(c);
  chains_.push_back(std::move(c));
  return true;
}

Quat Ragdoll::anchorRotation(const ChainState& c) const {
  GameObject* a = c.anchor.get();
  Quat world = a ? a->transform().rotation() : identityQuat();
  return glm::inverse(frameRotation_) * world;
}

void Ragdoll::fall(ChainState& c, float h, const RagdollSettings& s) {
  Vec3 g = direction(toFrame_, s.gravity);
  // Velocity is held as the distance covered in the last substep. A damping of 3 at h = 1/60 keeps
  // exp(-0.05), about 95 percent of it.
  float keep = std::exp(-std::max(s.damping, 0.f) * h);
  for (size_t i = 1; i < c.points.size(); ++i) {
    Vec3 v = (c.points[i] - c.previous[i]) * keep;
    c.previous[i] = c.points[i];
    c.points[i] += v + g * (h * h);
  }
  // A bone standing straight up against gravity would balance there for ever;
  // a limp body slumps forward instead.
  float gl = glm::length(g);
  if (gl < 1e-6f) return;
  Vec3 down = g / gl;
  Vec3 slump = axis::forward - down * glm::dot(axis::forward, down);
  if (glm::length(slump) < 1e-3f) slump = axis::right - down * glm::dot(axis::right, down);
  slump = glm::normalize(slump);
  for (size_t i = 0; i + 1 < c.points.size(); ++i) {
    Vec3 d = c.points[i + 1] - c.points[i];
    float len = glm::length(d);
    // Catches bones within about 0.8 degrees of upright; keepShape() takes out the small stretch
    // the nudge adds.
    if (len > 1e-6f && glm::dot(d / len, down) < -0.9999f) c.points[i + 1] += slump * (1e-3f * c.lengths[i]);
  }
}

// Runs from the root outwards, because each end is placed from the corrected end before it. Only
// points change, not previous, so every correction becomes part of the velocity in the next
// fall().
void Ragdoll::keepShape(ChainState& c, float jointLimit) {
  Quat carried = anchorRotation(c) * glm::inverse(c.anchorStart);
  Vec3 parentNow(0.f);
  for (size_t i = 0; i < c.lengths.size(); ++i) {
    // The reference turns with the parent bone: in a straight chain with a limit of 70, the second
    // bone can end up 140 degrees from its start direction.
    Vec3 ref = i == 0 ? carried * c.startDirections[0]
                      : rotationFromTo(c.startDirections[i - 1], parentNow) * c.startDirections[i];
    Vec3 d = c.points[i + 1] - c.points[i];
    float len = glm::length(d);
    Vec3 dir = withinCone(len > 1e-6f ? d / len : ref, ref, jointLimit);
    c.points[i + 1] = c.points[i] + dir * c.lengths[i];
    parentNow = dir;
  }
}

void Ragdoll::pose(ChainState& c) {
  size_t n = c.bones.size();
  for (size_t i = 0; i < n; ++i) {
    Transform& t = c.bones[i]->transform();
    // Read inside the loop, since aiming the earlier bones has already moved this joint.
    Vec3 end = i + 1 < n ? c.bones[i + 1]->transform().position() : t.position() + t.rotation() * c.tip;
    aimBone(t, end - t.position(), point(toWorld_, c.points[i + 1]) - t.position(), 1.f);
  }
}

void Ragdoll::step(float dt, const RagdollSettings& settings) {
  if (!limp_) return;
  refreshFrame();
  // A dt of 0.04 gives ceil(2.4) = 3 substeps of about 0.0133 s; a negative or NaN dt gives none.
  int substeps = dt > 0.f ? static_cast<int>(std::ceil(dt / kMaxSubstep)) : 0;
  float h = substeps > 0 ? dt / static_cast<float>(substeps) : 0.f;
  limpPose_.clear();
  for (ChainState& c : chains_) {
    bool whole = std::all_of(c.bones.begin(), c.bones.end(), [](const Ref<GameObject>& b) { return bool(b); });
    if (!whole) continue;  // a bone was destroyed: the rest of that chain stays as it is
    c.points[0] = point(toFrame_, c.bones[0]->transform().position());
    for (int k = 0; k < substeps; ++k) {
      fall(c, h, settings);
      keepShape(c, settings.jointLimit);
    }
    pose(c);
    for (const auto& b : c.bones) limpPose_.push_back({b, b->transform().localRotation()});
  }
}

void Ragdoll::end(float blendTime) {
  if (!limp_) return;
  limp_ = false;
  chains_.clear();
  blendElapsed_ = 0.f;
  blendTime_ = blendTime;
  // The negated test also catches NaN. With the list empty, blendBack() returns before it divides
  // by blendTime_.
  if (!(blendTime > 0.f)) limpPose_.clear();
}

// Expects the bones to carry this frame's solved pose already, as it blends from the held rotation
// to the one it finds. At 0.1 s of a 0.5 s blend, k is 0.2.
void Ragdoll::blendBack(float dt) {
  if (limp_ || limpPose_.empty()) return;
  blendElapsed_ += std::max(dt, 0.f);
  float k = blendElapsed_ / blendTime_;
  if (k >= 1.f) {
    limpPose_.clear();
    return;
  }
  for (const HeldRotation& held : limpPose_) {
    GameObject* b = held.bone.get();
    if (!b) continue;
    Transform& t = b->transform();
    t.setLocalRotation(slerpRotation(held.local, t.localRotation(), k));
  }
}

}  // namespace eng
