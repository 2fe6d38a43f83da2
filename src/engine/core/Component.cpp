/*
 * Reaches the transform, engine and routine scheduler through the owning object, which must be set
 * first; isActiveAndEnabled checks for it and answers false without one.
 */
#include "engine/core/Component.h"

#include "engine/core/Engine.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/GameObject.h"

namespace eng {

Component::~Component() = default;

Transform& Component::transform() const { return owner_->transform(); }
Engine& Component::engine() const { return owner_->engine(); }

void Component::setEnabled(bool e) {
  if (enabled_ == e) return;
  enabled_ = e;
  // Runs after the flag is stored, because the refresh reads it to choose between onEnable and
  // onDisable.
  engine().refreshComponent(*this);
}

bool Component::isActiveAndEnabled() const {
  return enabled_ && owner_ && owner_->activeInHierarchy();
}

RoutineHandle Component::startRoutine(Routine r) { return engine().routines().start(*this, std::move(r)); }

void Component::stopAllRoutines() { engine().routines().stopAll(this); }

}  // namespace eng
