/*
 * Checks how appendRun() folds a sequence of items into draw runs, each a state with a first index
 * and a count. One test compares small sequences with runs written out by hand; the other feeds a
 * longer mixed sequence and checks rules that hold for the whole list. Order matters throughout,
 * since an item may join the last run but no earlier one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/fx/DrawRuns.h"

namespace {

// Equality covers both fields, so two looks with one program but different alpha count as
// different states.
struct Look {
  int program;
  float alpha;
  bool operator==(const Look&) const = default;
};

struct Added {
  Look look;
  size_t count;
};
// first is the sum of the counts before the run: 6, 6, 6 in states a, b, a start at 0, 6 and 12.
struct Expected {
  Look look;
  size_t first, count;
};
struct RunCase {
  std::string name;
  std::vector<Added> added;
  std::vector<Expected> runs;
};

TEST(DrawRuns, MergesOnlyNeighboursWithTheSameState) {
  const Look a{1, 1.f}, b{2, 1.f}, aFaded{1, 0.5f};
  const std::vector<RunCase> cases = {
      {"nothing added", {}, {}},
      {"one item", {{a, 6}}, {{a, 0, 6}}},
      {"alike neighbours share one run", {{a, 6}, {a, 6}, {a, 12}}, {{a, 0, 24}}},
      {"a new state starts a run where the last ended", {{a, 6}, {b, 6}}, {{a, 0, 6}, {b, 6, 6}}},
      // Merging the two a's would draw the second under b: the order must hold.
      {"a state coming back after another is not merged across it",
       {{a, 6}, {b, 6}, {a, 6}},
       {{a, 0, 6}, {b, 6, 6}, {a, 12, 6}}},
      {"any field that differs splits", {{a, 6}, {aFaded, 6}}, {{a, 0, 6}, {aFaded, 6, 6}}},
      {"an empty item adds no run and does not split", {{a, 6}, {b, 0}, {a, 6}}, {{a, 0, 12}}},
      {"an empty first item leaves the start at zero", {{b, 0}, {a, 6}}, {{a, 0, 6}}},
  };
  for (const RunCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<eng::DrawRun<Look>> runs;
    for (const Added& item : c.added) eng::appendRun(runs, item.look, item.count);
    // Fatal, because the loop below indexes c.runs by the positions in runs.
    ASSERT_EQ(runs.size(), c.runs.size());
    for (size_t i = 0; i < runs.size(); ++i) {
      EXPECT_EQ(runs[i].state, c.runs[i].look) << "run " << i;
      EXPECT_EQ(runs[i].first, c.runs[i].first) << "run " << i;
      EXPECT_EQ(runs[i].count, c.runs[i].count) << "run " << i;
    }
  }
}

TEST(DrawRuns, RunsTileTheIndicesWithoutGapsOrOverlaps) {
  // However items fall into runs, every index drawn belongs to exactly one.
  std::vector<eng::DrawRun<Look>> runs;
  size_t total = 0;
  for (int i = 0; i < 50; ++i) {
    // Counts cycle through 0, 9, 6, 3 while the state flips after three items, so empty items fall
    // at varying places within the runs.
    const size_t count = static_cast<size_t>((i * 7) % 4) * 3;  // some items are empty
    eng::appendRun(runs, Look{(i / 3) % 2, 1.f}, count);
    total += count;
  }
  ASSERT_FALSE(runs.empty());
  size_t next = 0;
  for (const auto& r : runs) {
    EXPECT_EQ(r.first, next);
    EXPECT_GT(r.count, 0u);
    next = r.first + r.count;
  }
  EXPECT_EQ(next, total);
  // Without this, a list that never merged anything would also pass the tiling checks above.
  for (size_t i = 1; i < runs.size(); ++i) EXPECT_FALSE(runs[i].state == runs[i - 1].state) << "run " << i;
}

}  // namespace
