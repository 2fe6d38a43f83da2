#pragma once
#include <memory>

#include "engine/core/Component.h"
#include "game/core/Payloads.h"
#include "game/core/gameData.h"

namespace eng {
class Transform;
}

// Shows nothing yet; the tutorial overlay fills it in.
class tutorPanelUI : public eng::Component {
 public:
  // The camera the world hints are placed for.
  eng::Transform* camTransform = nullptr;

  virtual void ActivateTutor(tutorState _state);
  virtual void ActivateWorldTutor(const std::shared_ptr<worldTutorContainer>& _container);
  virtual void DeactivateTutor(tutorState _state);
  virtual void SetState(tutorState s);
};
