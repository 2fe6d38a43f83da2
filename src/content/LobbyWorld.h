#pragma once
#include "content/SceneThemes.h"
#include "engine/core/Engine.h"
#include "engine/core/Template.h"
#include "engine/fx/Camera.h"

namespace content {

// What the lobby's controllers are handed.
struct LobbyWorld {
  eng::GameObject* root = nullptr;
  eng::Camera* camera = nullptr;
  eng::GameObject* bike = nullptr;
  eng::GameObject* road = nullptr;
  // One chunk of the road's paint and props, for the road's pool.
  eng::Template chunk;
};

// The lobby: a straight road along +Z (the asphalt, the ground beside it
// and the distant backdrop stand still; the lane dashes, kerbs and the
// theme's props come in chunks the road pool slides past), the hero's bike at
// the origin and the lobby camera behind and above it. The bike sits in the upper half of the picture, leaving the lower
// half for the garage desk and the buttons.
LobbyWorld buildLobbyWorld(eng::Engine& e, eng::GameObject& parent, const SceneTheme& theme);

inline constexpr float kRoadWidth = 7.f;
// A road chunk runs kChunkLength from kChunkBack behind its origin, so the
// first one covers the road under the camera too.
inline constexpr float kChunkLength = 200.f;
inline constexpr float kChunkBack = -30.f;
inline constexpr float kDashPeriod = 8.f;
inline constexpr float kKerbBlock = 4.f;
inline constexpr float kPropEvery = 20.f;
// The physics layer of every road surface (the settings' roadLayerMask); cars
// are on 8, nitro pickups 9, riders 11, money 14.
inline constexpr int kRoadLayer = 12;

// A camera with the theme's sky: its background is the horizon colour the
// renderer fades the world into.
eng::Camera& themedCamera(eng::GameObject& obj, const SceneTheme& theme, float fov, float farClip);

}  // namespace content
