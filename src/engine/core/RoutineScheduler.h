/*
 * Declares the scheduler and the state it shares with RoutineHandle, which may outlive the list
 * entry.
 */
#pragma once
#include <memory>
#include <vector>

#include "engine/core/Lifetime.h"
#include "engine/core/Routine.h"

namespace eng {

class Log;
class Time;

struct RoutineState {
  Routine::Handle handle;
  Ref<Component> owner;
  // Frame in which the current wait began; tick() resumes only in a later one.
  uint64_t waitSetFrame = 0;
  // Seconds left of a timed wait, held while the owner is inactive.
  double remaining = 0.0;
  // A request to end; done means the routine has ended and can be swept.
  bool stopped = false;
  bool done = false;
  ~RoutineState();
};

class RoutineScheduler {
 public:
  RoutineScheduler(const Time& time, Log& log) : time_(time), log_(log) {}
  ~RoutineScheduler() { clear(); }
  RoutineHandle start(Component& owner, Routine r);
  void tick();
  void stopAll(const Component* owner);
  void clear();
  size_t count() const { return routines_.size(); }

 private:
  // Runs the routine until its next wait; false when it has finished.
  bool resume(RoutineState& s);
  const Time& time_;
  Log& log_;
  std::vector<std::shared_ptr<RoutineState>> routines_;
};

}  // namespace eng
