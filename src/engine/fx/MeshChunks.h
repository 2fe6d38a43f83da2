#pragma once
#include <cstddef>
#include <vector>

#include "engine/fx/MeshRenderer.h"
#include "engine/math/Frustum.h"

namespace eng {

// A stretch of a mesh's index list with the ball that holds its triangles.
// Content meshes such as a road are strips built along their length, so
// consecutive triangles lie close together and a stretch of them is a small
// piece of the world that can be left out when out of sight.
struct MeshChunk {
  size_t firstIndex = 0;
  size_t indexCount = 0;
  Sphere bounds;  // in the mesh's own space
};

// The mesh's triangles in their own order, cut into stretches of at most
// `maxTriangles` whole triangles (at least one). Indices that point past the
// vertex list, and a trailing part of a triangle, are left out of every ball
// but stay in the last stretch's count, so drawing all the stretches draws
// exactly what the whole list would.
std::vector<MeshChunk> chunkMesh(const MeshData& m, size_t maxTriangles);

// Index ranges {first, count} covering the chunks `keep` accepts, with
// neighbouring kept chunks joined so that a run of them costs one draw.
template <class Keep>
std::vector<std::pair<size_t, size_t>> keptRanges(const std::vector<MeshChunk>& chunks, Keep keep) {
  std::vector<std::pair<size_t, size_t>> out;
  for (const MeshChunk& c : chunks) {
    if (c.indexCount == 0 || !keep(c)) continue;
    if (!out.empty() && out.back().first + out.back().second == c.firstIndex)
      out.back().second += c.indexCount;
    else
      out.emplace_back(c.firstIndex, c.indexCount);
  }
  return out;
}

}  // namespace eng
