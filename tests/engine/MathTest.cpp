#include <gtest/gtest.h>

#include <set>

#include "engine/math/Math.h"
#include "engine/math/Random.h"

using namespace eng;

TEST(Math, RoundHalfEvenAndTruncation) {
  struct Case {
    double v;
    int rounded, truncated;
  };
  for (Case c : {Case{2.5, 2, 2}, Case{3.5, 4, 3}, Case{-2.5, -2, -2}, Case{0.5, 0, 0}, Case{1.5, 2, 1},
                 Case{2.4999, 2, 2}, Case{-3.7, -4, -3}, Case{1e12, 2147483647, 2147483647}}) {
    EXPECT_EQ(roundHalfEven(c.v), c.rounded) << c.v;
    EXPECT_EQ(truncToInt(c.v), c.truncated) << c.v;
  }
  EXPECT_EQ(truncToInt(std::nan("")), 0);
}

TEST(Math, LerpAndInverseLerpClamp) {
  EXPECT_FLOAT_EQ(lerp(0.f, 10.f, 1.5f), 10.f);
  EXPECT_FLOAT_EQ(lerp(0.f, 10.f, -1.f), 0.f);
  EXPECT_FLOAT_EQ(lerp(2.f, 4.f, 0.25f), 2.5f);
  EXPECT_FLOAT_EQ(inverseLerp(0.f, 10.f, 15.f), 1.f);
  EXPECT_FLOAT_EQ(inverseLerp(10.f, 0.f, 2.5f), 0.75f);  // reversed ranges count down
  EXPECT_FLOAT_EQ(inverseLerp(3.f, 3.f, 3.f), 0.f);
}

TEST(Math, EulerConventionRoundTrips) {
  // +90 yaw turns forward into right.
  Vec3 f = fromEuler({0.f, 90.f, 0.f}) * axis::forward;
  EXPECT_NEAR(f.x, 1.f, 1e-5f);
  EXPECT_NEAR(f.z, 0.f, 1e-5f);
  for (Vec3 e : {Vec3(10, 20, 30), Vec3(350, 170, 5), Vec3(45, 0, 270), Vec3(0, 300, 0)}) {
    Vec3 back = toEuler(fromEuler(e));
    Quat a = fromEuler(e), b = fromEuler(back);
    EXPECT_NEAR(angleBetween(a, b), 0.f, 0.05f) << e.x << "," << e.y << "," << e.z;
    for (int i = 0; i < 3; ++i) {
      EXPECT_GE(back[i], 0.f);
      EXPECT_LT(back[i], 360.f);
    }
  }
  // Roll happens first, yaw last: pitch then yaw is not yaw then pitch.
  Quat q = fromEuler({90.f, 90.f, 0.f});
  Vec3 up = q * axis::up;
  EXPECT_NEAR(up.x, 1.f, 1e-5f);  // pitched forward onto +Z, then yawed onto +X
}

TEST(Math, RotationLerpAndAngle) {
  Quat a = identityQuat();
  Quat b = angleAxis(90.f, axis::up);
  EXPECT_NEAR(angleBetween(a, b), 90.f, 1e-3f);
  EXPECT_EQ(angleBetween(a, a), 0.f);
  EXPECT_NEAR(angleBetween(a, -b), 90.f, 1e-3f);  // the same rotation either sign
  Quat half = lerpRotation(a, b, 0.5f);
  EXPECT_NEAR(angleBetween(a, half), 45.f, 1e-3f);
  // The other sign of the same target still blends the short way.
  Quat halfNeg = lerpRotation(a, -b, 0.5f);
  EXPECT_NEAR(angleBetween(a, halfNeg), 45.f, 1e-3f);
  EXPECT_NEAR(angleBetween(lerpRotation(a, b, 7.f), b), 0.f, 1e-3f);  // clamped
}

TEST(Math, LookRotationFacesForwardWithUp) {
  Quat q = lookRotation({1.f, 0.f, 0.f});
  Vec3 f = q * axis::forward, u = q * axis::up;
  EXPECT_NEAR(f.x, 1.f, 1e-5f);
  EXPECT_NEAR(u.y, 1.f, 1e-5f);
  EXPECT_EQ(lookRotation(Vec3(0.f)), identityQuat());
}

TEST(Random, RangesAndSeeding) {
  Random r(7);
  std::set<int> ints;
  for (int i = 0; i < 2000; ++i) {
    int v = r.range(3, 6);
    ints.insert(v);
    float f = r.range(-1.f, 2.f);
    ASSERT_GE(f, -1.f);
    ASSERT_LE(f, 2.f);
  }
  EXPECT_EQ(ints, (std::set<int>{3, 4, 5}));  // upper bound never drawn
  EXPECT_EQ(r.range(4, 4), 4);
  EXPECT_EQ(r.range(5.f, 5.f), 5.f);
  float rev = r.range(2.f, -2.f);
  EXPECT_GE(rev, -2.f);
  EXPECT_LE(rev, 2.f);
  Random a(99), b(99);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(a.range(0, 1000), b.range(0, 1000));
}
