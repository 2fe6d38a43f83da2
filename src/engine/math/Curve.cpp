/*
 * Evaluates keyed curves and moves them to and from JSON. The constructor checks the keys once and
 * remembers the verdict in usable_, which evaluate() relies on before it wraps the time, finds the
 * segment by binary search and blends its two keys. Reading runs the keys through the generic
 * record reader, then through the same check the constructor uses, and replaces the curve only
 * after everything has passed.
 */
#include "engine/math/Curve.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace eng {

namespace {

// Gives a key the fields() member that the generic reader looks for, so CurveKey itself can stay
// plain data.
struct KeyRecord {
  CurveKey k;
  template <class V>
  void fields(V& v) {
    v("time", k.time);
    v("value", k.value);
    v("inTangent", k.inTangent);
    v("outTangent", k.outTangent);
  }
};

// These names are the JSON spelling in both directions: toJsonValue writes them and readWrap
// compares against them.
const char* wrapName(CurveWrap w) {
  switch (w) {
    case CurveWrap::Clamp:
      return "clamp";
    case CurveWrap::Loop:
      return "loop";
    case CurveWrap::PingPong:
      return "pingPong";
  }
  return "clamp";
}

bool readWrap(const Json& j, CurveWrap& w, const std::string& path, std::vector<JsonIssue>& out) {
  std::string name;
  if (!json_detail::readScalar(j, name, path, out)) return false;
  // A new wrap mode must be added to this list as well, or its name is written but not read back.
  // The match is case-sensitive, and w is untouched on failure.
  for (CurveWrap c : {CurveWrap::Clamp, CurveWrap::Loop, CurveWrap::PingPong}) {
    if (name == wrapName(c)) {
      w = c;
      return true;
    }
  }
  json_detail::issue(out, JsonIssue::Kind::OutOfRange, path,
                     "\"" + name + "\" is not a wrap mode (\"clamp\", \"loop\" or \"pingPong\")");
  return false;
}

std::string join(const std::string& base, const char* key) { return base.empty() ? key : base + "." + key; }

std::string number(float x) {
  std::ostringstream s;
  s << x;
  return s.str();
}

std::string keyField(size_t i, const char* field) { return "keys[" + std::to_string(i) + "]." + field; }

// Where t lands in [0, span) (loop) or [0, span] (ping-pong) counted from the start.
float loopOffset(float x, float span) {
  // fmod keeps the sign of x, so a negative remainder is shifted up: x -0.25 with span 1 gives
  // 0.75.
  float m = std::fmod(x, span);
  return m < 0.f ? m + span : m;
}
float pingPongOffset(float x, float span) {
  // One full cycle is there and back, 2 * span, and is symmetric about the start, hence the fabs.
  // With span 1, 1.25 folds to 0.75 and -0.25 to 0.25.
  float m = std::fmod(std::fabs(x), 2.f * span);
  return m > span ? 2.f * span - m : m;
}

}  // namespace

// findProblem reads keys_, so usable_ has to stay declared after it: members are initialised in
// declaration order.
Curve::Curve(std::vector<CurveKey> keys, CurveWrap pre, CurveWrap post)
    : keys_(std::move(keys)), pre_(pre), post_(post), usable_(!findProblem()) {}

Curve Curve::constant(float value) { return Curve({{0.f, value, 0.f, 0.f}}); }

Curve Curve::linear(float t0, float v0, float t1, float v1) {
  // Tangents equal to the chord's slope make the cubic a straight line. With t0 equal to t1 the 0
  // avoids a division by zero, and the curve then counts as unusable and reads v0 everywhere.
  float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0.f;
  return Curve({{t0, v0, slope, slope}, {t1, v1, slope, slope}});
}

Curve Curve::easeInOut(float t0, float v0, float t1, float v1) {
  // From (0, 0) to (1, 1), time 0.25 gives about 0.156 where a line would give 0.25.
  return Curve({{t0, v0, 0.f, 0.f}, {t1, v1, 0.f, 0.f}});
}

std::optional<Curve::Problem> Curve::findProblem() const {
  for (size_t i = 0; i < keys_.size(); ++i) {
    const CurveKey& k = keys_[i];
    const std::pair<const char*, float> numbers[] = {
        {"time", k.time}, {"value", k.value}, {"inTangent", k.inTangent}, {"outTangent", k.outTangent}};
    for (auto& [name, x] : numbers)
      if (!std::isfinite(x)) return Problem{keyField(i, name), "not a finite number"};
    // Equal times are refused too, which keeps dt in segment() above zero. Both times are known to
    // be finite by now.
    if (i > 0 && !(k.time > keys_[i - 1].time))
      return Problem{keyField(i, "time"),
                     number(k.time) + " is not after the previous key's " + number(keys_[i - 1].time)};
  }
  return std::nullopt;
}

std::string Curve::problem() const {
  auto p = findProblem();
  return p ? p->field + ": " + p->what : std::string();
}

