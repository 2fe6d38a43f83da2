/*
 * Cuts a mesh's index list into consecutive stretches and fits a bounding sphere to the valid
 * vertices of each.
 */
#include "engine/fx/MeshChunks.h"

#include <algorithm>

namespace eng {

std::vector<MeshChunk> chunkMesh(const MeshData& m, size_t maxTriangles) {
  std::vector<MeshChunk> out;
  // Raising zero to one triangle keeps the step above zero; otherwise the loop would not advance.
  const size_t step = std::max<size_t>(maxTriangles, 1) * 3;
  // Ten indices give 9 here, leaving one over for the last chunk.
  const size_t whole = m.indices.size() - m.indices.size() % 3;
  std::vector<Vec3> points;
  for (size_t first = 0; first < whole; first += step) {
    size_t count = std::min(step, whole - first);
    points.clear();
    for (size_t i = first; i < first + count; ++i)
      if (m.indices[i] < m.positions.size()) points.push_back(m.positions[m.indices[i]]);
    out.push_back({first, count, boundingSphere(points)});
  }
  // A broken last triangle draws nothing, but it is the content's to keep.
  if (whole < m.indices.size()) {
    // With only one or two indices the loop made no chunk to hold them.
    if (out.empty()) out.push_back({0, 0, {}});
    out.back().indexCount += m.indices.size() - whole;
  }
  return out;
}

}  // namespace eng
