#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>
#include <vector>

#include "engine/fx/DrawGroups.h"

using namespace eng;

namespace {
struct Item {
  int state;
  ScreenBox box;
};
ScreenBox box(float x0, float y0, float x1, float y1) { return {{x0, y0}, {x1, y1}}; }

// Each item's indices are just its own number, so the groups show which
// items they hold and in what order.
std::vector<DrawGroup<int>> group(const std::vector<Item>& items) {
  std::vector<DrawGroup<int>> groups;
  for (size_t i = 0; i < items.size(); ++i)
    addToGroups(groups, items[i].state, items[i].box, {static_cast<uint32_t>(i)});
  return groups;
}

// Paints every item's box, later ones over earlier ones, on a small grid:
// what a player would see if each item were an opaque colour of its own.
using Grid = std::array<int, 16 * 16>;
Grid paint(const std::vector<Item>& items, const std::vector<uint32_t>& order) {
  Grid g;
  g.fill(-1);
  for (uint32_t i : order)
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) {
        const ScreenBox& b = items[i].box;
        float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
        if (px >= b.min.x && px <= b.max.x && py >= b.min.y && py <= b.max.y)
          g[static_cast<size_t>(y * 16 + x)] = static_cast<int>(i);
      }
  return g;
}
}  // namespace

TEST(DrawGroups, JoinsAlikeItemsUnlessSomethingBetweenOverlaps) {
  struct Case {
    std::string name;
    std::vector<Item> items;
    std::vector<std::vector<uint32_t>> groups;
  };
  const std::vector<Case> cases = {
      {"nothing", {}, {}},
      {"alike neighbours", {{1, box(0, 0, 1, 1)}, {1, box(5, 5, 6, 6)}}, {{0, 1}}},
      {"apart items of two states interleaved",
       {{1, box(0, 0, 1, 1)}, {2, box(2, 0, 3, 1)}, {1, box(4, 0, 5, 1)}, {2, box(6, 0, 7, 1)}},
       {{0, 2}, {1, 3}}},
      {"an item between that overlaps keeps the order",
       {{1, box(0, 0, 2, 2)}, {2, box(1, 1, 3, 3)}, {1, box(2.5f, 2.5f, 4, 4)}},
       {{0}, {1}, {2}}},
      {"touching counts as overlapping", {{1, box(0, 0, 1, 1)}, {2, box(1, 0, 2, 1)}, {1, box(2, 0, 3, 1)}},
       {{0}, {1}, {2}}},
      // The last item could go back as far as the first group; it goes only as
      // far as the nearest alike one.
      {"joins the latest alike group, not an older one",
       {{1, box(0, 0, 1, 1)}, {2, box(0, 0, 1, 1)}, {1, box(0, 0, 1, 1)}, {2, box(8, 8, 9, 9)}, {1, box(5, 5, 6, 6)}},
       {{0}, {1, 3}, {2, 4}}},
      // The third item misses both items of the first group but not the box
      // around them, so the order is kept there: a cautious miss, never a wrong picture.
      {"a group's box grows with what joins it",
       {{1, box(0, 0, 1, 1)},
        {1, box(8, 8, 9, 9)},
        {2, box(4, 4, 5, 5)},
        {1, box(4.5f, 4.5f, 6, 6)},
        {2, box(8.5f, 8.5f, 10, 10)}},
       {{0, 1}, {2, 4}, {3}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<DrawGroup<int>> groups = group(c.items);
    ASSERT_EQ(groups.size(), c.groups.size());
    for (size_t g = 0; g < groups.size(); ++g) EXPECT_EQ(groups[g].indices, c.groups[g]) << "group " << g;
  }
}

TEST(DrawGroups, AnItemWithNoIndicesAddsNothing) {
  std::vector<DrawGroup<int>> groups;
  addToGroups(groups, 1, box(0, 0, 1, 1), {});
  EXPECT_TRUE(groups.empty());
  addToGroups(groups, 1, box(0, 0, 1, 1), {7, 8, 9});
  addToGroups(groups, 2, box(0, 0, 1, 1), {});  // would have split the two had it counted
  addToGroups(groups, 1, box(0, 0, 1, 1), {3});
  ASSERT_EQ(groups.size(), 1u);
  EXPECT_EQ(groups[0].indices, (std::vector<uint32_t>{7, 8, 9, 3}));
}

// Whatever the items, drawing the groups one after another shows exactly
// the picture the items drawn in their own order show, with fewer draws.
TEST(DrawGroups, GroupedDrawingPaintsTheSamePictureAsTheOriginalOrder) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> at(0.f, 14.f), size(0.5f, 5.f);
  std::uniform_int_distribution<int> state(0, 3);
  size_t draws = 0, items = 0;
  for (int round = 0; round < 200; ++round) {
    std::vector<Item> list;
    std::vector<uint32_t> original;
    for (uint32_t i = 0; i < 12; ++i) {
      float x = at(rng), y = at(rng);
      list.push_back({state(rng), box(x, y, x + size(rng), y + size(rng))});
      original.push_back(i);
    }
    std::vector<uint32_t> grouped;
    for (const DrawGroup<int>& g : group(list)) {
      for (uint32_t i : g.indices) EXPECT_EQ(list[i].state, g.state);
      grouped.insert(grouped.end(), g.indices.begin(), g.indices.end());
      ++draws;
    }
    ASSERT_EQ(grouped.size(), original.size()) << "round " << round;
    EXPECT_EQ(paint(list, grouped), paint(list, original)) << "round " << round;
    items += list.size();
  }
  EXPECT_LT(draws, items);
}
