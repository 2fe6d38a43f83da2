#pragma once
#include <memory>
#include <string>

#include "engine/json/Json.h"

// A field that names another settings asset (a JSON file under assets/); the
// settings loader reads and checks that file and keeps the result here.
template <class T>
struct AssetRef {
  std::string file;
  std::shared_ptr<T> asset;

  T* operator->() const { return asset.get(); }
  T& operator*() const { return *asset; }
  explicit operator bool() const { return static_cast<bool>(asset); }

  eng::Json toJsonValue() const { return file; }
  bool fromJsonValue(const eng::Json& j, const std::string& path, std::vector<eng::JsonIssue>& out) {
    if (!j.is_string() || j.get<std::string>().empty()) {
      out.push_back({eng::JsonIssue::Kind::WrongType, path, "expected the file name of an asset"});
      return false;
    }
    file = j.get<std::string>();
    return true;
  }
};
