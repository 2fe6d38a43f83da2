#pragma once
#include <cstddef>
#include <vector>

namespace eng {

// Items that can share one draw, grouped: a group for each distinct key, the
// groups in the order of their first item and each group's items in their
// own order. Surfaces that touch are then drawn in the order they were given
// wherever they share a key, and groups keep the order of the scene.
struct DrawBatch {
  const void* key;
  std::vector<size_t> items;  // indices into the keys given
};
std::vector<DrawBatch> batchByKey(const std::vector<const void*>& keys);

}  // namespace eng
