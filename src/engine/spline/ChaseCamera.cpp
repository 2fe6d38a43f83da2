/*
 * Eases the object toward one target's position each frame, then aims it at another from the spot
 * just reached, so moving has to come before turning.
 */
#include "engine/spline/ChaseCamera.h"

#include <cmath>

#include "engine/core/Engine.h"

namespace eng {

void ChaseCamera::snap() {
  Transform& t = transform();
  if (GameObject* m = moveTo.get()) t.setPosition(m->transform().position());
  if (GameObject* l = lookAt.get()) t.lookAt(l->transform().position());
}

void ChaseCamera::lateUpdate() {
  float dt = engine().time().deltaTime();
  // 1 - e^-3 is about 0.95: most of the way there after followTime seconds.
  float k = followTime <= 0.f ? 1.f : 1.f - std::exp(-3.f * dt / followTime);
  Transform& t = transform();
  if (GameObject* m = moveTo.get()) t.setPosition(lerp(t.position(), m->transform().position(), k));
  if (GameObject* l = lookAt.get()) {
    Vec3 dir = l->transform().position() - t.position();
    // With the look-at point on top of the camera there is no direction to face, so the rotation
    // stays as it was.
    if (glm::length(dir) > 1e-5f) {
      Quat want = lookRotation(dir);
      t.setRotation(smoothRotation ? slerpRotation(t.rotation(), want, k) : want);
    }
  }
}

}  // namespace eng
