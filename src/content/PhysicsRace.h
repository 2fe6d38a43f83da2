#pragma once
#include "content/SceneThemes.h"
#include "engine/core/Engine.h"

class levelManager;
class racePhysicsHeroView;

namespace content {

// No race level says how long its road is, so the physics race runs this far
// from the grid to the finish line: 25 to 75 s at the start speeds it allows.
inline constexpr float kPhysicsFinishDistance = 1500.f;
// The physics bike's layer: none of the ones the race contacts tell apart.
inline constexpr int kPhysicsBikeLayer = 10;

// The bike of the physics race at `at` (its origin, with the road 0.5 below):
// a rigid body with its chassis box, the input relay, the hero view and the
// motorbike physics on two wheel rays, in that order. `camRig` (may be null)
// takes the camera points of the model that will ride it.
racePhysicsHeroView& buildPhysicsBike(eng::Engine& e, eng::GameObject& parent, eng::Vec3 at, eng::GameObject* camRig);

// The physics race's world under `parent`: a long straight road (asphalt,
// kerbs, lane dashes, props; solid on the road layer, with a wide ground on
// that layer beyond the kerbs), the start gantry and the finish arch, the race
// camera with its chase rig and the bike on the grid; the race controller and
// its hero system on it, handed to the level manager. Hidden until a race.
void buildPhysicsRace(eng::Engine& e, eng::GameObject& parent, const SceneTheme& theme, levelManager& lm);

}  // namespace content
