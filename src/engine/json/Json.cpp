#include "engine/json/Json.h"

#include <cmath>

namespace eng {

std::string JsonIssue::describe() const {
  const char* k = "";
  switch (kind) {
    case Kind::Missing: k = "missing"; break;
    case Kind::WrongType: k = "wrong type"; break;
    case Kind::OutOfRange: k = "out of range"; break;
    case Kind::Extra: k = "unknown key"; break;
  }
  return path + ": " + (detail.empty() ? std::string(k) : detail);
}

namespace {
struct TooDeep {};
}  // namespace

std::optional<Json> parseJson(const std::string& text, std::string* error, int maxDepth) {
  try {
    Json j = Json::parse(
        text,
        [maxDepth](int depth, Json::parse_event_t, Json&) {
          if (depth > maxDepth) throw TooDeep{};
          return true;
        },
        true);
    return j;
  } catch (const TooDeep&) {
    if (error) *error = "nesting deeper than " + std::to_string(maxDepth) + " levels";
  } catch (const std::exception& e) {
    if (error) *error = e.what();
  }
  return std::nullopt;
}

std::string dumpCompact(const Json& j) { return j.dump(-1, ' ', false, Json::error_handler_t::replace); }

namespace json_detail {

void issue(std::vector<JsonIssue>& out, JsonIssue::Kind k, const std::string& path, std::string detail) {
  out.push_back({k, path, std::move(detail)});
}

bool readScalar(const Json& j, int64_t& v, const std::string& path, std::vector<JsonIssue>& out) {
  if (j.is_number_integer()) {
    if (j.is_number_unsigned() && j.get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) {
      issue(out, JsonIssue::Kind::OutOfRange, path, "integer out of range");
      return false;
    }
    v = j.get<int64_t>();
    return true;
  }
  issue(out, JsonIssue::Kind::WrongType, path, "expected an integer");
  return false;
}

bool readScalar(const Json& j, int32_t& v, const std::string& path, std::vector<JsonIssue>& out) {
  int64_t wide = 0;
  if (!readScalar(j, wide, path, out)) return false;
  if (wide < std::numeric_limits<int32_t>::min() || wide > std::numeric_limits<int32_t>::max()) {
    issue(out, JsonIssue::Kind::OutOfRange, path, "integer out of 32-bit range");
    return false;
  }
  v = static_cast<int32_t>(wide);
  return true;
}

bool readScalar(const Json& j, double& v, const std::string& path, std::vector<JsonIssue>& out) {
  if (!j.is_number()) {
    issue(out, JsonIssue::Kind::WrongType, path, "expected a number");
    return false;
  }
  v = j.get<double>();
  return true;
}

bool readScalar(const Json& j, float& v, const std::string& path, std::vector<JsonIssue>& out) {
  double d = 0;
  if (!readScalar(j, d, path, out)) return false;
  if (std::isfinite(d) && std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max())) {
    issue(out, JsonIssue::Kind::OutOfRange, path, "number out of float range");
    return false;
  }
  v = static_cast<float>(d);
  return true;
}

bool readScalar(const Json& j, bool& v, const std::string& path, std::vector<JsonIssue>& out) {
  if (!j.is_boolean()) {
    issue(out, JsonIssue::Kind::WrongType, path, "expected true or false");
    return false;
  }
  v = j.get<bool>();
  return true;
}

bool readScalar(const Json& j, std::string& v, const std::string& path, std::vector<JsonIssue>& out) {
  if (!j.is_string()) {
    issue(out, JsonIssue::Kind::WrongType, path, "expected a string");
    return false;
  }
  v = j.get<std::string>();
  return true;
}

namespace {
bool readComponents(const Json& j, float* dst, const char* const* names, int n, const std::string& path,
                    std::vector<JsonIssue>& out) {
  if (!j.is_object()) {
    issue(out, JsonIssue::Kind::WrongType, path, "expected an object");
    return false;
  }
  bool ok = true;
  for (int i = 0; i < n; ++i) {
    auto it = j.find(names[i]);
    if (it == j.end()) {
      issue(out, JsonIssue::Kind::Missing, path + "." + names[i], "missing");
      ok = false;
      continue;
    }
    if (!readScalar(*it, dst[i], path + "." + names[i], out)) ok = false;
  }
  return ok;
}
const char* const kXYZ[] = {"x", "y", "z"};
const char* const kRGBA[] = {"r", "g", "b", "a"};
}  // namespace

bool readScalar(const Json& j, Vec2& v, const std::string& path, std::vector<JsonIssue>& out) {
  float t[2] = {v.x, v.y};
  bool ok = readComponents(j, t, kXYZ, 2, path, out);
  v = {t[0], t[1]};
  return ok;
}

bool readScalar(const Json& j, Vec3& v, const std::string& path, std::vector<JsonIssue>& out) {
  float t[3] = {v.x, v.y, v.z};
  bool ok = readComponents(j, t, kXYZ, 3, path, out);
  v = {t[0], t[1], t[2]};
  return ok;
}

bool readScalar(const Json& j, Vec4& v, const std::string& path, std::vector<JsonIssue>& out) {
  float t[4] = {v.r, v.g, v.b, v.a};
  bool ok = readComponents(j, t, kRGBA, 4, path, out);
  v = {t[0], t[1], t[2], t[3]};
  return ok;
}

}  // namespace json_detail
}  // namespace eng
