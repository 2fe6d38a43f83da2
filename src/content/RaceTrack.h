#pragma once
#include <cstdint>
#include <vector>

#include "content/SceneThemes.h"
#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/spline/Spline.h"

namespace content {

// The race road is wider than the lobby's: three lanes, so a rival, a car and
// the hero can ride side by side.
inline constexpr float kRaceRoadWidth = 12.f;
// Half-width in shift units that rivals and pickups keep to. The hero may
// steer 2 further, which still lands on the kerb.
inline constexpr float kRaceTrackWidth = 4.5f;
// The physics layer the wheel rays look for.
inline constexpr int kRaceRoadLayer = 12;
// Where the riders' grid stands: the race starts at distance 100.
inline constexpr float kRaceStartDistance = 100.f;
// An open track goes on this far past the finish, so a hero slowing to a stop
// after it never runs off the end.
inline constexpr float kRunOutAfterFinish = 300.f;

// The shape of one level's track, derived from its index alone so every
// visit to the level rides the same road.
struct TrackPlan {
  std::vector<eng::Vec3> points;
  bool closed = false;
};

// The first main level is a straight sprint; every other level is a loop.
bool isStraightLevel(int32_t levelIndex, bool random);
TrackPlan planRaceTrack(int32_t levelIndex, bool random);
// The fraction of the spline where the finish lies: before the run-out of an
// open track, the end (= the start) of a loop.
float finishCoefFor(const eng::SplineCurve& curve);

// Puts the plan on the spline and builds along it, under the spline's object,
// the surface (asphalt, lane dashes, kerbs, verge, banks, the plain), the
// start gantry and the theme's props. A second call replaces the first build.
void layRaceTrack(eng::Engine& e, eng::Spline& spline, const SceneTheme& theme, const TrackPlan& plan);

// Shows only the roadside props near the camera: a long track holds far
// more of them than the view reaches, and every shown part is a draw.
class TrackChunks : public eng::Component {
 public:
  struct Chunk {
    eng::GameObject* obj = nullptr;
    float middle = 0.f;  // track distance of its middle
  };
  eng::Spline* spline = nullptr;
  std::vector<Chunk> chunks;
  float chunkLength = 120.f;
  float behind = 60.f;
  float ahead = 280.f;

  void lateUpdate() override;
  // Shows the chunks within reach of a track distance and hides the rest.
  void showAround(float distance);
};

// The finish arch, chequered and lettered. Its origin is where the track
// system places it: 0.5 above the road and 1 to the right of the centre line,
// so the arch itself spans the road.
eng::GameObject& buildFinishArch(eng::Engine& e, eng::GameObject& parent, const SceneTheme& theme);

}  // namespace content
