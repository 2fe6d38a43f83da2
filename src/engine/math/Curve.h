#pragma once
// An authored value over time: keys with a value and the slopes leaving and
// reaching them, joined by cubic Hermite segments. Alpha fades, motion
// profiles and the like are drawn in a tool and read from JSON:
//
//   {"keys": [{"time": 0, "value": 0, "inTangent": 0, "outTangent": 2},
//             {"time": 1, "value": 1, "inTangent": 0, "outTangent": 0}],
//    "preWrap": "clamp", "postWrap": "loop"}
//
// Every key needs all four numbers (finite; times strictly increasing). The
// wrap modes say what happens before the first key and after the last one:
// "clamp" holds the end value, "loop" repeats the keyed span, "pingPong" runs
// it back and forth; both default to "clamp".

#include <optional>
#include <string>
#include <vector>

#include "engine/json/Json.h"

namespace eng {

struct CurveKey {
  float time = 0.f;
  float value = 0.f;
  float inTangent = 0.f;   // slope (value per second) arriving at the key
  float outTangent = 0.f;  // slope leaving it
};

enum class CurveWrap { Clamp, Loop, PingPong };

class Curve {
 public:
  Curve() = default;
  // Keys must be in strictly increasing time; see valid().
  explicit Curve(std::vector<CurveKey> keys, CurveWrap pre = CurveWrap::Clamp, CurveWrap post = CurveWrap::Clamp);
  static Curve constant(float value);
  // A straight line from (t0, v0) to (t1, v1).
  static Curve linear(float t0, float v0, float t1, float v1);
  // Flat at both ends: starts and lands gently.
  static Curve easeInOut(float t0, float v0, float t1, float v1);

  // The value at time t. A curve without keys is 0 everywhere; one key is
  // its value everywhere, and so is the first key of a curve whose keys are
  // unusable (see problem()).
  float evaluate(float t) const;
  float operator()(float t) const { return evaluate(t); }

  const std::vector<CurveKey>& keys() const { return keys_; }
  CurveWrap preWrap() const { return pre_; }
  CurveWrap postWrap() const { return post_; }
  float startTime() const { return keys_.empty() ? 0.f : keys_.front().time; }
  float endTime() const { return keys_.empty() ? 0.f : keys_.back().time; }
  // Empty when the keys are usable, else the first bad key's field and what is wrong.
  std::string problem() const;
  bool valid() const { return problem().empty(); }

  // Strict reading: anything missing, mistyped, unknown or out of order is
  // refused with the field named in `error`.
  static std::optional<Curve> fromJsonText(const std::string& text, std::string* error);
  static std::optional<Curve> fromJson(const Json& j, std::string* error);

  // As a field of a settings record (see engine/json/Json.h). On a problem
  // the curve keeps its value and each issue names its field; unknown keys
  // are reported as Extra, as for any record.
  Json toJsonValue() const;
  bool fromJsonValue(const Json& j, const std::string& path, std::vector<JsonIssue>& out);

 private:
  struct Problem {
    std::string field;  // "keys[2].time"
    std::string what;
  };
  std::optional<Problem> findProblem() const;
  float wrapTime(float t) const;
  float segment(size_t i, float t) const;
  std::vector<CurveKey> keys_;
  CurveWrap pre_ = CurveWrap::Clamp;
  CurveWrap post_ = CurveWrap::Clamp;
  bool usable_ = true;
};

}  // namespace eng
