#pragma once
// Maths used by the whole game: glm underneath, with the few conventions the
// content relies on spelled out once.
//
// World axes: +X right, +Y up, +Z forward (left-handed, the way the content is
// authored). A rotation of +90 degrees about Y turns +Z into +X.
// Euler angles are in degrees and applied roll (Z), then pitch (X), then yaw
// (Y): q = qY * qX * qZ. Reading them back gives each angle in [0, 360).

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstdint>
#include <string>

namespace eng {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;
using Color = glm::vec4;

namespace axis {
inline constexpr Vec3 right{1.f, 0.f, 0.f};
inline constexpr Vec3 up{0.f, 1.f, 0.f};
inline constexpr Vec3 forward{0.f, 0.f, 1.f};
}  // namespace axis

inline Quat identityQuat() { return Quat(1.f, 0.f, 0.f, 0.f); }

float clamp01(float t);
// The shortest decimal text that reads back as the same float: 1.1f is "1.1",
// never 1.10000002; `fixed` never uses an exponent (35 is "35", not "3.5e+01").
// Every standard library has it, unlike the float std::to_chars.
std::string shortestText(float v, bool fixed = false);
// Both clamp t to 0..1.
float lerp(float a, float b, float t);
Vec3 lerp(const Vec3& a, const Vec3& b, float t);
Vec4 lerp(const Vec4& a, const Vec4& b, float t);
float lerpUnclamped(float a, float b, float t);
Vec3 lerpUnclamped(const Vec3& a, const Vec3& b, float t);
// (v - a) / (b - a) clamped to 0..1; 0 when a == b.
float inverseLerp(float a, float b, float v);

// Component-wise quaternion lerp, normalised. The second rotation is flipped to
// the first one's hemisphere so the blend takes the short way and never passes
// through a zero quaternion.
Quat lerpRotation(const Quat& a, const Quat& b, float t);
Quat slerpRotation(const Quat& a, const Quat& b, float t);
// 2 * acos(min(|dot|, 1)) in degrees; 0 when the dot is above 0.999999.
float angleBetween(const Quat& a, const Quat& b);
// The turn `q` taken `times` times about its own axis, the short way: 1.5 gives
// one and a half turns of it, -1 its inverse. Identity for a (near) zero turn.
Quat powRotation(const Quat& q, float times);

Quat fromEuler(const Vec3& degrees);
Vec3 toEuler(const Quat& q);
Quat angleAxis(float degrees, const Vec3& axis);
// Rotation whose forward is `forward` and whose up is as close to `up` as it
// can be. A zero forward gives the identity.
Quat lookRotation(const Vec3& forward, const Vec3& up = axis::up);
// Signed angle in (-180, 180] that takes `a` to the same direction as `b`.
float deltaAngle(float a, float b);
float moveTowards(float current, float target, float maxDelta);

// Nearest integer, halves to even: 2.5 -> 2, 3.5 -> 4, -2.5 -> -2.
int32_t roundHalfEven(double v);
// Truncation towards zero, saturating at the int32 range (NaN gives 0), so a
// time or percentage never wraps into garbage.
int32_t truncToInt(double v);

}  // namespace eng
