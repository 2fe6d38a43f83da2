#pragma once
#include "engine/core/Lifetime.h"
#include "engine/math/Math.h"
#include "game/core/Payloads.h"

class detailView;

// One cell of the merge desk.
struct mergeCellContainer {
  // Centre of the cell in the desk container's space: (step x column, step x row, 0).
  eng::Vec3 point{0.f};
  bool haveDetail = false;
  // Meaningful only while haveDetail is set.
  eng::Ref<detailView> myDetail;
  // Level the cell's part becomes once its running merge completes, -1 when
  // none runs. The save already holds the merged part, so a process killed
  // during the animation restarts with the result, never with both parts.
  int32_t mergeLevel = -1;
  // A saved entry whose part cannot be shown (its template is missing): kept
  // as it was and written back with every save, so it is never lost.
  doubleInt keptEntry;

  bool Occupied() const { return haveDetail || keptEntry.x > 0; }
  bool Merging() const { return mergeLevel >= 0; }
};
