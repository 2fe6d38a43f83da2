#pragma once
#include <vector>

#include "engine/core/Lifetime.h"
#include "engine/math/Math.h"

namespace eng {

class GameObject;

// How a limp rider hangs.
struct RagdollSettings {
  Vec3 gravity{0.f, -9.81f, 0.f};  // world, units per second squared
  float damping = 3.f;             // swing speed lost per second (exponential)
  // How far in degrees a bone may swing from the direction it had when the
  // rider went limp, as its parent bone carries that direction along.
  float jointLimit = 70.f;
  // Seconds over which the solved pose takes over again once the ragdoll is
  // switched off; 0 (or anything not above it) snaps straight back.
  float blendBackTime = 0.f;

  // Every field finite; a gravity, damping or limit that is not would turn
  // the limbs into NaN.
  bool usable() const;
};

// A procedural limp body. Each chain of bones (spine to head, shoulder to
// hand, hip to foot) hangs from its first joint as a string of points that
// fall under gravity with damping, keep their lengths and stay within the
// joint limit; the bones are turned to follow the points. The points live in
// the space of a frame object (the rider's parent, the bike): the limbs swing
// relative to it and travel with it, while gravity stays world down whatever
// way the frame is turned. There is no ground: the limbs settle hanging.
class Ragdoll {
 public:
  // Bones from the chain's root joint outwards; a bone points at the next one,
  // the last one on along the way the chain runs.
  using Chain = std::vector<GameObject*>;

  // Goes limp from the rig's current pose, at rest. A null frame is the world.
  void begin(const std::vector<Chain>& chains, GameObject* frame);
  // Lets the points fall for dt seconds and turns the bones to them; dt 0 only
  // poses the bones.
  void step(float dt, const RagdollSettings& settings);
  bool limp() const { return limp_; }

  // Stops hanging. With a blend time, blendBack() then eases each frame's
  // solved pose in from the last limp one.
  void end(float blendTime);
  void blendBack(float dt);
  bool blending() const { return !limp_ && !limpPose_.empty(); }

 private:
  struct ChainState {
    std::vector<Ref<GameObject>> bones;
    Ref<GameObject> anchor;  // the first bone's parent: it carries the first direction
    Quat anchorStart{1.f, 0.f, 0.f, 0.f};
    std::vector<Vec3> points, previous;  // frame space; points[0] sits on the first joint
    std::vector<float> lengths;
    std::vector<Vec3> startDirections;
    Vec3 tip{0.f};  // the last bone's far end in that bone's own axes
  };
  struct HeldRotation {
    Ref<GameObject> bone;
    Quat local;
  };

  bool addChain(const Chain& bones);
  void refreshFrame();
  Quat anchorRotation(const ChainState& c) const;
  void fall(ChainState& c, float h, const RagdollSettings& s);
  void keepShape(ChainState& c, float jointLimit);
  void pose(ChainState& c);

  bool limp_ = false;
  std::vector<ChainState> chains_;
  Ref<GameObject> frame_;
  Mat4 toWorld_{1.f}, toFrame_{1.f};
  Quat frameRotation_{1.f, 0.f, 0.f, 0.f};
  std::vector<HeldRotation> limpPose_;
  float blendTime_ = 0.f, blendElapsed_ = 0.f;
};

}  // namespace eng
