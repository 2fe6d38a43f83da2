/*
 * Sets up the race stage in two steps. buildRaceWorld creates an empty spline, the finish arch and
 * a camera rig with its lens, and layRaceLevel later fills that spline and samples it to aim the
 * rig. The second step needs the world returned by the first, with its track set.
 */
#include "content/RaceWorld.h"

#include "content/LobbyWorld.h"
#include "content/RaceTrack.h"

namespace content {

using namespace eng;

RaceWorld buildRaceWorld(Engine& e, GameObject& parent, const SceneTheme& theme) {
  RaceWorld w;
  w.root = &e.createObject("race", &parent);
  GameObject& track = e.createObject("track", w.root);
  w.track = &track.addComponent<Spline>();
  w.finish = &buildFinishArch(e, *w.root, theme);
  GameObject& rig = e.createObject("raceCamera", w.root);
  rig.transform().setPosition({0.f, 2.4f, kRaceStartDistance - 12.f});
  w.cameraRig = &rig;
  GameObject& lens = e.createObject("raceCameraLens", &rig);
  w.camera = &themedCamera(lens, theme, 62.f, 240.f);
  return w;
}

bool layRaceLevel(Engine& e, const RaceWorld& world, const SceneTheme& theme, int32_t levelIndex, bool random) {
  layRaceTrack(e, *world.track, theme, planRaceTrack(levelIndex, random));
  const SplineCurve& curve = world.track->curve;
  if (curve.valid() && world.cameraRig) {
    Transform& cam = world.cameraRig->transform();
    // With the start at 100, the camera sits at distance 88 and looks at distance 114.
    const SplineSample behind = curve.sample(kRaceStartDistance - 12.f);
    cam.setPosition(behind.position + behind.up * 2.4f);
    cam.lookAt(curve.sample(kRaceStartDistance + 14.f).position + Vec3(0.f, 0.6f, 0.f));
  }
  return isStraightLevel(levelIndex, random);
}

}  // namespace content
