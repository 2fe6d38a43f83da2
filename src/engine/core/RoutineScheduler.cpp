/*
 * Steps coroutines for their owning components. start() takes over the coroutine frame, lists it
 * and runs it to its first wait; tick() then checks each wait and resumes what is ready, with
 * resume() doing the stepping for both. Stopping only sets a flag, so the frame is freed later, by
 * the sweep that ends tick().
 */
#include "engine/core/RoutineScheduler.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/log/Log.h"

namespace eng {

// Frees a routine that never entered the list, such as one refused because its owner was inactive.
RoutineState::~RoutineState() {
  if (handle) handle.destroy();
}

// Only flags the routine, so it may stop itself while running; the next tick() retires it, even if
// its owner is inactive.
void RoutineHandle::stop() {
  if (s_) s_->stopped = true;
}

bool RoutineHandle::running() const { return s_ && !s_->done && !s_->stopped && s_->owner.get(); }

RoutineHandle RoutineScheduler::start(Component& owner, Routine r) {
  if (!r) return {};
  auto s = std::make_shared<RoutineState>();
  s->handle = r.release();
  s->owner = Ref<Component>(&owner);
  if (!owner.gameObject().activeInHierarchy()) {
    log_.warning("Routine not started: object '" + owner.gameObject().name() + "' is inactive");
    s->done = true;
    return RoutineHandle(s);
  }
  // Listed before its first step, so a stopAll() made from inside that step finds it.
  routines_.push_back(s);
  if (!resume(*s)) s->done = true;
  return RoutineHandle(s);
}

bool RoutineScheduler::resume(RoutineState& s) {
  auto& p = s.handle.promise();
  p.wait = Routine::Wait::None;
  s.handle.resume();
  // The promise stores the exception, so it is rethrown here to get its message; the routine ends
  // and the others carry on.
  if (p.error) {
    try {
      std::rethrow_exception(p.error);
    } catch (const std::exception& e) {
      log_.error(std::string("Routine failed: ") + e.what());
    } catch (...) {
      log_.error("Routine failed with an unknown error");
    }
    return false;
  }
  if (s.handle.done()) return false;
  // The stamp keeps tick() from counting this same frame: a 0.15 s wait set in frame 10 with 0.05
  // s frames resumes in frame 13.
  s.waitSetFrame = time_.frameCount();
  s.remaining = p.seconds;
  return true;
}

void RoutineScheduler::tick() {
  const uint64_t frame = time_.frameCount();
  // Routines started while we walk the list go to its end; they already ran
  // to their first wait this frame and are skipped by the frame check.
  for (size_t i = 0; i < routines_.size(); ++i) {
    // A copy of the pointer, since a routine that starts another may make the vector reallocate
    // during resume().
    std::shared_ptr<RoutineState> s = routines_[i];
    if (s->done) continue;
    Component* owner = s->owner.get();
    if (s->stopped || !owner) {
      s->done = true;
      continue;
    }
    if (!owner->gameObject().activeInHierarchy()) continue;  // paused, clock held
    if (s->waitSetFrame >= frame) continue;
    auto& p = s->handle.promise();
    bool ready = false;
    switch (p.wait) {
      case Routine::Wait::None:
      case Routine::Wait::NextFrame: ready = true; break;
      case Routine::Wait::Seconds:
        s->remaining -= time_.deltaTime();
        // The small tolerance absorbs rounding left by repeated subtraction, which could otherwise
        // cost an extra frame.
        ready = s->remaining <= 1e-6;
        break;
      case Routine::Wait::RealSeconds:
        s->remaining -= time_.unscaledDeltaTime();
        ready = s->remaining <= 1e-6;
        break;
      case Routine::Wait::Until: ready = !p.until || p.until(); break;
    }
    if (ready && !resume(*s)) s->done = true;
  }
  std::erase_if(routines_, [](const std::shared_ptr<RoutineState>& s) {
    if (!s->done) return false;
    if (s->handle) {
      // The handle is nulled because a RoutineHandle may keep the state alive, and its destructor
      // would destroy the frame again.
      s->handle.destroy();
      s->handle = {};
    }
    return true;
  });
}

void RoutineScheduler::stopAll(const Component* owner) {
  for (auto& s : routines_)
    if (s->owner.get() == owner) s->stopped = true;
}

void RoutineScheduler::clear() {
  // The list is emptied first, so destructors run by destroying a frame don't see it half cleared.
  auto all = std::move(routines_);
  routines_.clear();
  for (auto& s : all) {
    s->done = true;
    if (s->handle) {
      s->handle.destroy();
      s->handle = {};
    }
  }
}

}  // namespace eng
