#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/math/Math.h"

namespace eng {

class GameObject;

// Keyframes for one object of a rig, found by its path below the animated
// root ("" is the root itself). Channels without keys are left alone.
struct ClipTrack {
  std::string path;
  std::vector<std::pair<float, Vec3>> position;  // local position
  std::vector<std::pair<float, Quat>> rotation;  // local rotation
  std::vector<std::pair<float, Vec3>> scale;     // local scale
};

struct ClipEvent {
  float time = 0.f;
  std::string function;  // the operation bound under this name is called
};

// Linear keyframed local transforms with events at authored times.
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
  // Poses the rig at time t (clamped to the clip).
  void sample(GameObject& root, float t) const;
};

}  // namespace eng
