#pragma once
#include <string>
#include <string_view>

#include "engine/math/Math.h"

namespace content {

// The roadside furniture a theme repeats along the lobby road and the track.
enum class PropSet { City, Coast, Desert, Night };

// The look of one game scene: what the sky, the light and the ground are like
// and which props line the road. Every game scene shares one layout and
// differs only by its theme, so a level reads as a new place at a glance.
struct SceneTheme {
  std::string sceneName;
  eng::Color skyHorizon;  // also the distance fog, so the world fades into the sky
  eng::Color ground;      // beside the road
  eng::Color groundFar;   // the wide plain out to the horizon
  eng::Color sunColor;
  float sunIntensity = 1.f;
  eng::Vec3 sunEuler{52.f, -35.f, 0.f};
  eng::Color ambient;
  eng::Color road;  // asphalt
  eng::Color kerb;  // the coloured half of the red-and-white kerbs
  PropSet props = PropSet::City;
  bool lampsLit = false;  // lamps glow (night)
  // The scene's garage is the 2D panel with a trash instead of the 3D desk.
  bool useUIMerge = false;
  // The scene's race is ridden on a physics-driven bike instead of the track spline.
  bool usePhysicsRace = false;
};

// The theme of a game scene, or null when the name has none.
const SceneTheme* findTheme(std::string_view sceneName);
// The look a scene without a theme of its own is built with.
const SceneTheme& defaultTheme();

}  // namespace content
