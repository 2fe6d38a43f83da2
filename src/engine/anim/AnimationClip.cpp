#include "engine/anim/AnimationClip.h"

#include <algorithm>

#include "engine/core/GameObject.h"

namespace eng {

namespace {
template <class T, class Mix>
T sampleKeys(const std::vector<std::pair<float, T>>& keys, float t, Mix mix) {
  if (t <= keys.front().first) return keys.front().second;
  if (t >= keys.back().first) return keys.back().second;
  auto it = std::upper_bound(keys.begin(), keys.end(), t, [](float v, const auto& k) { return v < k.first; });
  const auto& b = *it;
  const auto& a = *(it - 1);
  float span = b.first - a.first;
  return mix(a.second, b.second, span > 0.f ? (t - a.first) / span : 1.f);
}

template <class T>
void insertKey(std::vector<std::pair<float, T>>& keys, float t, const T& v) {
  auto it = std::lower_bound(keys.begin(), keys.end(), t, [](const auto& k, float v2) { return k.first < v2; });
  if (it != keys.end() && it->first == t)
    it->second = v;
  else
    keys.insert(it, {t, v});
}
}  // namespace

ClipTrack& AnimationClip::track(const std::string& path) {
  for (auto& tr : tracks)
    if (tr.path == path) return tr;
  tracks.push_back({path, {}, {}, {}});
  return tracks.back();
}

AnimationClip& AnimationClip::key(const std::string& path, float t, const Vec3* pos, const Vec3* euler,
                                  const Vec3* scale) {
  ClipTrack& tr = track(path);
  if (pos) insertKey(tr.position, t, *pos);
  if (euler) insertKey(tr.rotation, t, fromEuler(*euler));
  if (scale) insertKey(tr.scale, t, *scale);
  length = std::max(length, t);
  return *this;
}

void AnimationClip::sample(GameObject& root, float t) const {
  t = std::clamp(t, 0.f, length);
  for (const ClipTrack& tr : tracks) {
    GameObject* o = tr.path.empty() ? &root : root.find(tr.path);
    if (!o) continue;  // a rig without that part: nothing to move
    Transform& x = o->transform();
    auto mixV = [](const Vec3& a, const Vec3& b, float f) { return lerpUnclamped(a, b, f); };
    if (!tr.position.empty()) x.setLocalPosition(sampleKeys(tr.position, t, mixV));
    if (!tr.rotation.empty())
      x.setLocalRotation(sampleKeys(tr.rotation, t, [](const Quat& a, const Quat& b, float f) {
        return slerpRotation(a, b, f);
      }));
    if (!tr.scale.empty()) x.setLocalScale(sampleKeys(tr.scale, t, mixV));
  }
}

}  // namespace eng
