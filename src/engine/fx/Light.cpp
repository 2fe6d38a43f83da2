/*
 * Derives a light's direction from its object's transform at each call.
 */
#include "engine/fx/Light.h"

#include "engine/core/GameObject.h"

namespace eng {

Vec3 Light::direction() const { return gameObject().transform().forward(); }

}  // namespace eng
