#pragma once
#include <map>
#include <string>

#include "engine/math/Math.h"

namespace eng {

// Surface look shared by renderers: named colour and float properties, with
// "_Color" as the main tint.
class Material {
 public:
  explicit Material(std::string name = "", const Color& color = Color(1.f)) : name_(std::move(name)) {
    colors_["_Color"] = color;
  }
  const std::string& name() const { return name_; }
  // Unknown properties read as opaque white.
  Color color(const std::string& property = "_Color") const;
  void setColor(const std::string& property, const Color& c) { colors_[property] = c; }
  void setColor(const Color& c) { colors_["_Color"] = c; }
  bool hasColor(const std::string& property) const { return colors_.count(property) > 0; }
  float getFloat(const std::string& property, float fallback = 0.f) const;
  void setFloat(const std::string& property, float v) { floats_[property] = v; }
  // Unlit materials ignore the light (sky, glows, UI in the world).
  bool unlit = false;
  // Emission adds light of the material's own (nitro flame, headlights).
  float emission = 0.f;

 private:
  std::string name_;
  std::map<std::string, Color> colors_;
  std::map<std::string, float> floats_;
};

}  // namespace eng
