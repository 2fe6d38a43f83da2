#pragma once
#include "engine/core/Engine.h"

namespace content {

// A chunky toy motorbike with its rider, built from primitives. The root
// stands on the ground at its origin and faces +Z; the wheels are the
// children "frontWheel" and "backWheel", the rider is "rider".
eng::GameObject& buildBike(eng::Engine& e, const std::string& name, const eng::Color& body,
                           const eng::Color& helmet);

}  // namespace content
