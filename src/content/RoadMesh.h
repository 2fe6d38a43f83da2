#pragma once
#include <memory>

#include "engine/fx/MeshRenderer.h"
#include "engine/spline/SplineCurve.h"

namespace content {

// A flat strip `width` wide that follows the curve, from `from` to `to` along
// it, one quad every `step` units; the track and the lobby road are made of it.
std::shared_ptr<eng::MeshData> roadStrip(const eng::SplineCurve& curve, float width, float from, float to,
                                         float step = 2.f, float lift = 0.f);

}  // namespace content
