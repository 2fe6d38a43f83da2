#pragma once
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class Engine;
class GameObject;

// A registered factory that builds a fresh object tree, the way a designer's
// prefab would be instantiated. The builder returns the root it made.
class Template {
 public:
  using Builder = std::function<GameObject&(Engine&)>;
  Template() = default;
  Template(std::string name, Builder build) : name_(std::move(name)), build_(std::move(build)) {}
  const std::string& name() const { return name_; }
  bool valid() const { return static_cast<bool>(build_); }
  GameObject& build(Engine& e) const { return build_(e); }

 private:
  std::string name_;
  Builder build_;
};

class Templates {
 public:
  // A second registration under the same name replaces the first.
  void add(std::string name, Template::Builder build);
  const Template* find(std::string_view name) const;
  bool has(std::string_view name) const { return find(name) != nullptr; }
  std::vector<std::string> names() const;

 private:
  std::map<std::string, Template, std::less<>> byName_;
};

}  // namespace eng
