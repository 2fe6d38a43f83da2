/*
 * Records the object's path as ageing points, oldest first, so expired ones leave from the front.
 */
#include "engine/fx/Trail.h"

#include "engine/core/Engine.h"

namespace eng {

void Trail::lateUpdate() {
  float dt = engine().time().deltaTime();
  // Ageing comes before the emitting check so that the tail still fades after emission stops.
  for (auto& p : points_) p.age += dt;
  while (!points_.empty() && points_.front().age >= time) points_.pop_front();
  bool resumed = emitting && !wasEmitting_;
  wasEmitting_ = emitting;
  if (!emitting) return;
  Vec3 here = transform().position();
  if (resumed || points_.empty() || glm::length(here - points_.back().position) >= minVertexDistance)
    points_.push_back({here, 0.f, resumed});
  else
    points_.back().position = here;  // keep the head glued to the object
}

}  // namespace eng
