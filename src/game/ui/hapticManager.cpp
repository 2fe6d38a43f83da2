#include "game/ui/hapticManager.h"

#include "engine/core/Engine.h"
#include "engine/platform/Platform.h"

void hapticManager::Init() { enablePlatformHaptics(); }

void hapticManager::LightHaptic() { engine().platform().hapticLight(); }

void hapticManager::enablePlatformHaptics() {
  // Haptics stay on from here until the scene unloads.
  engine().platform().setHapticsEnabled(true);
}
