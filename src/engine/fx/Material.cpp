/*
 * Reads named material properties through find, so a miss returns a default and adds no entry to
 * the maps.
 */
#include "engine/fx/Material.h"

namespace eng {

Color Material::color(const std::string& property) const {
  auto it = colors_.find(property);
  return it == colors_.end() ? Color(1.f) : it->second;
}

float Material::getFloat(const std::string& property, float fallback) const {
  auto it = floats_.find(property);
  return it == floats_.end() ? fallback : it->second;
}

}  // namespace eng
