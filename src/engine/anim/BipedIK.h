#pragma once
#include <vector>

#include "engine/anim/Ragdoll.h"
#include "engine/core/Component.h"
#include "engine/core/Lifetime.h"
#include "engine/math/Math.h"

namespace eng {

class GameObject;

// Where a body part should be and how strongly. A bound target is read every
// frame before solving and its world position and rotation replace the ones
// set here; once it is destroyed the effector holds the last place it read
// (with a warning). maintainRelativePositionWeight lets a hand or foot travel
// along when its shoulder or the body moves.
struct IKEffector {
  Ref<GameObject> target;
  Vec3 position{0.f};  // world
  Quat rotation{1.f, 0.f, 0.f, 0.f};
  float positionWeight = 0.f;
  float rotationWeight = 0.f;
  float maintainRelativePositionWeight = 0.f;
};

// Upper bone, middle bone and end bone of an arm or a leg.
struct IKLimb {
  Ref<GameObject> upper, middle, end;
  IKEffector effector;
  // Bends the middle joint towards bendGoal (world, or the bound object's
  // position) by this weight; otherwise the limb keeps the bend plane it has.
  float bendGoalWeight = 0.f;
  Vec3 bendGoal{0.f};
  Ref<GameObject> bendGoalTarget;
};

// The least full-body solver the riders need. Each frame, in lateUpdate (after
// every update, routine and tween has animated the rig and moved the bound
// targets, whatever order the components were made in):
//   1. bones go back to this frame's animated pose: a channel (local position
//      or rotation) that nobody wrote since the last solve gets the value it
//      had before that solve, so weights never build on last frame's output;
//   2. bound targets are read;
//   3. the body bone is moved, then the shoulders, then each limb is solved
//      by two-bone IK and blended with the animated pose by its weights, then
//      the spine turns the head towards its effector.
// A target moved in another component's lateUpdate may be read a frame late.
//
// Setting `ragdoll` makes the rider go limp (see Ragdoll) from the pose it
// showed; the solver stands down meanwhile. Clearing it hands the rig back to
// the animation and the solver, at once or over ragdollSettings.blendBackTime.
class BipedIK : public Component {
 public:
  IKLimb leftArm, rightArm, leftLeg, rightLeg;
  IKEffector leftShoulder, rightShoulder;
  IKEffector head;
  IKEffector body;  // places bodyBone; hands and feet may travel along
  Ref<GameObject> headBone;
  Ref<GameObject> spineBone;  // turned to bring the head towards its effector
  Ref<GameObject> bodyBone;   // the pelvis: the root of the legs and the spine
  bool ragdoll = false;
  RagdollSettings ragdollSettings;
  float weight = 1.f;  // master blend

  void lateUpdate() override;
  // One frame of the solver as lateUpdate runs it; dt moves a limp rider on.
  void solve(float dt = 0.f);

  // One limb: places `end` at target (as far as the bones reach) with the
  // middle joint bent towards `bendHint`, blended by weight.
  static void solveTwoBone(GameObject& upper, GameObject& middle, GameObject& end, const Vec3& target,
                           const Vec3& bendHint, float weight);

 private:
  struct BoneMemory {
    Ref<GameObject> bone;
    Vec3 animatedPosition, solvedPosition;
    Quat animatedRotation, solvedRotation;
  };
  std::vector<GameObject*> bones() const;
  std::vector<Ragdoll::Chain> limbChains() const;
  void restoreAnimatedPose();
  void showLastOutput();
  void rememberOutput();
  void followTargets();
  void follow(IKEffector& fx, const char* what);
  void follow(IKLimb& limb, const char* what);
  void solveEffectors();
  Vec3 moveBody();
  void solveLimb(IKLimb& limb, const Vec3& carried);
  Vec3 moveShoulder(IKLimb& arm, const IKEffector& shoulder);
  void turnHead();
  RagdollSettings usableRagdollSettings();

  std::vector<BoneMemory> memory_;
  Ragdoll limp_;
  bool toldRagdollSettings_ = false;
};

}  // namespace eng
