#pragma once
#include "engine/fx/MeshRenderer.h"

namespace eng {

// Unit shapes, all standing on their centre: a box 1 x 1 x 1; a sphere 1 across;
// a cylinder and a cone 1 across and 1 high along Y; a capsule 1 across and 2
// high along Y; a plane 1 x 1 in XZ facing +Y.
// Coarse: half the segments around and half the rings, for shapes too small
// on screen for their facets to show (a box and a plane are the same either way).
// Every triangle winds so that (b - a) x (c - a) points out of the shape, the
// way its normals point; a renderer may then skip the faces turned away.
enum class Detail { Full, Coarse };
MeshData buildPrimitive(Primitive p, Detail detail = Detail::Full);
// Shapes closed all round, whose inside is never seen: their back faces can be
// culled. A plane is one-sided geometry seen from both sides; a mesh is the
// content's own and may be open.
bool isClosedPrimitive(Primitive p);

}  // namespace eng
