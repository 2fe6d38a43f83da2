#pragma once
#include <cstdint>

#include "content/SceneThemes.h"
#include "engine/core/Engine.h"
#include "engine/fx/Camera.h"
#include "engine/spline/Spline.h"

namespace content {

struct RaceWorld {
  eng::GameObject* root = nullptr;
  // The chase camera drives the rig; the lens under it carries the camera,
  // so a shake nudges the lens in the rig's space and settles back on it.
  eng::GameObject* cameraRig = nullptr;
  eng::Camera* camera = nullptr;
  eng::Spline* track = nullptr;
  eng::GameObject* finish = nullptr;
};

// The race's stage: a track object whose spline is laid per level (see
// layRaceLevel), the finish arch waiting to be placed, and the race camera.
RaceWorld buildRaceWorld(eng::Engine& e, eng::GameObject& parent, const SceneTheme& theme);

// Lays the track of a race level on the world's spline (and builds its road,
// gantry and props) and puts the camera low behind the grid. Returns whether
// the track is a straight line.
bool layRaceLevel(eng::Engine& e, const RaceWorld& world, const SceneTheme& theme, int32_t levelIndex, bool random);

}  // namespace content
