#pragma once
#include "engine/core/Component.h"
#include "engine/core/Lifetime.h"
#include "engine/math/Math.h"

namespace eng {

class GameObject;

// Where a body part should be and how strongly. maintainRelativePositionWeight
// lets a hand or foot travel along when its shoulder or the body moves.
struct IKEffector {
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
  // Bends the middle joint towards bendGoal (world) by this weight; otherwise
  // the limb keeps the bend plane it has.
  float bendGoalWeight = 0.f;
  Vec3 bendGoal{0.f};
};

// The least full-body solver the riders need: shoulders are moved first,
// then each limb is solved by two-bone IK and blended with the animated pose
// by its weights, then the head is turned towards its effector. A ragdoll
// stops solving so the rider can go limp.
class BipedIK : public Component {
 public:
  IKLimb leftArm, rightArm, leftLeg, rightLeg;
  IKEffector leftShoulder, rightShoulder;
  IKEffector head;
  Ref<GameObject> headBone;
  Ref<GameObject> spineBone;  // turned to bring the head towards its effector
  bool ragdoll = false;
  float weight = 1.f;  // master blend

  void lateUpdate() override;
  void solve();

  // One limb: places `end` at target (as far as the bones reach) with the
  // middle joint bent towards `bendHint`, blended by weight.
  static void solveTwoBone(GameObject& upper, GameObject& middle, GameObject& end, const Vec3& target,
                           const Vec3& bendHint, float weight);

 private:
  void solveLimb(IKLimb& limb, const Vec3& shoulderDelta);
  Vec3 moveShoulder(IKLimb& arm, const IKEffector& shoulder);
};

}  // namespace eng
