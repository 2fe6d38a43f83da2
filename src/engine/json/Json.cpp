/*
 * Builds JSON documents from text and converts single JSON values into C++ types with exact type
 * checks. parseJson hands the parser's events to a Builder, which grows the tree in place and
 * stops at a limit. The scalar readers check type, then range, and write their destination only
 * when both pass; narrower numbers go through the wider overload first. A failed check appends an
 * issue carrying the field's path and returns false, so the readers in the header can go on to the
 * next field and gather a whole record's problems in one pass.
 */
#include "engine/json/Json.h"

#include <cmath>
#include <unordered_set>

namespace eng {

// A non-empty detail replaces the generic wording of the kind: path "a.b" with detail "expected a
// string" gives "a.b: expected a string".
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
// Builds the document from the parser's events, refusing nesting past a depth
// and repeated keys. Members are appended as they come: the insert of an
// ordered object looks for the key first, which made reading a file with many
// keys quadratic (as did the parser's per-value callback).
class Builder {
 public:
  explicit Builder(int maxDepth) : maxDepth_(maxDepth) {}
  Json root;
  std::string problem;  // set when a limit, not the syntax, stopped the parse

  // Events answer whether to go on: a false makes sax_parse stop and return false itself.
  bool null() { return value(nullptr); }
  bool boolean(bool v) { return value(v); }
  bool number_integer(Json::number_integer_t v) { return value(v); }
  bool number_unsigned(Json::number_unsigned_t v) { return value(v); }
  bool number_float(Json::number_float_t v, const std::string&) { return value(v); }
  // The parser allows its string buffer to be moved from, which saves a copy per string.
  bool string(std::string& v) { return value(std::move(v)); }
  bool binary(Json::binary_t&) { return false; }  // JSON text has none
  bool start_object(std::size_t) { return open(Json::object()); }
  bool start_array(std::size_t) { return open(Json::array()); }
  bool end_object() { return close(); }
  bool end_array() { return close(); }
  bool key(std::string& k) {
    // The set belongs to the innermost open object, so {"a":{"a":1}} passes and {"a":1,"a":2}
    // stops at the second "a". The insert copies k, which leaves it whole for the message and for
    // the move below.
    if (!keys_.back().insert(k).second) {
      problem = "repeated key '" + k + "'";
      return false;
    }
    // An ordered object is a vector of pairs underneath. Appending through that base skips the key
    // search, which is sound only because the set above has just ruled out a duplicate.
    auto& members = static_cast<Json::object_t::Container&>(open_.back()->get_ref<Json::object_t&>());
    members.emplace_back(std::move(k), nullptr);
    // Taken after the append, since growing the vector can move its members. The null put there is
    // overwritten by the value event that follows.
    slot_ = &members.back().second;
    return true;
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) {
    syntax_ = e.what();
    return false;
  }
  const std::string& syntaxError() const { return syntax_; }

 private:
  // Where the next value goes: the root, the end of the open array, or the
  // member whose key came last. A parent never grows while a child is open,
  // so the pointers stay valid.
  Json* place(Json&& v) {
    if (open_.empty()) {
      root = std::move(v);
      return &root;
    }
    Json* top = open_.back();
    if (top->is_array()) {
      auto& items = top->get_ref<Json::array_t&>();
      // Growth may move earlier siblings, but those are closed by now and open_ holds no pointer
      // to them.
      items.push_back(std::move(v));
      return &items.back();
    }
    *slot_ = std::move(v);
    return slot_;
  }
  template <class T>
  bool value(T&& v) {
    place(Json(std::forward<T>(v)));
    return true;
  }
  bool open(Json&& container) {
    // Counts containers already open, before adding one: with maxDepth_ 2, [[1]] passes, while a
    // third bracket finds two open and is refused.
    if (static_cast<int>(open_.size()) >= maxDepth_) {
      problem = "nesting deeper than " + std::to_string(maxDepth_) + " levels";
      return false;
    }
    // Asked before the move, which leaves container null.
    bool isObject = container.is_object();
    open_.push_back(place(std::move(container)));
    if (isObject) keys_.emplace_back();
    return true;
  }
  bool close() {
    // Mirrors open(): only objects own a key set, and the type must be read before the pointer is
    // popped.
    if (open_.back()->is_object()) keys_.pop_back();
    open_.pop_back();
    return true;
  }

  int maxDepth_;
  // Containers begun but not ended, outermost first; they point into root.
  std::vector<Json*> open_;
  // One set per open object, none for arrays, so this can be shorter than open_.
  std::vector<std::unordered_set<std::string>> keys_;
  Json* slot_ = nullptr;
  std::string syntax_;
};
}  // namespace

std::optional<Json> parseJson(const std::string& text, std::string* error, int maxDepth) {
  Builder b(maxDepth);
  bool ok = false;
  try {
    ok = Json::sax_parse(text, &b);
  } catch (const std::exception& e) {
    // Covers what is thrown rather than reported as an event, such as a failed allocation.
    b.problem = e.what();
  }
  if (ok) return std::move(b.root);
  // A refused limit raises no parse_error, so problem is looked at first and the parser's own text
  // is used only when it is empty.
  if (error) *error = b.problem.empty() ? b.syntaxError() : b.problem;
  return std::nullopt;
}

// With the replace handler, invalid UTF-8 in a string is written as U+FFFD instead of making dump
// throw.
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
  // 3000000000 fits the wide read and is refused here, before the cast could change it; v keeps
  // its value.
  if (wide < std::numeric_limits<int32_t>::min() || wide > std::numeric_limits<int32_t>::max()) {
    issue(out, JsonIssue::Kind::OutOfRange, path, "integer out of 32-bit range");
    return false;
  }
  v = static_cast<int32_t>(wide);
  return true;
}

// Integers are accepted too; beyond 2^53 they may be rounded to the nearest double.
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
  // A finite 1e39 is refused because converting it to float would be undefined. Infinity and NaN
  // exist in float as well and pass through.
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
// Goes on after a bad component so that each one is reported, and leaves that slot of dst as it
// was. dst and names must both hold at least n entries.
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
  // Seeded with the current value so a failed component survives: (5, 6) read from {"x":1} becomes
  // (1, 6) and returns false.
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

// Treated as a colour: the keys are r, g, b, a, matching what write() emits for this type.
bool readScalar(const Json& j, Vec4& v, const std::string& path, std::vector<JsonIssue>& out) {
  float t[4] = {v.r, v.g, v.b, v.a};
  bool ok = readComponents(j, t, kRGBA, 4, path, out);
  v = {t[0], t[1], t[2], t[3]};
  return ok;
}

}  // namespace json_detail
}  // namespace eng
