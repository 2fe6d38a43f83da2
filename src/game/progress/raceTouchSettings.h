#pragma once
// How a drag steers a rider in the race. Both the gameplay settings and each
// rider's character settings carry this group under the same names (only the
// gameplay settings' copy is read); the keys sit flat among the asset's others.
#include "engine/math/Math.h"

struct raceTouchSettings {
  float raceDetlaTouchRecoverySpeed = 0.f;
  float raceDeltaTouchScreenDivider = 1.f;
  float raceDeltaTouchBikeYEuler = 0.f;
  float raceDeltaTouchBikeZEuler = 0.f;
  float raceDeltaTouchSteerYEuler = 0.f;
  float raceDeltaTouchFollowSpeed = 0.f;
  eng::Vec3 raceDeltaTouchBodyOffset{0.f};
  eng::Vec3 raceDeltaTouchHeadOffset{0.f};

  template <class V>
  void raceTouchFields(V& v) {
    v("raceDetlaTouchRecoverySpeed", raceDetlaTouchRecoverySpeed);
    v("raceDeltaTouchScreenDivider", raceDeltaTouchScreenDivider);
    v("raceDeltaTouchBikeYEuler", raceDeltaTouchBikeYEuler);
    v("raceDeltaTouchBikeZEuler", raceDeltaTouchBikeZEuler);
    v("raceDeltaTouchSteerYEuler", raceDeltaTouchSteerYEuler);
    v("raceDeltaTouchFollowSpeed", raceDeltaTouchFollowSpeed);
    v("raceDeltaTouchBodyOffset", raceDeltaTouchBodyOffset);
    v("raceDeltaTouchHeadOffset", raceDeltaTouchHeadOffset);
  }
};
