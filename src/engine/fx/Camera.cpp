/*
 * Converts between world space and screen pixels for a perspective view, and picks the camera that
 * draws. Cameras join the engine's registry in awake() and leave it in onDestroy(), so main()
 * scans only that list. The projection and the point conversions share verticalFov(), which keeps
 * picking in line with the projected picture.
 */
#include "engine/fx/Camera.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Engine.h"

namespace eng {

Camera* Camera::main(Engine& e) {
  Camera* best = nullptr;
  for (Camera* c : e.cameraRegistry())
    if (c->isActiveAndEnabled() && (!best || c->depth > best->depth)) best = c;
  return best;
}

void Camera::awake() { engine().cameraRegistry().push_back(this); }

void Camera::onDestroy() { std::erase(engine().cameraRegistry(), this); }

Vec2 Camera::screen() const { return gameObject().engine().screenSize(); }

Mat4 Camera::viewMatrix() const {
  const Transform& t = gameObject().transform();
  Vec3 p = t.position();
  return glm::lookAtLH(p, p + t.forward(), t.up());
}

float Camera::verticalFov(float aspect) const {
  if (!(keepWidthBelowAspect > 0.f) || !(aspect > 0.f) || aspect >= keepWidthBelowAspect) return fieldOfView;
  // Half the width at unit distance, held constant: 60 degrees kept at 0.5 gives about 0.289, so
  // an aspect of 0.25 opens to about 98 degrees.
  const float halfWidth = std::tan(glm::radians(fieldOfView) * 0.5f) * keepWidthBelowAspect;
  return glm::degrees(2.f * std::atan(halfWidth / aspect));
}

Mat4 Camera::projectionMatrix(float aspect) const {
  return glm::perspectiveLH_NO(glm::radians(verticalFov(aspect)), aspect, nearClip, farClip);
}

Ray Camera::screenPointToRay(Vec2 px) const {
  Vec2 s = screen();
  Vec2 ndc = px / s * 2.f - 1.f;
  float aspect = s.x / s.y;
  float tanHalf = std::tan(glm::radians(verticalFov(aspect)) * 0.5f);
  const Transform& t = gameObject().transform();
  Vec3 dir = t.forward() + t.right() * (ndc.x * tanHalf * aspect) + t.up() * (ndc.y * tanHalf);
  return {t.position(), glm::normalize(dir)};
}

Vec3 Camera::screenToWorldPoint(const Vec3& p) const {
  Vec2 s = screen();
  Vec2 ndc = Vec2(p) / s * 2.f - 1.f;
  float aspect = s.x / s.y;
  float tanHalf = std::tan(glm::radians(verticalFov(aspect)) * 0.5f);
  const Transform& t = gameObject().transform();
  // p.z is measured along forward, not along the ray, so the sideways offsets grow with it; this
  // undoes worldToScreenPoint().
  return t.position() + t.forward() * p.z + t.right() * (ndc.x * tanHalf * aspect * p.z) +
         t.up() * (ndc.y * tanHalf * p.z);
}

Vec3 Camera::worldToScreenPoint(const Vec3& w) const {
  const Transform& t = gameObject().transform();
  Vec3 d = w - t.position();
  float z = glm::dot(d, t.forward());
  Vec2 s = screen();
  float aspect = s.x / s.y;
  float tanHalf = std::tan(glm::radians(verticalFov(aspect)) * 0.5f);
  // A point level with the camera has no projection and would divide by zero; x and y are then
  // placeholders, so check z first.
  if (std::fabs(z) < 1e-6f) return {0.f, 0.f, z};
  float nx = glm::dot(d, t.right()) / (z * tanHalf * aspect);
  float ny = glm::dot(d, t.up()) / (z * tanHalf);
  return {(nx + 1.f) * 0.5f * s.x, (ny + 1.f) * 0.5f * s.y, z};
}

float KeepScreenSize::factor(float fov) const {
  const float ref = std::tan(glm::radians(referenceFov) * 0.5f);
  const float now = std::tan(glm::radians(fov) * 0.5f);
  if (!(ref > 0.f) || !(now > 0.f) || !std::isfinite(ref) || !std::isfinite(now)) return 1.f;
  return now / ref;
}

void KeepScreenSize::start() {
  restPosition_ = transform().localPosition();
  apply();
}

void KeepScreenSize::lateUpdate() { apply(); }

void KeepScreenSize::apply() {
  const Transform* parent = transform().parent();
  const Camera* cam = parent ? parent->gameObject().getComponent<Camera>() : nullptr;
  if (!cam) return;
  const float k = factor(cam->fieldOfView);
  // Offsets from the rest position, so repeated frames don't accumulate. With reference 60, view
  // 90 and depth 1, k is about 1.73 and the panel moves 0.42 closer.
  transform().setLocalPosition(restPosition_ + axis::forward * (depth / k - depth));
}

}  // namespace eng
