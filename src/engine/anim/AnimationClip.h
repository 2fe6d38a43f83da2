#pragma once
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/math/Math.h"

namespace eng {

class GameObject;

template <class T>
using ClipKeys = std::vector<std::pair<float, T>>;

// Keyframes for one object of a rig, found by its path below the animated
// root ("" is the root itself). Channels without keys are left alone.
// Transforms, colour and alpha blend linearly between keys; the active flag
// steps: each key holds until the next one.
struct ClipTrack {
  std::string path;
  ClipKeys<Vec3> position;  // local position
  ClipKeys<Quat> rotation;  // local rotation
  ClipKeys<Vec3> scale;     // local scale
  ClipKeys<Color> color;    // the colour of the object's Graphic
  ClipKeys<float> alpha;    // the Graphic's alpha, applied after the colour
  ClipKeys<bool> active;    // the object's own active flag

  bool keysGraphic() const { return !color.empty() || !alpha.empty(); }
};

struct ClipEvent {
  float time = 0.f;      // outside the clip it fires at the nearer end
  std::string function;  // the operation bound under this name is called
};

// Something a sample could not apply: the track's object is missing below the
// root, or it keys a colour on an object without a Graphic.
struct ClipMiss {
  std::string path;
  std::string problem;
};

// Keyframed local transforms, Graphic colours and active flags, with events at
// authored times. Switching off the object that plays the clip stops its player
// with it: only the caller can switch it back on.
class AnimationClip {
 public:
  std::string name;
  float length = 1.f;
  bool loop = true;
  std::vector<ClipTrack> tracks;
  std::vector<ClipEvent> events;

  ClipTrack& track(const std::string& path);
  // Euler keys are stored as rotations.
  AnimationClip& key(const std::string& path, float t, const Vec3* pos, const Vec3* euler, const Vec3* scale);
  AnimationClip& keyColor(const std::string& path, float t, const Color& c);
  AnimationClip& keyAlpha(const std::string& path, float t, float alpha);
  AnimationClip& keyActive(const std::string& path, float t, bool active);
  // Poses the rig at time t (clamped to the clip). Tracks that reach nothing
  // are skipped and, when asked, listed in misses.
  void sample(GameObject& root, float t, std::vector<ClipMiss>* misses = nullptr) const;
};

// Samples clips for one player and warns once per clip and track about keys
// that reach nothing, so a rig missing a part is told about without a warning
// every frame.
class ClipSampler {
 public:
  void sample(const AnimationClip& clip, GameObject& root, float t);

 private:
  std::set<std::string> told_;
  std::vector<ClipMiss> misses_;
};

}  // namespace eng
