#pragma once
#include <memory>

#include "engine/fx/MeshRenderer.h"
#include "engine/spline/SplineCurve.h"

namespace content {

// Painted and raised bands along a curve, in the curve's own space. Every
// band is one mesh whatever its length, so a long track stays a handful of
// draws.

// A band `width` wide whose centre runs `offset` to the right of the curve
// (negative: left), `lift` above it, from `from` to `to` along the curve.
// Its blocks are `block` long and alternate between the two colours, as
// kerbs are painted; with equal colours it is a plain verge or shoulder.
std::shared_ptr<eng::MeshData> stripedBand(const eng::SplineCurve& curve, float offset, float width, float lift,
                                           float from, float to, float block, const eng::Color& a, const eng::Color& b);

// Dashes of the lane line at `offset`: `dash` long, one every `period`.
std::shared_ptr<eng::MeshData> dashedLine(const eng::SplineCurve& curve, float offset, float width, float from,
                                          float to, float dash, float period, float lift = 0.015f);

}  // namespace content
