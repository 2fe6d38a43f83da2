#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace eng {

// What one scene leaves for the next to show. A scene load destroys every
// object, so a moment that spans two scenes (a reward paid on one screen and
// seen landing on the next) passes its number here. Process memory only:
// progress belongs in the save file, and a value lost with the process only
// loses the show. A value stays until it is taken or put again.
class Handoff {
 public:
  void put(std::string key, int64_t value) { values_[std::move(key)] = value; }
  // The value, removed, so the next scene shows it once; empty when none was left.
  std::optional<int64_t> take(std::string_view key) {
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    const int64_t v = it->second;
    values_.erase(it);
    return v;
  }
  bool has(std::string_view key) const { return values_.find(key) != values_.end(); }

 private:
  std::map<std::string, int64_t, std::less<>> values_;
};

}  // namespace eng
