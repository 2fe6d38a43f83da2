#pragma once
#include "engine/core/Component.h"
#include "game/core/Roles.h"

// Plays the one vibration the game uses, a light impact, through the
// platform; a device without a vibrator simply feels nothing.
class hapticManager : public eng::Component, public iBaseGameModule {
 public:
  void Init() override;
  void LightHaptic();

 private:
  void enablePlatformHaptics();
};
