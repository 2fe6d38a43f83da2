#pragma once
#include <cstdint>

#include "engine/core/Lifetime.h"
#include "engine/core/Routine.h"

namespace eng {

class Collider;
class Engine;
class GameObject;
class Transform;

// Behaviour attached to a game object. The engine calls, in this order over a
// component's life:
//   awake      once, when its object is first active in the hierarchy
//   onEnable   each time it becomes active and enabled
//   start      once, before its first update
//   fixedUpdate / update / lateUpdate   every fixed step / frame while active and enabled
//   onTriggerEnter / onTriggerExit      trigger contacts of its object's colliders
//   onDisable  each time it stops being active and enabled
//   onDestroy  once, when destroyed, if it was ever awake
// Within each pass the components run by their update order, lower first, and
// in the order they were added where it is the same.
class Component : public Tracked {
 public:
  Component() = default;
  ~Component() override;

  GameObject& gameObject() const { return *owner_; }
  Transform& transform() const;
  Engine& engine() const;

  bool enabled() const { return enabled_; }
  void setEnabled(bool e);
  bool isActiveAndEnabled() const;

  RoutineHandle startRoutine(Routine r);
  void stopAllRoutines();

  // Where the component runs in each frame's passes (fixed update, update and
  // late update alike), lower first; read once, when it is added. A game lists
  // its orders, and why each stands where it does, in one place.
  virtual int updateOrder() const { return 0; }

  virtual void awake() {}
  virtual void onEnable() {}
  virtual void start() {}
  // Most components leave these alone: the empty ones note that on their
  // first call, and the frame loop skips them from then on without a call.
  virtual void fixedUpdate() { emptyPasses_ |= kEmptyFixedUpdate; }
  virtual void update() { emptyPasses_ |= kEmptyUpdate; }
  virtual void lateUpdate() { emptyPasses_ |= kEmptyLateUpdate; }
  virtual void onTriggerEnter(Collider&) {}
  virtual void onTriggerExit(Collider&) {}
  virtual void onDisable() {}
  virtual void onDestroy() {}

 private:
  friend class Engine;
  friend class GameObject;
  GameObject* owner_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool enableCalled_ = false;  // onEnable has run without a matching onDisable
  bool started_ = false;
  bool destroyed_ = false;
  bool waitingForBuild_ = false;
  static constexpr uint8_t kEmptyFixedUpdate = 1, kEmptyUpdate = 2, kEmptyLateUpdate = 4;
  uint8_t emptyPasses_ = 0;
  size_t registryIndex_ = 0;
};

}  // namespace eng
