/*
 * Free functions for blending, rotations, angles and number conversion, none of which keeps state
 * between calls. Rotations are built from angleAxis() turns in the order yaw, pitch, roll, and
 * toEuler() undoes exactly that order, so the two must change together. Blends limit their factor
 * through clamp01() unless named otherwise, and degenerate input mostly gets a plain answer such
 * as the identity or 0.
 */
#include "engine/math/Math.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace eng {

float clamp01(float t) { return t < 0.f ? 0.f : (t > 1.f ? 1.f : t); }

float lerp(float a, float b, float t) { return a + (b - a) * clamp01(t); }
Vec3 lerp(const Vec3& a, const Vec3& b, float t) { return a + (b - a) * clamp01(t); }
Vec4 lerp(const Vec4& a, const Vec4& b, float t) { return a + (b - a) * clamp01(t); }
float lerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
Vec3 lerpUnclamped(const Vec3& a, const Vec3& b, float t) { return a + (b - a) * t; }

float inverseLerp(float a, float b, float v) {
  // Equal ends would divide by zero.
  if (a == b) return 0.f;
  return clamp01((v - a) / (b - a));
}

Quat lerpRotation(const Quat& a, const Quat& b, float t) {
  t = clamp01(t);
  // q and -q are the same rotation; taking the one with a non-negative dot keeps the blend of two
  // unit quaternions well away from zero length.
  Quat target = glm::dot(a, b) < 0.f ? -b : b;
  Quat r(a.w + (target.w - a.w) * t, a.x + (target.x - a.x) * t, a.y + (target.y - a.y) * t,
         a.z + (target.z - a.z) * t);
  float len = glm::length(r);
  return len > 0.f ? r / len : identityQuat();
}

Quat slerpRotation(const Quat& a, const Quat& b, float t) {
  return glm::normalize(glm::slerp(a, b, clamp01(t)));
}

float angleBetween(const Quat& a, const Quat& b) {
  float d = glm::dot(a, b);
  // Near a dot of 1, acos turns rounding noise into visible angles, so turns under about 0.16
  // degrees count as none.
  if (d > 0.999999f) return 0.f;
  return glm::degrees(2.f * std::acos(std::min(std::fabs(d), 1.f)));
}

Quat powRotation(const Quat& qIn, float times) {
  Quat q = glm::normalize(qIn);
  if (q.w < 0.f) q = -q;  // the short way round
  float sinHalf = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z);
  if (sinHalf < 1e-7f) return identityQuat();
  // A quaternion holds half its angle: a 90 degree turn taken 1.5 times goes from a half of 45 to
  // 67.5, a turn of 135.
  float half = std::atan2(sinHalf, q.w) * times;
  Vec3 axisDir = Vec3(q.x, q.y, q.z) / sinHalf;
  Vec3 v = axisDir * std::sin(half);
  return Quat(std::cos(half), v.x, v.y, v.z);
}

Quat angleAxis(float degrees, const Vec3& axisDir) {
  return glm::angleAxis(glm::radians(degrees), glm::normalize(axisDir));
}

Quat fromEuler(const Vec3& d) {
  return angleAxis(d.y, axis::up) * angleAxis(d.x, axis::right) * angleAxis(d.z, axis::forward);
}

namespace {
float wrap360(float deg) {
  float r = std::fmod(deg, 360.f);
  if (r < 0.f) r += 360.f;
  // A tiny negative such as -1e-6 plus 360 rounds to exactly 360, which must become 0 to stay
  // below it.
  if (r >= 360.f) r -= 360.f;
  return r;
}
}  // namespace

