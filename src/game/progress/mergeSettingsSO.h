/*
 * Holds the content settings of the merge desk: the parts in spawn order, what follows once that
 * list runs out, and one desk per desk level. Each struct hands its members to a visitor under
 * fixed string keys, and deskCellCount turns a desk's size into a cell count.
 */
#pragma once
// The spawn sequence and the merge desk layouts.
#include <cmath>
#include <string>
#include <vector>

#include "engine/json/Json.h"
#include "engine/math/Math.h"
#include "game/core/Payloads.h"

// Values arrive from content as plain numbers, so one outside 0 and 1 can occur until the settings
// check rejects it.
enum class FinishType : int32_t { loop = 0, random = 1 };

// The cells of a desk `size` (columns, rows) big.
inline size_t deskCellCount(eng::Vec2 size) { return static_cast<size_t>(std::lround(size.x * size.y)); }

struct mergeDeskContainer {
  eng::Vec2 size{3.f, 2.f};
  std::string cameraPrefab;
  std::string canvasPrefab;
  int32_t price = 0;
  template <class V>
  void fields(V& v) {
    v("size", size);
    v("cameraPrefab", cameraPrefab);
    v("canvasPrefab", canvasPrefab);
    v("price", price);
  }
};

struct mergeSettingsSO {
  std::vector<detailContainer> detailList;
  FinishType myFinishType = FinishType::loop;
  std::vector<DetailType> randomDetails;
  // Zero-based index into detailList, checked only for the loop finish: with 10 entries, 0 to 9
  // pass.
  int32_t loopStartNumber = 0;
  std::vector<mergeDeskContainer> mergeDeskLevelSettings;
  template <class V>
  void fields(V& v) {
    v("detailList", detailList);
    v("myFinishType", myFinishType);
    v("randomDetails", randomDetails);
    v("loopStartNumber", loopStartNumber);
    v("mergeDeskLevelSettings", mergeDeskLevelSettings);
  }
};
