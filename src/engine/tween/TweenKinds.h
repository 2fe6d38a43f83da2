#pragma once
// The tweens the manager's factories make. Internal to the tween module.
#include <functional>
#include <vector>

#include "engine/math/Math.h"
#include "engine/tween/Tween.h"

namespace eng {

class GameObject;
class Random;

// from + change * eased, where from is read when the tween first plays;
// incremental loops add one whole change per loop.
template <class T>
class ValueTween : public Tween {
 public:
  ValueTween(std::function<T()> get, std::function<void(const T&)> set, T to, float duration, bool relative)
      : Tween(duration), get_(std::move(get)), set_(std::move(set)), to_(to), relative_(relative) {}

 protected:
  void startup() override {
    from_ = get_();
    change_ = relative_ ? to_ : to_ - from_;
  }
  void rebase() override { from_ = get_(); }
  void apply(float e, int loop) override {
    T base = from_;
    if (loopType_ == LoopType::Incremental) base = from_ + change_ * static_cast<float>(loop);
    set_(base + change_ * e);
  }

 private:
  std::function<T()> get_;
  std::function<void(const T&)> set_;
  T to_, from_{}, change_{};
  bool relative_;
};

// The short way between two rotations, local or world. Incremental loops keep
// turning by the same turn: loop n ends at from * turn^(n + 1).
class QuatTween : public Tween {
 public:
  QuatTween(GameObject& obj, Quat to, float duration, bool world)
      : Tween(duration), obj_(obj), to_(to), world_(world) {}

 protected:
  void startup() override;
  void rebase() override { from_ = current(); }
  void apply(float e, int loop) override;

 private:
  Quat current() const;
  GameObject& obj_;
  Quat to_, from_{}, turn_{};
  bool world_;
};

// A local-position shake through `shakes` random points that heads back home
// at its end. Points lie on the ellipse (or ellipsoid) whose half-axes are the
// strength, so every axis with strength reaches it; an axis without strength
// never moves. Restart and yoyo loops replay the same points; each incremental
// loop draws new ones from home, where the last loop left the object.
class ShakeTween : public Tween {
 public:
  ShakeTween(GameObject& obj, float duration, Vec3 strength, int shakes, float randomness, bool fadeOut, Random& rng);

 protected:
  void startup() override;
  void rebase() override;
  void apply(float e, int loop) override;

 private:
  void drawPoints();
  Vec3 direction();
  GameObject& obj_;
  Vec3 strength_, origin_{};
  int shakes_;
  float randomness_;
  bool fadeOut_;
  Random& rng_;
  float angle_ = 0.f;
  int pattern_ = 0;  // the loop the points were drawn for
  std::vector<Vec3> points_;
};

// World-space straight segments from the start position through the points, at
// constant speed. Incremental loops shift the whole path by end - start.
class PathTween : public Tween {
 public:
  PathTween(GameObject& obj, std::vector<Vec3> pts, float duration)
      : Tween(duration), obj_(obj), way_(std::move(pts)) {}

 protected:
  void startup() override;
  void rebase() override;
  void apply(float e, int loop) override;

 private:
  Vec3 along(float e) const;
  GameObject& obj_;
  std::vector<Vec3> way_;  // as given, without the start
  std::vector<Vec3> pts_;
  std::vector<float> cum_;
  Vec3 offset_{0.f};
};

// Waits, then runs its function as its completion.
class DelayTween : public Tween {
 public:
  DelayTween(float seconds, std::function<void()> fn) : Tween(seconds) {
    onComplete_ = std::move(fn);
    ease_ = Ease::Linear;
  }

 protected:
  void apply(float, int) override {}
};

}  // namespace eng
