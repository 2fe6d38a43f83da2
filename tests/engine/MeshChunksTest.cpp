/*
 * Cuts small hand-built meshes with chunkMesh and checks that the pieces cover the index list in
 * order, respect the triangle limit and carry tight bounding balls. The last test passes such
 * chunks to keptRanges, which turns a keep-or-skip choice per chunk into merged index ranges.
 */
#include <gtest/gtest.h>

#include "engine/fx/MeshChunks.h"

using namespace eng;

namespace {
// A strip of unit quads along +X, two triangles each, built in order the way
// a road is.
MeshData strip(int quads) {
  MeshData m;
  for (int i = 0; i <= quads; ++i) {
    m.positions.push_back({static_cast<float>(i), 0.f, 0.f});
    m.positions.push_back({static_cast<float>(i), 0.f, 1.f});
    if (i == 0) continue;
    // The quad uses the last four vertices. At i = 1 there are four, so b is 0; at i = 2 there are
    // six, so b is 2 and the quad shares vertices 2 and 3 with its neighbour.
    auto b = static_cast<uint32_t>(m.positions.size() - 4);
    m.indices.insert(m.indices.end(), {b, b + 2, b + 1, b + 1, b + 2, b + 3});
  }
  return m;
}

// The running index makes a gap, an overlap or a swap fail at the chunk where it happens; the
// final sum catches indices left off the end.
void expectCoversInOrder(const std::vector<MeshChunk>& chunks, size_t indices) {
  size_t next = 0;
  for (const MeshChunk& c : chunks) {
    EXPECT_EQ(c.firstIndex, next);
    next += c.indexCount;
  }
  EXPECT_EQ(next, indices);
}
}  // namespace

TEST(MeshChunks, CutsTheTrianglesInOrderIntoStretchesOfTheGivenSize) {
  struct Case {
    int quads;
    size_t maxTriangles;
    size_t chunks;
  };
  // The chunk count is the triangles divided by the limit, rounded up: 10 quads are 20 triangles,
  // so a limit of 3 gives 7. A limit of 0 acts as 1, giving 6 chunks for 3 quads.
  const Case cases[] = {{0, 4, 0}, {1, 4, 1}, {2, 4, 1}, {3, 4, 2}, {10, 4, 5}, {10, 3, 7}, {3, 0, 6}, {3, 100, 1}};
  for (const Case& c : cases) {
    MeshData m = strip(c.quads);
    std::vector<MeshChunk> chunks = chunkMesh(m, c.maxTriangles);
    SCOPED_TRACE(testing::Message() << c.quads << " quads, at most " << c.maxTriangles << " triangles");
    EXPECT_EQ(chunks.size(), c.chunks);
    expectCoversInOrder(chunks, m.indices.size());
    for (const MeshChunk& ch : chunks) {
      EXPECT_EQ(ch.indexCount % 3, 0u);
      EXPECT_LE(ch.indexCount, std::max<size_t>(c.maxTriangles, 1) * 3);
    }
  }
}

TEST(MeshChunks, EachBallHoldsItsOwnTrianglesAndLittleMore) {
  MeshData m = strip(40);
  std::vector<MeshChunk> chunks = chunkMesh(m, 8);  // four quads a stretch
  ASSERT_EQ(chunks.size(), 10u);
  for (size_t k = 0; k < chunks.size(); ++k) {
    const MeshChunk& c = chunks[k];
    for (size_t i = c.firstIndex; i < c.firstIndex + c.indexCount; ++i)
      EXPECT_LE(glm::distance(m.positions[m.indices[i]], c.bounds.centre), c.bounds.radius + 1e-4f) << "chunk " << k;
    // Four quads span 4 x 1: the ball is that piece's, not the whole strip's.
    EXPECT_LT(c.bounds.radius, 2.5f) << "chunk " << k;
    // Chunk k spans x from 4k to 4k + 4, so its middle is 4k + 2.
    EXPECT_NEAR(c.bounds.centre.x, 4.f * static_cast<float>(k) + 2.f, 1e-4f) << "chunk " << k;
  }
}

TEST(MeshChunks, BrokenIndicesStayInTheCountsButOutOfTheBalls) {
  MeshData m = strip(2);
  m.indices[0] = 999;            // past the vertex list
  m.indices.push_back(0);        // and a triangle left unfinished
  std::vector<MeshChunk> chunks = chunkMesh(m, 2);
  ASSERT_EQ(chunks.size(), 2u);
  expectCoversInOrder(chunks, m.indices.size());
  // The 13 indices split into 6 and 7, because the stray one stays with the last chunk.
  EXPECT_EQ(chunks.back().indexCount, 7u);
  EXPECT_LT(chunks.front().bounds.radius, 1.f);  // no vertex 999 dragged in

  MeshData stub;
  stub.positions = {{0, 0, 0}};
  stub.indices = {0, 0};
  std::vector<MeshChunk> only = chunkMesh(stub, 4);
  ASSERT_EQ(only.size(), 1u);
  EXPECT_EQ(only.front().indexCount, 2u);
}

TEST(MeshChunks, KeptRangesJoinNeighboursAndSkipTheRest) {
  std::vector<MeshChunk> chunks = chunkMesh(strip(4), 2);  // four chunks of six indices
  ASSERT_EQ(chunks.size(), 4u);
  using Ranges = std::vector<std::pair<size_t, size_t>>;
  struct Case {
    std::vector<bool> keep;
    Ranges ranges;
  };
  const Case cases[] = {
      {{true, true, true, true}, {{0, 24}}},
      {{false, false, false, false}, {}},
      {{true, true, false, true}, {{0, 12}, {18, 6}}},
      {{false, true, false, true}, {{6, 6}, {18, 6}}},
      {{false, true, true, false}, {{6, 12}}},
  };
  for (const Case& c : cases) {
    Ranges got = keptRanges(chunks, [&](const MeshChunk& ch) { return c.keep[ch.firstIndex / 6]; });
    EXPECT_EQ(got, c.ranges);
  }
  chunks[1].indexCount = 0;  // an empty chunk is never a range
  Ranges got = keptRanges(chunks, [](const MeshChunk&) { return true; });
  // The emptied chunk also splits the run: chunk 0 stands alone, and chunks 2 and 3 join into 12
  // indices from 12.
  EXPECT_EQ(got, (Ranges{{0, 6}, {12, 12}}));
}
