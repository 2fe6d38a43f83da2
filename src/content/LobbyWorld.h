#pragma once
#include "content/SceneThemes.h"
#include "engine/core/Engine.h"
#include "engine/fx/Camera.h"

namespace content {

// What the lobby's controllers are handed.
struct LobbyWorld {
  eng::GameObject* root = nullptr;
  eng::Camera* camera = nullptr;
  eng::GameObject* bike = nullptr;
  eng::GameObject* road = nullptr;
};

// The lobby: a straight road along +Z made of repeating segments (lane
// dash, kerbs, the theme's props), the ground beside it, the distant
// backdrop, the hero's bike at the origin and the lobby camera behind and
// above it. The bike sits in the upper half of the picture, leaving the lower
// half for the garage desk and the buttons.
LobbyWorld buildLobbyWorld(eng::Engine& e, eng::GameObject& parent, const SceneTheme& theme);

// Segment length of the lobby road; the road repeats every this many units.
inline constexpr float kLobbySegment = 8.f;
inline constexpr int kLobbySegments = 14;
inline constexpr float kRoadWidth = 7.f;

// A camera with the theme's sky: its background is the horizon colour the
// renderer fades the world into.
eng::Camera& themedCamera(eng::GameObject& obj, const SceneTheme& theme, float fov, float farClip);

}  // namespace content
