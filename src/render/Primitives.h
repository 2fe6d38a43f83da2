#pragma once
#include "engine/fx/MeshRenderer.h"

namespace render {

// Unit shapes, all standing on their centre: a box 1 x 1 x 1; a sphere 1 across;
// a cylinder and a cone 1 across and 1 high along Y; a capsule 1 across and 2
// high along Y; a plane 1 x 1 in XZ facing +Y.
// Coarse: half the segments around and half the rings, for shapes too small
// on screen for their facets to show (a box and a plane are the same either way).
enum class Detail { Full, Coarse };
eng::MeshData buildPrimitive(eng::Primitive p, Detail detail = Detail::Full);

}  // namespace render
