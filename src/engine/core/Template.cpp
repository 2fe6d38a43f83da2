/*
 * Keeps object-tree builders by name in a sorted map; looking up an unknown name gives null.
 */
#include "engine/core/Template.h"

namespace eng {

void Templates::add(std::string name, Template::Builder build) {
  // Copies the name, because the next line moves it into the key.
  Template t(name, std::move(build));
  byName_.insert_or_assign(std::move(name), std::move(t));
}

const Template* Templates::find(std::string_view name) const {
  auto it = byName_.find(name);
  return it == byName_.end() ? nullptr : &it->second;
}

std::vector<std::string> Templates::names() const {
  std::vector<std::string> out;
  for (auto& [k, v] : byName_) out.push_back(k);
  return out;
}

}  // namespace eng
