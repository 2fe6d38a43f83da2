#pragma once
#include "engine/core/Engine.h"

namespace content {

// Registers every scene and template the game is made of.
void registerAll(eng::Engine& e);
// The scene a cold start opens.
inline constexpr const char* kFirstScene = "Sandbox";

}  // namespace content
