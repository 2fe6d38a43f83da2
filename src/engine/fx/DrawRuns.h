#pragma once
#include <cstddef>
#include <vector>

namespace eng {

// Consecutive indices of one shared index list, all drawn with one state.
template <class State>
struct DrawRun {
  State state;
  size_t first = 0;  // the first index
  size_t count = 0;
};

// Adds the next `count` indices, drawn with `state`, after those `runs`
// already holds. They join the last run when it has the same state, so a
// stretch of alike items costs one draw while the order they are drawn in,
// which blending depends on, stays exactly as given. A count of zero adds
// nothing. State needs operator==.
template <class State>
void appendRun(std::vector<DrawRun<State>>& runs, const State& state, size_t count) {
  if (count == 0) return;
  if (!runs.empty() && runs.back().state == state) {
    runs.back().count += count;
    return;
  }
  size_t first = runs.empty() ? 0 : runs.back().first + runs.back().count;
  runs.push_back({state, first, count});
}

}  // namespace eng
