#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/math/Math.h"

namespace eng {

// Where a flat item lands on screen, as a box in any one space all items share.
struct ScreenBox {
  Vec2 min{0.f}, max{0.f};
  bool overlaps(const ScreenBox& o) const {
    // Boxes that only touch count as overlapping: the pixels along a shared
    // edge may belong to either.
    return min.x <= o.max.x && o.min.x <= max.x && min.y <= o.max.y && o.min.y <= max.y;
  }
  ScreenBox joined(const ScreenBox& o) const { return {glm::min(min, o.min), glm::max(max, o.max)}; }
};

// Items drawn with one state, in the order they joined, and the box around them all.
template <class State>
struct DrawGroup {
  State state;
  ScreenBox box;
  std::vector<uint32_t> indices;
};

// Adds an item (its indices, drawn with `state`, covering `box`) to the
// groups so far. It joins the latest group of the same state when no group
// after that one reaches into its box: it is then drawn before those later
// items, which changes no pixel since none of them covers one of its own,
// while items that do overlap keep their order exactly. Otherwise it starts
// a group at the end. An item with no indices adds nothing.
template <class State>
void addToGroups(std::vector<DrawGroup<State>>& groups, const State& state, const ScreenBox& box,
                 const std::vector<uint32_t>& indices) {
  if (indices.empty()) return;
  for (size_t g = groups.size(); g-- > 0;) {
    DrawGroup<State>& group = groups[g];
    if (group.state == state) {
      group.box = group.box.joined(box);
      group.indices.insert(group.indices.end(), indices.begin(), indices.end());
      return;
    }
    if (group.box.overlaps(box)) break;
  }
  groups.push_back({state, box, indices});
}

}  // namespace eng