// Needs at least two usable keys, so that span is positive; evaluate() sees to that.
float Curve::wrapTime(float t) const {
  float start = keys_.front().time, end = keys_.back().time, span = end - start;
  bool before = t < start;
  // The end itself is not wrapped, so a looping curve still reaches its last value. With keys from
  // 0 to 2 and a looping end, 2 stays 2 and 5 becomes 1.
  if (!before && t <= end) return t;
  switch (before ? pre_ : post_) {
    case CurveWrap::Clamp:
      return before ? start : end;
    case CurveWrap::Loop:
      return start + loopOffset(t - start, span);
    case CurveWrap::PingPong:
      return start + pingPongOffset(t - start, span);
  }
  return before ? start : end;
}

float Curve::segment(size_t i, float t) const {
  const CurveKey& a = keys_[i];
  const CurveKey& b = keys_[i + 1];
  float dt = b.time - a.time;
  float s = (t - a.time) / dt;
  float s2 = s * s, s3 = s2 * s;
  float h00 = 2.f * s3 - 3.f * s2 + 1.f;
  float h10 = s3 - 2.f * s2 + s;
  float h01 = -2.f * s3 + 3.f * s2;
  float h11 = s3 - s2;
  // The slopes are per unit of time while the weights work on s, hence the factor dt. From (0, 0)
  // leaving at slope 2 to (1, 1) arriving at slope 0, t 0.5 gives 0.125 * 2 + 0.5 * 1 = 0.75.
  return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}

float Curve::evaluate(float t) const {
  if (keys_.empty()) return 0.f;
  if (keys_.size() == 1 || !usable_) return keys_.front().value;
  // No time to wrap: NaN reads the first key, infinities the nearer end.
  if (std::isnan(t)) return keys_.front().value;
  // Must come before wrapTime, where fmod of an infinity would give NaN.
  if (std::isinf(t)) return t < 0.f ? keys_.front().value : keys_.back().value;
  t = wrapTime(t);
  // Finds the first key strictly later than t, so a time exactly on an inner key starts the
  // segment leaving it, and the last key's time finds none.
  auto after = std::upper_bound(keys_.begin(), keys_.end(), t, [](float x, const CurveKey& k) { return x < k.time; });
  if (after == keys_.end()) return keys_.back().value;
  if (after == keys_.begin()) return keys_.front().value;
  return segment(static_cast<size_t>(after - keys_.begin()) - 1, t);
}

Json Curve::toJsonValue() const {
  Json keys = Json::array();
  for (const CurveKey& k : keys_)
    keys.push_back(
        Json{{"time", k.time}, {"value", k.value}, {"inTangent", k.inTangent}, {"outTangent", k.outTangent}});
  return Json{{"keys", std::move(keys)}, {"preWrap", wrapName(pre_)}, {"postWrap", wrapName(post_)}};
}

bool Curve::fromJsonValue(const Json& j, const std::string& path, std::vector<JsonIssue>& out) {
  if (!j.is_object()) {
    json_detail::issue(out, JsonIssue::Kind::WrongType, path, "expected a curve object with \"keys\"");
    return false;
  }
  bool ok = true;
  std::vector<CurveKey> keys;
  CurveWrap pre = CurveWrap::Clamp, post = CurveWrap::Clamp;
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& name = it.key();
    std::string p = join(path, name.c_str());
    if (name == "preWrap") {
      // readWrap stands left of && so that it runs, and reports, even when ok is already false.
      ok = readWrap(*it, pre, p, out) && ok;
    } else if (name == "postWrap") {
      ok = readWrap(*it, post, p, out) && ok;
    } else if (name != "keys") {
      json_detail::issue(out, JsonIssue::Kind::Extra, p, "unknown key");
    }
  }
  std::string keysPath = join(path, "keys");
  auto it = j.find("keys");
  if (it == j.end()) {
    json_detail::issue(out, JsonIssue::Kind::Missing, keysPath, "missing");
    return false;
  }
  std::vector<KeyRecord> records;
  if (!json_detail::read(*it, records, keysPath, out)) return false;
  if (records.empty()) {
    json_detail::issue(out, JsonIssue::Kind::OutOfRange, keysPath, "a curve needs at least one key");
    return false;
  }
  for (const KeyRecord& r : records) keys.push_back(r.k);
  Curve read(std::move(keys), pre, post);
  if (auto bad = read.findProblem()) {
    // The field is relative to the curve, so under path "fade" it reads "fade.keys[2].time".
    json_detail::issue(out, JsonIssue::Kind::OutOfRange, join(path, bad->field.c_str()), bad->what);
    return false;
  }
  // Checked this late so that a bad wrap mode and bad keys are reported in the same pass.
  if (!ok) return false;
  *this = std::move(read);
  return true;
}

std::optional<Curve> Curve::fromJson(const Json& j, std::string* error) {
  std::vector<JsonIssue> issues;
  Curve c;
  bool ok = c.fromJsonValue(j, "", issues);
  // An unknown key leaves ok true but adds an issue; requiring an empty list is what makes this
  // reader refuse it.
  if (ok && issues.empty()) return c;
  if (error) {
    error->clear();
    for (const JsonIssue& i : issues) *error += (error->empty() ? "" : "; ") + i.describe();
  }
  return std::nullopt;
}

std::optional<Curve> Curve::fromJsonText(const std::string& text, std::string* error) {
  std::string why;
  std::optional<Json> j = parseJson(text, &why);
  if (!j) {
    if (error) *error = "not JSON: " + why;
    return std::nullopt;
  }
  return fromJson(*j, error);
}

}  // namespace eng
