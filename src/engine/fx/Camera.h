#pragma once
#include "engine/core/Component.h"
#include "engine/math/Math.h"

namespace eng {

class Engine;

struct Ray {
  Vec3 origin{0.f};
  Vec3 direction{0.f, 0.f, 1.f};
};

// A perspective camera looking along its object's forward axis. Screen points
// are in pixels with the origin bottom-left; z is the distance along forward.
class Camera : public Component {
 public:
  float fieldOfView = 60.f;  // vertical, degrees
  float nearClip = 0.3f;
  float farClip = 1000.f;
  int depth = 0;  // the highest active camera draws the scene
  Color background{0.55f, 0.8f, 0.95f, 1.f};

  Mat4 viewMatrix() const;
  Mat4 projectionMatrix(float aspect) const;
  Ray screenPointToRay(Vec2 px) const;
  Vec3 screenToWorldPoint(const Vec3& pxAndDepth) const;
  // z of the result is the distance in front of the camera (negative behind).
  Vec3 worldToScreenPoint(const Vec3& world) const;

  // The camera that draws the scene: the active one with the highest depth.
  static Camera* main(Engine& e);

 private:
  Vec2 screen() const;
};

}  // namespace eng
