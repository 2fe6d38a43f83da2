#pragma once
#include <deque>
#include <memory>

#include "engine/core/Component.h"
#include "engine/fx/Material.h"
#include "engine/math/Math.h"

namespace eng {

// A ribbon left behind the object: world points recorded while emitting,
// each fading out over `time` seconds. Shown again it starts clean where it
// is; when emitting resumes, the new ribbon starts apart from the old one's
// fading tail. An object teleported while shown calls clear().
class Trail : public Component {
 public:
  struct Point {
    Vec3 position;
    float age;
    bool startsRibbon = false;  // not joined to the point before it
  };
  bool emitting = true;
  float time = 0.4f;
  float width = 0.15f;
  float minVertexDistance = 0.1f;
  Color color{1.f};
  std::shared_ptr<Material> material;

  const std::deque<Point>& points() const { return points_; }
  void clear() { points_.clear(); }
  void onEnable() override { clear(); }
  void onDisable() override { clear(); }
  void lateUpdate() override;

 private:
  std::deque<Point> points_;
  bool wasEmitting_ = false;
};

}  // namespace eng
