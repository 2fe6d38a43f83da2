/*
 * Groups item indices by key in one pass, with a map from each key to its batch's position in the
 * result.
 */
#include "engine/fx/DrawBatches.h"

#include <unordered_map>

namespace eng {

std::vector<DrawBatch> batchByKey(const std::vector<const void*>& keys) {
  std::vector<DrawBatch> batches;
  std::unordered_map<const void*, size_t> slot;
  for (size_t i = 0; i < keys.size(); ++i) {
    // The slot offered is the batch count before the push, so it is the new batch's index.
    auto [it, fresh] = slot.try_emplace(keys[i], batches.size());
    if (fresh) batches.push_back({keys[i], {}});
    batches[it->second].items.push_back(i);
  }
  return batches;
}

}  // namespace eng