Vec3 toEuler(const Quat& qIn) {
  // glm matrices are column-major: m[col][row].
  glm::mat3 m = glm::mat3_cast(glm::normalize(qIn));
  auto at = [&](int row, int col) { return m[col][row]; };
  // In yaw * pitch * roll this element is minus the sine of the pitch; rounding can push it past
  // 1, where asin gives NaN.
  float sx = -at(1, 2);
  sx = std::clamp(sx, -1.f, 1.f);
  float x = std::asin(sx), y, z;
  if (std::fabs(sx) < 0.99999f) {
    y = std::atan2(at(0, 2), at(2, 2));
    z = std::atan2(at(1, 0), at(1, 1));
  } else {
    // Looking straight up or down: roll and yaw share an axis; put it all in yaw.
    z = 0.f;
    // With roll taken as 0 the first column is (cos yaw, 0, -sin yaw). Pitch 90, yaw 30, roll 10
    // reads back as yaw 20.
    y = std::atan2(-at(2, 0), at(0, 0));
  }
  return {wrap360(glm::degrees(x)), wrap360(glm::degrees(y)), wrap360(glm::degrees(z))};
}

Quat lookRotation(const Vec3& forwardIn, const Vec3& upIn) {
  float len = glm::length(forwardIn);
  if (len < 1e-6f) return identityQuat();
  Vec3 f = forwardIn / len;
  // Up cross forward gives +X for +Y and +Z; swapping the operands would mirror the basis.
  Vec3 r = glm::cross(upIn, f);
  if (glm::length(r) < 1e-6f) {
    // Forward is parallel to up: pick any right that is perpendicular.
    r = glm::cross(std::fabs(f.y) < 0.9f ? axis::up : axis::forward, f);
  }
  r = glm::normalize(r);
  Vec3 u = glm::cross(f, r);
  glm::mat3 m(r, u, f);  // columns: where +X, +Y, +Z go
  return glm::normalize(glm::quat_cast(m));
}

float deltaAngle(float a, float b) {
  // fmod leaves less than a full turn either way, so one correction is enough: 350 to 10 gives
  // -340, then 20.
  float d = std::fmod(b - a, 360.f);
  if (d > 180.f) d -= 360.f;
  if (d <= -180.f) d += 360.f;
  return d;
}

float moveTowards(float current, float target, float maxDelta) {
  if (std::fabs(target - current) <= maxDelta) return target;
  return current + (target > current ? maxDelta : -maxDelta);
}

int32_t roundHalfEven(double v) {
  if (std::isnan(v)) return 0;
  double r = std::nearbyint(v);  // default rounding mode: to nearest, ties to even
  // Limits are checked before the cast, since converting an out-of-range double to an integer is
  // undefined.
  if (r >= static_cast<double>(std::numeric_limits<int32_t>::max()))
    return std::numeric_limits<int32_t>::max();
  if (r <= static_cast<double>(std::numeric_limits<int32_t>::min()))
    return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(r);
}

int32_t truncToInt(double v) {
  if (std::isnan(v)) return 0;
  double t = std::trunc(v);
  if (t >= static_cast<double>(std::numeric_limits<int32_t>::max()))
    return std::numeric_limits<int32_t>::max();
  if (t <= static_cast<double>(std::numeric_limits<int32_t>::min()))
    return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(t);
}

std::string shortestText(float v, bool fixed) {
  if (!std::isfinite(v)) return v != v ? "nan" : (v < 0.f ? "-inf" : "inf");
  v += 0.f;  // a negative zero reads as a plain one
  // The fewest digits that read back as the same float, in one form.
  const auto shortest = [v](const char* form, int from, int to) {
    char text[64];
    for (int digits = from; digits <= to; ++digits) {
      std::snprintf(text, sizeof text, form, digits, static_cast<double>(v));
      // Stops at the first digit count that survives the round trip: 0.1f fails as "0" and passes
      // as "0.1".
      if (std::strtof(text, nullptr) == v) break;
    }
    return std::string(text);
  };
  // Nine significant digits always read back as the same float; a float has at most 45 after the point.
  const std::string plain = shortest("%.*f", 0, 45);
  if (fixed) return plain;
  const std::string exponent = shortest("%.*e", 0, 8);
  // A tie keeps the plain form: 10000 stays, while 100000 becomes "1e+05".
  return exponent.size() < plain.size() ? exponent : plain;
}

}  // namespace eng
