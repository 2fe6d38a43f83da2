#pragma once
#include "content/SceneThemes.h"
#include "engine/core/Engine.h"

namespace content {

// Roadside props, each a small tree of primitives standing on the ground at
// its object's origin. `side` is -1 for the left of the road and +1 for the
// right, so props that lean or reach (lamp arms, palms) lean over the road.
eng::GameObject& streetLamp(eng::Engine& e, eng::GameObject& parent, eng::Vec3 pos, float side, bool lit);
eng::GameObject& building(eng::Engine& e, eng::GameObject& parent, eng::Vec3 pos, eng::Vec3 size,
                          const eng::Color& wall, bool litWindows);
eng::GameObject& trafficCone(eng::Engine& e, eng::GameObject& parent, eng::Vec3 pos);
eng::GameObject& roundTree(eng::Engine& e, eng::GameObject& parent, eng::Vec3 pos, float size);
eng::GameObject& palmTree(eng::Engine& e, eng::GameObject& parent, eng::Vec3 pos, float side);
eng::GameObject& cactus(eng::Engine& e, eng::GameObject& parent, eng::Vec3 pos, float size);
eng::GameObject& rock(eng::Engine& e, eng::GameObject& parent, eng::Vec3 pos, float size);

// The prop of a theme for a numbered slot along the road: the slot picks from
// the theme's set in a fixed pattern, so both sides vary but every build of a
// scene is the same. `yaw` turns the prop to follow a curving track.
void roadsideProp(eng::Engine& e, eng::GameObject& parent, const SceneTheme& theme, int slot, float side, eng::Vec3 pos,
                  float yaw = 0.f);
// Something big in the distance beyond the props (a skyline, mesas, the sea),
// centred `z` along the road at `x` to one side.
void backdropPiece(eng::Engine& e, eng::GameObject& parent, const SceneTheme& theme, int slot, float x, float z);

}  // namespace content
