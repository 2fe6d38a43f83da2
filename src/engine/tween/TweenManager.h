#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/Math.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/Tween.h"

namespace eng {

class Engine;
class GameObject;
class Graphic;
class Material;

enum class RotateMode {
  Fast,           // the shortest way to the target rotation
  FastBeyond360,  // the full Euler difference, turning past 360 when asked
  Relative,       // by the given Euler angles from wherever it starts
};

// How many shakes a whole shake makes, however long it lasts (not a rate), so
// a count and a per-second vibrato can never be passed for one another.
struct VibrationCount {
  explicit VibrationCount(int n) : value(n) {}
  int value;
};

// Owns every running tween and advances each on its clock. The factories make
// a tween that starts playing at once; chain setters on the result.
//
// Tweens and delayed calls run on the scaled game clock unless given another.
// One made on an object or an image lives as long as its target (and so rides
// along when the object is kept across loads); one without a target, and every
// sequence, belongs to the scene active when it was made and dies with it
// without completing, unless setSurvivesLoads(true) was asked for.
class TweenManager {
 public:
  explicit TweenManager(Engine& e) : engine_(e) {}
  ~TweenManager();

  Tween& move(GameObject& obj, const Vec3& worldTo, float duration);
  Tween& localMove(GameObject& obj, const Vec3& localTo, float duration);
  Tween& localRotate(GameObject& obj, const Vec3& euler, float duration, RotateMode mode = RotateMode::Fast);
  Tween& localRotate(GameObject& obj, const Quat& to, float duration);
  Tween& rotate(GameObject& obj, const Vec3& worldEuler, float duration);
  Tween& scale(GameObject& obj, const Vec3& to, float duration);
  Tween& scale(GameObject& obj, float to, float duration) { return scale(obj, Vec3(to), duration); }
  // A float behind a getter and a setter; `owner` (optional) ends it when destroyed.
  Tween& to(std::function<float()> get, std::function<void(float)> set, float to, float duration,
            const std::shared_ptr<bool>& owner = nullptr);
  // Images and text labels alike.
  Tween& color(Graphic& g, const Color& to, float duration);
  Tween& fade(Graphic& g, float alpha, float duration);
  Tween& color(const std::shared_ptr<Material>& mat, const std::string& property, const Color& to, float duration);
  // Local-position shake. vibrato: shakes per second; randomness: degrees of
  // spread between one shake direction and the next (0..180).
  // An axis with strength reaches it; one without never moves. A vibrato below
  // 1 is refused with a warning and taken as 1.
  Tween& shakePosition(GameObject& obj, float duration, const Vec3& strength, int vibrato = 10,
                       float randomness = 90.f, bool fadeOut = true);
  // A local-position shake of a camera rig making exactly `vibrationsInTotal`
  // shakes over `duration`, as the camera-shake calls of the race count them.
  // A count below 1 is refused with a warning and taken as 1.
  Tween& shakeCamera(GameObject& camera, float duration, const Vec3& strength, VibrationCount vibrationsInTotal,
                     float randomness = 90.f, bool fadeOut = true);
  // World-space straight segments from the current position through the
  // points, at constant speed.
  Tween& path(GameObject& obj, std::vector<Vec3> points, float duration);
  Tween& delayedCall(float seconds, std::function<void()> fn, TweenClock clock = TweenClock::Scaled,
                     const std::shared_ptr<bool>& owner = nullptr);
  Sequence& sequence();

  // Kills every tween made on that object (its transform tweens) or image,
  // those inside sequences too (the sequences play on for the rest); how many.
  // A null target matches nothing.
  int killTweensOf(const void* target, bool complete = false);
  void clear();
  size_t activeCount() const { return tweens_.size(); }

  // Engine side.
  void tick(TweenClock clock, float dt);
  // A scene has unloaded (its objects are gone): its tweens die quietly, as do
  // those whose targets went with it.
  void unloadScene(int sceneId);
  Engine& engine() { return engine_; }
  Tween& track(std::shared_ptr<Tween> t);
  // Takes a tween out of the manager's list so a sequence can play it.
  std::shared_ptr<Tween> adopt(Tween& t);

 private:
  Tween& shake(GameObject& obj, float duration, const Vec3& strength, int shakes, float randomness, bool fadeOut);

  Engine& engine_;
  std::vector<std::shared_ptr<Tween>> tweens_;
  bool ticking_ = false;
};

}  // namespace eng
