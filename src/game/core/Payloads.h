#pragma once
// Records carried by hub events. Raisers make a fresh record for each raise;
// records travel as shared pointers because listeners may keep them.
#include <any>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Lifetime.h"
#include "game/core/Callbacks.h"
#include "game/core/gameData.h"

namespace eng {
class GameObject;
}

struct blackScreenActivationContainer {
  myCallback callback;
  bool toBlack = true;
  bool top = true;
  bool loop = false;
  float time = 1.f;
  float amount = 1.f;
};

struct worldTutorContainer {
  tutorState myState = tutorState::mergeDetails;
  eng::Ref<eng::GameObject> point1;
  eng::Ref<eng::GameObject> point2;
};

struct detailContainer {
  DetailType myType = DetailType::wheel;
  int32_t myLevel = 0;
  detailContainer() = default;
  detailContainer(DetailType t, int32_t l) : myType(t), myLevel(l) {}
  template <class V>
  void fields(V& v) {
    v("myType", myType);
    v("myLevel", myLevel);
  }
};

// A value pair; as a desk cell, x = part level + 1 (0 empty), y = DetailType.
struct doubleInt {
  int32_t x = 0;
  int32_t y = 0;
  doubleInt() = default;
  doubleInt(int32_t _x, int32_t _y) : x(_x), y(_y) {}
  bool operator==(const doubleInt&) const = default;
  template <class V>
  void fields(V& v) {
    v("x", x);
    v("y", y);
  }
};

// Reading a payload as the type the event table gives. A different type is a
// programming error and throws, naming what was expected.
template <class T>
const T& payloadAs(const std::any& data, const char* expected) {
  if (const T* p = std::any_cast<T>(&data)) return *p;
  throw std::logic_error(std::string("event payload is not ") + expected);
}
