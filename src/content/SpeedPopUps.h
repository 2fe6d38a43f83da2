#pragma once
#include <vector>

#include "engine/core/Engine.h"

class speedPopUpView;

namespace content {

// Enough labels for a steady fast tapper: each lives 1.5 s, so a sixth tap
// within that time shows none.
inline constexpr int kSpeedPopUps = 5;

// The lobby's "+gain" labels shown at the finger for every speed-up tap:
// small world-space canvases under `parent` (which stands at the world
// origin), inactive until the lobby hero takes one.
std::vector<speedPopUpView*> buildSpeedPopUpPool(eng::Engine& e, eng::GameObject& parent, int count = kSpeedPopUps);

}  // namespace content
