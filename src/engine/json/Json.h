#pragma once
// Plain records to and from JSON with their fields in declaration order.
// A record lists its fields once, in order:
//
//   struct detailContainer {
//     int32_t type = 0;
//     int32_t level = 0;
//     template <class V> void fields(V& v) { v("type", type); v("level", level); }
//   };
//
// Reading is strict: an int32 field takes only a JSON integer in range (no
// 3.9 -> 3, no -5 -> 4294967291), a float any number, a bool only true or
// false. Each problem is reported with the path of the field and the field
// keeps its value, so a caller can recover what is good and say what is not.

#include <nlohmann/json.hpp>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/math/Math.h"

namespace eng {

using Json = nlohmann::ordered_json;

struct JsonIssue {
  enum class Kind { Missing, WrongType, OutOfRange, Extra };
  Kind kind;
  std::string path;
  std::string detail;
  std::string describe() const;
};

// Parses text in time linear in its length; nesting deeper than maxDepth is
// refused before it can exhaust the stack, and so is a key repeated within an
// object. Returns nothing and sets `error` on failure.
std::optional<Json> parseJson(const std::string& text, std::string* error = nullptr, int maxDepth = 64);
// One line, no spaces.
std::string dumpCompact(const Json& j);

namespace json_detail {
template <class T, class = void>
struct IsRecord : std::false_type {};
struct Probe {
  template <class F>
  void operator()(const char*, F&) {}
  template <class F>
  void optional(const char*, F&) {}
};
template <class T>
struct IsRecord<T, std::void_t<decltype(std::declval<T&>().fields(std::declval<Probe&>()))>> : std::true_type {};
// A type that reads and writes itself from one JSON value:
//   Json toJsonValue() const;
//   bool fromJsonValue(const Json&, const std::string& path, std::vector<JsonIssue>&);
template <class T, class = void>
struct IsCustom : std::false_type {};
template <class T>
struct IsCustom<T, std::void_t<decltype(std::declval<const T&>().toJsonValue())>> : std::true_type {};
template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};

template <class T>
Json write(const T& v);

struct Writer {
  Json* out;
  template <class F>
  void operator()(const char* key, const F& f) {
    (*out)[key] = write(f);
  }
  template <class F>
  void optional(const char* key, const F& f) {
    (*this)(key, f);
  }
};

template <class T>
Json write(const T& v) {
  if constexpr (IsCustom<T>::value) {
    return v.toJsonValue();
  } else if constexpr (IsRecord<T>::value) {
    Json j = Json::object();
    Writer w{&j};
    const_cast<T&>(v).fields(w);
    return j;
  } else if constexpr (IsVector<T>::value) {
    Json j = Json::array();
    for (const auto& e : v) j.push_back(write(e));
    return j;
  } else if constexpr (std::is_same_v<T, Vec2>) {
    return Json{{"x", v.x}, {"y", v.y}};
  } else if constexpr (std::is_same_v<T, Vec3>) {
    return Json{{"x", v.x}, {"y", v.y}, {"z", v.z}};
  } else if constexpr (std::is_same_v<T, Vec4>) {
    return Json{{"r", v.r}, {"g", v.g}, {"b", v.b}, {"a", v.a}};
  } else if constexpr (std::is_enum_v<T>) {
    return Json(static_cast<int32_t>(v));
  } else {
    return Json(v);
  }
}

void issue(std::vector<JsonIssue>& out, JsonIssue::Kind k, const std::string& path, std::string detail);
bool readScalar(const Json& j, int32_t& v, const std::string& path, std::vector<JsonIssue>& out);
bool readScalar(const Json& j, int64_t& v, const std::string& path, std::vector<JsonIssue>& out);
bool readScalar(const Json& j, float& v, const std::string& path, std::vector<JsonIssue>& out);
bool readScalar(const Json& j, double& v, const std::string& path, std::vector<JsonIssue>& out);
bool readScalar(const Json& j, bool& v, const std::string& path, std::vector<JsonIssue>& out);
bool readScalar(const Json& j, std::string& v, const std::string& path, std::vector<JsonIssue>& out);
bool readScalar(const Json& j, Vec2& v, const std::string& path, std::vector<JsonIssue>& out);
bool readScalar(const Json& j, Vec3& v, const std::string& path, std::vector<JsonIssue>& out);
bool readScalar(const Json& j, Vec4& v, const std::string& path, std::vector<JsonIssue>& out);

template <class T>
bool read(const Json& j, T& v, const std::string& path, std::vector<JsonIssue>& out);

struct Reader {
  const Json* in;
  std::string base;
  std::vector<JsonIssue>* out;
  std::vector<std::string> seen;
  bool ok = true;
  template <class F>
  void operator()(const char* key, F& f) {
    seen.emplace_back(key);
    std::string p = base.empty() ? key : base + "." + key;
    auto it = in->find(key);
    if (it == in->end()) {
      issue(*out, JsonIssue::Kind::Missing, p, "missing");
      ok = false;
      return;
    }
    if (!read(*it, f, p, *out)) ok = false;
  }
  // A key a record gained later: written like any other, and a file from
  // before it (without the key) reads clean, the field keeping its value.
  template <class F>
  void optional(const char* key, F& f) {
    if (in->find(key) == in->end()) {
      seen.emplace_back(key);
      return;
    }
    (*this)(key, f);
  }
};

template <class T>
bool read(const Json& j, T& v, const std::string& path, std::vector<JsonIssue>& out) {
  if constexpr (IsCustom<T>::value) {
    return v.fromJsonValue(j, path, out);
  } else if constexpr (IsRecord<T>::value) {
    if (!j.is_object()) {
      issue(out, JsonIssue::Kind::WrongType, path, "expected an object");
      return false;
    }
    Reader r{&j, path, &out, {}};
    v.fields(r);
    for (auto it = j.begin(); it != j.end(); ++it) {
      bool known = false;
      for (auto& s : r.seen) known = known || s == it.key();
      if (!known) issue(out, JsonIssue::Kind::Extra, path.empty() ? it.key() : path + "." + it.key(), "unknown key");
    }
    return r.ok;
  } else if constexpr (IsVector<T>::value) {
    if (!j.is_array()) {
      issue(out, JsonIssue::Kind::WrongType, path, "expected an array");
      return false;
    }
    T tmp;
    bool ok = true;
    for (size_t i = 0; i < j.size(); ++i) {
      typename T::value_type e{};
      if (!read(j[i], e, path + "[" + std::to_string(i) + "]", out)) ok = false;
      tmp.push_back(std::move(e));
    }
    v = std::move(tmp);
    return ok;
  } else if constexpr (std::is_enum_v<T>) {
    int32_t raw = static_cast<int32_t>(v);
    if (!readScalar(j, raw, path, out)) return false;
    v = static_cast<T>(raw);
    return true;
  } else {
    return readScalar(j, v, path, out);
  }
}
}  // namespace json_detail

template <class T>
Json toJson(const T& record) {
  return json_detail::write(record);
}

// Fills `record` from `j`; false when anything was missing or wrong (see
// `issues`). Unknown keys are reported as Extra and do not make it fail.
template <class T>
bool fromJson(const Json& j, T& record, std::vector<JsonIssue>& issues, const std::string& path = "") {
  return json_detail::read(j, record, path, issues);
}

}  // namespace eng
