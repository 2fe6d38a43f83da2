#pragma once
#include <cstdint>

#include "engine/core/Component.h"
#include "game/core/Payloads.h"
#include "game/core/gameData.h"

namespace eng {
class Collider;
}

// A bike part lying on the merge desk: the component on the root of every
// desk part template. Its kind is fixed by the template; the desk tells it
// which cell it sits in and its level.
class detailView : public eng::Component {
 public:
  eng::Collider* touchCollider = nullptr;
  DetailType myType = DetailType::wheel;
  // x = column, y = row of its cell.
  doubleInt arrNumb;
  // 0-based.
  int32_t level = 0;

  void Init(doubleInt _arrNumb, int32_t _level);
  void SetArrNumb(doubleInt _arrNumb) { arrNumb = _arrNumb; }

  // A part taken by a running merge or on its way to the bike is about to be
  // destroyed: no finger may pick it up again.
  void Lock();
  bool IsLocked() const { return locked_; }

 private:
  bool locked_ = false;
};
