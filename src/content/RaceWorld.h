#pragma once
#include "content/SceneThemes.h"
#include "engine/core/Engine.h"
#include "engine/fx/Camera.h"
#include "engine/spline/Spline.h"

namespace content {

struct RaceWorld {
  eng::GameObject* root = nullptr;
  eng::Camera* camera = nullptr;
  eng::Spline* track = nullptr;
};

// The race: a winding track along a spline (asphalt, lane dashes, kerbs, a
// start gantry), the theme's props and backdrop beside it, and the race
// camera low behind the start line.
RaceWorld buildRaceWorld(eng::Engine& e, eng::GameObject& parent, const SceneTheme& theme);

}  // namespace content
