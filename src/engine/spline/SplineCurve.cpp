/*
 * Turns a list of points into a smooth curve that is sampled by travelled length rather than by
 * curve parameter. Setting the points walks the curve in small straight steps and records the
 * running length in a table. Sampling wraps the distance, searches the table for the step it falls
 * in, and evaluates position, tangent and up there. Points and table must match, so they are
 * rebuilt together.
 */
#include "engine/spline/SplineCurve.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace eng {

SplineCurve::SplineCurve(std::vector<Vec3> points, bool closed, std::vector<Vec3> ups) {
  set(std::move(points), closed, std::move(ups));
}

void SplineCurve::set(std::vector<Vec3> points, bool closed, std::vector<Vec3> ups) {
  points_ = std::move(points);
  ups_ = std::move(ups);
  if (!ups_.empty() && ups_.size() != points_.size()) ups_.clear();  // a partial list would misalign
  closed_ = closed && points_.size() >= 3;
  table_.clear();
  total_ = 0.f;
  if (!valid()) return;
  int segs = segmentCount();
  // One entry per step plus the leading zero: three open points give 2 segments and 49 entries,
  // entry i holding the length after i steps.
  table_.reserve(static_cast<size_t>(segs * kStepsPerSegment + 1));
  table_.push_back(0.f);
  Vec3 prev = evaluate(0, 0.f);
  for (int s = 0; s < segs; ++s) {
    for (int k = 1; k <= kStepsPerSegment; ++k) {
      Vec3 p = evaluate(s, static_cast<float>(k) / kStepsPerSegment);
      total_ += glm::length(p - prev);
      table_.push_back(total_);
      prev = p;
    }
  }
}

int SplineCurve::segmentCount() const {
  int n = static_cast<int>(points_.size());
  return closed_ ? n : n - 1;
}

Vec3 SplineCurve::control(int i) const {
  int n = static_cast<int>(points_.size());
  // The second modulo brings negatives into range: with 4 points, -1 gives 3, so the first segment
  // takes the last point as its neighbour.
  if (closed_) return points_[static_cast<size_t>(((i % n) + n) % n)];
  if (i < 0) return points_[0] * 2.f - points_[1];  // mirrored so the ends run straight
  if (i >= n) return points_[static_cast<size_t>(n - 1)] * 2.f - points_[static_cast<size_t>(n - 2)];
  return points_[static_cast<size_t>(i)];
}

Vec3 SplineCurve::evaluate(int s, float u) const {
  Vec3 p0 = control(s - 1), p1 = control(s), p2 = control(s + 1), p3 = control(s + 2);
  float u2 = u * u, u3 = u2 * u;
  return 0.5f * ((2.f * p1) + (-p0 + p2) * u + (2.f * p0 - 5.f * p1 + 4.f * p2 - p3) * u2 +
                 (-p0 + 3.f * p1 - 3.f * p2 + p3) * u3);
}

Vec3 SplineCurve::derivative(int s, float u) const {
  Vec3 p0 = control(s - 1), p1 = control(s), p2 = control(s + 1), p3 = control(s + 2);
  return 0.5f * ((-p0 + p2) + 2.f * (2.f * p0 - 5.f * p1 + 4.f * p2 - p3) * u +
                 3.f * (-p0 + 3.f * p1 - 3.f * p2 + p3) * u * u);
}

Vec3 SplineCurve::upAt(int s, float u) const {
  if (ups_.empty()) return axis::up;
  int n = static_cast<int>(points_.size());
  Vec3 a = ups_[static_cast<size_t>(s % n)], b = ups_[static_cast<size_t>((s + 1) % n)];
  return lerp(a, b, u);
}

float SplineCurve::wrap(float d) const {
  if (total_ <= 0.f || !std::isfinite(d)) return 0.f;
  float r = std::fmod(d, total_);
  if (r < 0.f) r += total_;
  // A tiny negative remainder plus total_ can round up to total_ itself, which would fall outside
  // the half-open range.
  if (r >= total_) r = 0.f;
  return r;
}

SplineSample SplineCurve::sample(float distance) const {
  SplineSample out;
  if (!valid()) {
    if (!points_.empty()) out.position = points_[0];
    return out;
  }
  float d = wrap(distance);
  // Finds the first entry beyond d, so d lies between entries i - 1 and i; the clamps keep both
  // indexes inside the table.
  auto it = std::upper_bound(table_.begin(), table_.end(), d);
  size_t i = static_cast<size_t>(std::max<std::ptrdiff_t>(1, it - table_.begin()));
  i = std::min(i, table_.size() - 1);
  float a = table_[i - 1], b = table_[i];
  float f = b > a ? (d - a) / (b - a) : 0.f;
  float step = static_cast<float>(i - 1) + f;
  int seg = std::min(static_cast<int>(step / kStepsPerSegment), segmentCount() - 1);
  // Step 30.5 falls in segment 1 with u = 6.5 / 24, about 0.27.
  float u = (step - static_cast<float>(seg * kStepsPerSegment)) / kStepsPerSegment;
  out.position = evaluate(seg, u);
  Vec3 t = derivative(seg, u);
  if (glm::length(t) < 1e-6f) t = control(seg + 1) - control(seg);
  out.tangent = glm::length(t) > 1e-6f ? glm::normalize(t) : axis::forward;
  Vec3 up = upAt(seg, u);
  Vec3 side = glm::cross(up, out.tangent);
  // An up parallel to the tangent leaves no side vector, so forward takes its place.
  if (glm::length(side) < 1e-5f) side = glm::cross(axis::forward, out.tangent);
  side = glm::normalize(side);
  out.up = glm::normalize(glm::cross(out.tangent, side));
  out.rotation = lookRotation(out.tangent, out.up);
  return out;
}

float SplineCurve::closestDistance(const Vec3& p) const {
  if (!valid()) return 0.f;
  float best = std::numeric_limits<float>::max(), bestD = 0.f;
  int segs = segmentCount();
  size_t idx = 0;
  for (int s = 0; s < segs; ++s) {
    for (int k = 0; k < kStepsPerSegment; ++k, ++idx) {
      Vec3 q = evaluate(s, static_cast<float>(k) / kStepsPerSegment);
      float dd = glm::length(q - p);
      if (dd < best) {
        best = dd;
        // idx advances with the inner loop, so this is the length at the tested point; the answer
        // lands on a step, not between two.
        bestD = table_[idx];
      }
    }
  }
  return bestD;
}

}  // namespace eng
