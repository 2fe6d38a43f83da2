#pragma once
#include <vector>

#include "engine/math/Math.h"

namespace eng {

struct SplineSample {
  Vec3 position{0.f};
  Vec3 tangent{0.f, 0.f, 1.f};  // unit direction of travel
  Vec3 up{0.f, 1.f, 0.f};       // unit, perpendicular to the tangent
  Quat rotation{1.f, 0.f, 0.f, 0.f};  // forward = tangent, up = up
};

// A Catmull-Rom curve through its points, open or closed, measured by an
// arc-length table so distances along it are real lengths.
class SplineCurve {
 public:
  SplineCurve() = default;
  // Optional `ups` give a banking up vector per point (blended between points).
  SplineCurve(std::vector<Vec3> points, bool closed, std::vector<Vec3> ups = {});
  void set(std::vector<Vec3> points, bool closed, std::vector<Vec3> ups = {});

  const std::vector<Vec3>& points() const { return points_; }
  bool closed() const { return closed_; }
  bool valid() const { return points_.size() >= 2; }
  float length() const { return total_; }
  // Any distance folded into [0, length): past the end wraps to the start,
  // below zero wraps back from the end.
  float wrap(float distance) const;
  // The point reached by moving `distance` from the start (wrapped).
  SplineSample sample(float distance) const;
  Vec3 position(float distance) const { return sample(distance).position; }
  // Distance of the curve point nearest to p.
  float closestDistance(const Vec3& p) const;

 private:
  int segmentCount() const;
  Vec3 evaluate(int seg, float u) const;
  Vec3 derivative(int seg, float u) const;
  Vec3 control(int i) const;
  Vec3 upAt(int seg, float u) const;

  static constexpr int kStepsPerSegment = 24;
  std::vector<Vec3> points_;
  std::vector<Vec3> ups_;
  bool closed_ = false;
  std::vector<float> table_;  // cumulative length at each step
  float total_ = 0.f;
};

}  // namespace eng
