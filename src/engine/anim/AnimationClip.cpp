/*
 * Builds keyframe clips and poses a rig from them. The key methods find or create the track of a
 * path, put the key in time order and stretch the clip to reach it. Sampling clamps the time,
 * looks up each track's object from the root and writes only the channels that have keys.
 * ClipSampler wraps this for a player and turns the reported misses into log warnings.
 */
#include "engine/anim/AnimationClip.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/ui/Graphic.h"

namespace eng {

namespace {
// Needs at least one key, in time order. Outside the keys the nearest end value holds. Between
// them upper_bound finds the first key later than t, so a key exactly at t already counts as the
// earlier of the pair and a step takes effect on its own time. Keys at 0 and 2 sampled at 0.5 mix
// with factor 0.25.
template <class T, class Mix>
T sampleKeys(const ClipKeys<T>& keys, float t, Mix mix) {
  if (t <= keys.front().first) return keys.front().second;
  if (t >= keys.back().first) return keys.back().second;
  auto it = std::upper_bound(keys.begin(), keys.end(), t, [](float v, const auto& k) { return v < k.first; });
  const auto& b = *it;
  const auto& a = *(it - 1);
  float span = b.first - a.first;
  return mix(a.second, b.second, span > 0.f ? (t - a.first) / span : 1.f);
}

template <class T>
void insertKey(ClipKeys<T>& keys, float t, const T& v) {
  // Keeps the channel sorted, which the binary search in sampleKeys relies on; a second key at the
  // same time replaces the first.
  auto it = std::lower_bound(keys.begin(), keys.end(), t, [](const auto& k, float v2) { return k.first < v2; });
  if (it != keys.end() && it->first == t)
    it->second = v;
  else
    keys.insert(it, {t, v});
}

Vec3 mixVec3(const Vec3& a, const Vec3& b, float f) { return lerpUnclamped(a, b, f); }
Color mixColor(const Color& a, const Color& b, float f) { return a + (b - a) * f; }
float mixFloat(float a, float b, float f) { return lerpUnclamped(a, b, f); }
// Between two keys a step channel keeps the earlier one.
bool holdEarlier(bool a, bool, float) { return a; }

void sampleTransform(const ClipTrack& tr, Transform& x, float t) {
  if (!tr.position.empty()) x.setLocalPosition(sampleKeys(tr.position, t, mixVec3));
  if (!tr.rotation.empty())
    x.setLocalRotation(sampleKeys(tr.rotation, t, [](const Quat& a, const Quat& b, float f) {
      return slerpRotation(a, b, f);
    }));
  if (!tr.scale.empty()) x.setLocalScale(sampleKeys(tr.scale, t, mixVec3));
}

bool sampleGraphic(const ClipTrack& tr, GameObject& o, float t) {
  Graphic* g = o.getComponent<Graphic>();
  if (!g) return false;
  if (!tr.color.empty()) g->setColor(sampleKeys(tr.color, t, mixColor));
  if (!tr.alpha.empty()) g->setAlpha(sampleKeys(tr.alpha, t, mixFloat));
  return true;
}
}  // namespace

ClipTrack& AnimationClip::track(const std::string& path) {
  for (auto& tr : tracks)
    if (tr.path == path) return tr;
  // The returned reference holds only until another track is added, since the vector may then move
  // its elements.
  tracks.emplace_back().path = path;
  return tracks.back();
}

AnimationClip& AnimationClip::key(const std::string& path, float t, const Vec3* pos, const Vec3* euler,
                                  const Vec3* scale) {
  ClipTrack& tr = track(path);
  if (pos) insertKey(tr.position, t, *pos);
  if (euler) insertKey(tr.rotation, t, fromEuler(*euler));
  if (scale) insertKey(tr.scale, t, *scale);
  // Keys only lengthen the clip: from the default of 1, a key at 0.5 leaves it at 1 and one at 2.5
  // makes it 2.5.
  length = std::max(length, t);
  return *this;
}

AnimationClip& AnimationClip::keyColor(const std::string& path, float t, const Color& c) {
  insertKey(track(path).color, t, c);
  length = std::max(length, t);
  return *this;
}

AnimationClip& AnimationClip::keyAlpha(const std::string& path, float t, float alpha) {
  insertKey(track(path).alpha, t, alpha);
  length = std::max(length, t);
  return *this;
}

AnimationClip& AnimationClip::keyActive(const std::string& path, float t, bool active) {
  insertKey(track(path).active, t, active);
  length = std::max(length, t);
  return *this;
}

void AnimationClip::sample(GameObject& root, float t, std::vector<ClipMiss>* misses) const {
  t = std::clamp(t, 0.f, length);
  for (const ClipTrack& tr : tracks) {
    // find() walks inactive children too, so a clip can switch a part back on.
    GameObject* o = tr.path.empty() ? &root : root.find(tr.path);
    if (!o) {
      if (misses) misses->push_back({tr.path, "is not below it; its keys are skipped"});
      continue;
    }
    sampleTransform(tr, o->transform(), t);
    if (tr.keysGraphic() && !sampleGraphic(tr, *o, t) && misses)
      misses->push_back({tr.path, "has no Graphic; its colour keys are skipped"});
    if (!tr.active.empty()) o->setActive(sampleKeys(tr.active, t, holdEarlier));
  }
}

void ClipSampler::sample(const AnimationClip& clip, GameObject& root, float t) {
  misses_.clear();
  clip.sample(root, t, &misses_);
  for (const ClipMiss& m : misses_) {
    // The clip counts by name here, so clips that share a name also share their warnings.
    std::string key = clip.name + '\n' + m.path + '\n' + m.problem;
    if (!told_.insert(key).second) continue;
    root.engine().log().warning("Clip '" + clip.name + "' on '" + root.name() + "': '" + m.path + "' " + m.problem);
  }
}

}  // namespace eng
