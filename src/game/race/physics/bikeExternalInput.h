#pragma once
#include "engine/core/Component.h"
#include "engine/math/Math.h"

namespace eng {
class RigidBody;
}

// The relay between the physics hero view and the bike's own physics: the
// view writes a steering and a throttle value each frame, the bike reads them
// each fixed step. The touch fields are kept for the view's callers; the bike
// only reads the two values.
class bikeExternalInput : public eng::Component {
 public:
  bool pressed = false;
  float pressSpeed = 0.f;
  eng::RigidBody* myRigi = nullptr;
  eng::Vec2 startTouch{0.f};
  eng::Vec2 dragTouch{0.f};
  eng::Vec2 raznica{0.f};
  eng::Vec3 startPos{0.f};
  eng::Vec3 targetPos{0.f};

  void start() override;
  void SetHorizontal(float _hor) { horizontal_ = _hor; }
  void SetVertical(float _vert) { vertical_ = _vert; }
  float horizontal() const { return horizontal_; }
  float vertical() const { return vertical_; }

 private:
  float horizontal_ = 0.f;
  float vertical_ = 0.f;
};
