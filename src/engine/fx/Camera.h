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
  // On a screen narrower than this shape (width / height) the view keeps the
  // width it has at this shape and opens up above and below instead, so a
  // taller phone sees more sky and road, never less at the sides. 0: the
  // vertical view is fixed whatever the shape.
  float keepWidthBelowAspect = 0.f;
  float nearClip = 0.3f;
  float farClip = 1000.f;
  int depth = 0;  // the highest active camera draws the scene
  Color background{0.55f, 0.8f, 0.95f, 1.f};

  Mat4 viewMatrix() const;
  Mat4 projectionMatrix(float aspect) const;
  // The vertical field of view (degrees) drawn on a screen of that shape.
  float verticalFov(float aspect) const;
  Ray screenPointToRay(Vec2 px) const;
  Vec3 screenToWorldPoint(const Vec3& pxAndDepth) const;
  // z of the result is the distance in front of the camera (negative behind).
  Vec3 worldToScreenPoint(const Vec3& world) const;

  // The camera that draws the scene: the active one with the highest depth
  // (the first woken of equal ones). Cheap: it looks only at the cameras.
  static Camera* main(Engine& e);
  void awake() override;
  void onDestroy() override;

 private:
  Vec2 screen() const;
};

// Keeps a flat panel hanging from a camera the same size and place on screen
// whatever the camera's field of view, so a widening view does not shrink a
// panel laid out for the reference view. It slides the panel along the view
// axis: the panel's face, `depth` in front of the camera at rest, goes to
// depth / k with k = tan(fov / 2) / tan(referenceFov / 2). That is exact for
// points on the face and close for shallow things on it, and it never
// scales, so turning children are not sheared. Its object must be a child of
// the camera's object; its local position at start is the rest one.
class KeepScreenSize : public Component {
 public:
  float referenceFov = 60.f;
  float depth = 1.f;
  void start() override;
  void lateUpdate() override;
  // The factor for a field of view (1 at the reference; 1 for a degenerate view).
  float factor(float fieldOfView) const;

 private:
  void apply();
  Vec3 restPosition_{0.f};
};

}  // namespace eng
