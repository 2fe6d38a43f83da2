#include "engine/tween/TweenManager.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/fx/Material.h"
#include "engine/ui/Graphic.h"

namespace eng {

namespace {

// from + (to - from) * eased, where from is read when the tween first plays.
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

// The short way between two rotations, local or world.
class QuatTween : public Tween {
 public:
  QuatTween(GameObject& obj, Quat to, float duration, bool world)
      : Tween(duration), obj_(obj), to_(to), world_(world) {}

 protected:
  void startup() override { from_ = world_ ? obj_.transform().rotation() : obj_.transform().localRotation(); }
  void apply(float e, int) override {
    Quat q = glm::normalize(glm::slerp(from_, to_, e));
    if (world_)
      obj_.transform().setRotation(q);
    else
      obj_.transform().setLocalRotation(q);
  }

 private:
  GameObject& obj_;
  Quat to_, from_{};
  bool world_;
};

class ShakeTween : public Tween {
 public:
  ShakeTween(GameObject& obj, float duration, Vec3 strength, int vibrato, float randomness, bool fadeOut, Random& rng)
      : Tween(duration), obj_(obj), strength_(strength), fadeOut_(fadeOut), rng_(rng) {
    shakes_ = std::max(2, static_cast<int>(std::round(static_cast<float>(vibrato) * duration)));
    randomness_ = std::clamp(randomness, 0.f, 180.f);
    ease_ = Ease::Linear;
  }

 protected:
  void startup() override {
    origin_ = obj_.transform().localPosition();
    points_.clear();
    // Each shake heads roughly away from the last one, spread by `randomness`.
    float angle = rng_.range(0.f, 360.f);
    for (int i = 0; i < shakes_; ++i) {
      float falloff = fadeOut_ ? 1.f - static_cast<float>(i) / static_cast<float>(shakes_) : 1.f;
      float a = glm::radians(angle);
      float b = glm::radians(rng_.range(-randomness_, randomness_) * 0.5f);
      Vec3 dir(std::cos(a) * std::cos(b), std::sin(a) * std::cos(b), std::sin(b));
      points_.push_back(dir * strength_ * falloff);
      angle += 180.f + rng_.range(-randomness_, randomness_);
    }
    points_.push_back(Vec3(0.f));
  }
  void apply(float e, int) override {
    float f = std::clamp(e, 0.f, 1.f) * static_cast<float>(points_.size());
    int i = std::min(static_cast<int>(f), static_cast<int>(points_.size()) - 1);
    Vec3 a = i == 0 ? Vec3(0.f) : points_[i - 1];
    Vec3 off = e >= 1.f ? Vec3(0.f) : lerpUnclamped(a, points_[i], f - static_cast<float>(i));
    obj_.transform().setLocalPosition(origin_ + off);
  }

 private:
  GameObject& obj_;
  Vec3 strength_, origin_{};
  int shakes_;
  float randomness_;
  bool fadeOut_;
  Random& rng_;
  std::vector<Vec3> points_;
};

class PathTween : public Tween {
 public:
  PathTween(GameObject& obj, std::vector<Vec3> pts, float duration) : Tween(duration), obj_(obj), pts_(std::move(pts)) {}

 protected:
  void startup() override {
    pts_.insert(pts_.begin(), obj_.transform().position());
    cum_.assign(1, 0.f);
    for (size_t i = 1; i < pts_.size(); ++i) cum_.push_back(cum_.back() + glm::length(pts_[i] - pts_[i - 1]));
  }
  void apply(float e, int) override {
    if (pts_.size() < 2 || cum_.back() <= 0.f) {
      if (!pts_.empty()) obj_.transform().setPosition(pts_.back());
      return;
    }
    float d = std::clamp(e, 0.f, 1.f) * cum_.back();
    size_t i = 1;
    while (i + 1 < pts_.size() && cum_[i] < d) ++i;
    float seg = cum_[i] - cum_[i - 1];
    float t = seg > 0.f ? (d - cum_[i - 1]) / seg : 1.f;
    obj_.transform().setPosition(lerpUnclamped(pts_[i - 1], pts_[i], t));
  }

 private:
  GameObject& obj_;
  std::vector<Vec3> pts_;
  std::vector<float> cum_;
};

class DelayTween : public Tween {
 public:
  DelayTween(float s, std::function<void()> fn) : Tween(s) {
    onComplete_ = std::move(fn);
    ease_ = Ease::Linear;
  }

 protected:
  void apply(float, int) override {}
};

template <class T>
Tween& valueTween(TweenManager& m, const void* key, const std::shared_ptr<bool>& alive, std::function<T()> get,
                  std::function<void(const T&)> set, T to, float duration, bool relative = false) {
  auto t = std::make_shared<ValueTween<T>>(std::move(get), std::move(set), to, duration, relative);
  t->setTargetKey(key).setLifetime(alive);
  return m.track(t);
}

}  // namespace

TweenManager::~TweenManager() { clear(); }

Tween& TweenManager::track(std::shared_ptr<Tween> t) {
  tweens_.push_back(t);
  return *t;
}

std::shared_ptr<Tween> TweenManager::adopt(Tween& t) {
  auto it = std::find_if(tweens_.begin(), tweens_.end(), [&](auto& p) { return p.get() == &t; });
  if (it == tweens_.end()) return nullptr;  // already in a sequence, or gone
  std::shared_ptr<Tween> sp = std::move(*it);
  tweens_.erase(it);
  return sp;
}

Tween& TweenManager::move(GameObject& o, const Vec3& to, float d) {
  Transform* tr = &o.transform();
  return valueTween<Vec3>(*this, &o, o.aliveFlag(), [tr] { return tr->position(); },
                          [tr](const Vec3& v) { tr->setPosition(v); }, to, d);
}

Tween& TweenManager::localMove(GameObject& o, const Vec3& to, float d) {
  Transform* tr = &o.transform();
  return valueTween<Vec3>(*this, &o, o.aliveFlag(), [tr] { return tr->localPosition(); },
                          [tr](const Vec3& v) { tr->setLocalPosition(v); }, to, d);
}

Tween& TweenManager::localRotate(GameObject& o, const Vec3& euler, float d, RotateMode mode) {
  if (mode == RotateMode::Fast) return localRotate(o, fromEuler(euler), d);
  Transform* tr = &o.transform();
  return valueTween<Vec3>(*this, &o, o.aliveFlag(), [tr] { return tr->localEulerAngles(); },
                          [tr](const Vec3& v) { tr->setLocalEulerAngles(v); }, euler, d,
                          mode == RotateMode::Relative);
}

Tween& TweenManager::localRotate(GameObject& o, const Quat& to, float d) {
  auto t = std::make_shared<QuatTween>(o, to, d, false);
  t->setTargetKey(&o).setLifetime(o.aliveFlag());
  return track(t);
}

Tween& TweenManager::rotate(GameObject& o, const Vec3& worldEuler, float d) {
  auto t = std::make_shared<QuatTween>(o, fromEuler(worldEuler), d, true);
  t->setTargetKey(&o).setLifetime(o.aliveFlag());
  return track(t);
}

Tween& TweenManager::scale(GameObject& o, const Vec3& to, float d) {
  Transform* tr = &o.transform();
  return valueTween<Vec3>(*this, &o, o.aliveFlag(), [tr] { return tr->localScale(); },
                          [tr](const Vec3& v) { tr->setLocalScale(v); }, to, d);
}

Tween& TweenManager::to(std::function<float()> get, std::function<void(float)> set, float to, float d,
                        const std::shared_ptr<bool>& owner) {
  return valueTween<float>(*this, nullptr, owner, std::move(get), [set](const float& v) { set(v); }, to, d);
}

Tween& TweenManager::color(Graphic& img, const Color& to, float d) {
  Graphic* p = &img;
  return valueTween<Vec4>(*this, &img, img.aliveFlag(), [p] { return p->color(); },
                          [p](const Vec4& c) { p->setColor(c); }, to, d);
}

Tween& TweenManager::fade(Graphic& img, float alpha, float d) {
  Graphic* p = &img;
  return valueTween<float>(*this, &img, img.aliveFlag(), [p] { return p->color().a; },
                           [p](const float& a) { p->setAlpha(a); }, alpha, d);
}

Tween& TweenManager::color(const std::shared_ptr<Material>& mat, const std::string& prop, const Color& to, float d) {
  std::weak_ptr<Material> w = mat;
  // The material may go away with its renderer; check it each time.
  auto t = std::make_shared<ValueTween<Vec4>>(
      [w, prop] {
        auto m = w.lock();
        return m ? m->color(prop) : Vec4(0.f);
      },
      [w, prop](const Vec4& c) {
        if (auto m = w.lock()) m->setColor(prop, c);
      },
      to, d, false);
  t->setTargetKey(mat.get());
  return track(t);
}

Tween& TweenManager::shakePosition(GameObject& o, float duration, const Vec3& strength, int vibrato, float randomness,
                                   bool fadeOut) {
  auto t = std::make_shared<ShakeTween>(o, duration, strength, vibrato, randomness, fadeOut, engine_.random());
  t->setTargetKey(&o).setLifetime(o.aliveFlag());
  return track(t);
}

Tween& TweenManager::path(GameObject& o, std::vector<Vec3> points, float duration) {
  auto t = std::make_shared<PathTween>(o, std::move(points), duration);
  t->setTargetKey(&o).setLifetime(o.aliveFlag());
  return track(t);
}

Tween& TweenManager::delayedCall(float seconds, std::function<void()> fn, TweenClock clock,
                                 const std::shared_ptr<bool>& owner) {
  auto t = std::make_shared<DelayTween>(seconds, std::move(fn));
  t->setClock(clock).setLifetime(owner);
  return track(t);
}

Sequence& TweenManager::sequence() {
  auto s = std::make_shared<Sequence>(*this);
  track(s);
  return *s;
}

int TweenManager::killTweensOf(const void* target, bool complete) {
  int n = 0;
  for (size_t i = 0; i < tweens_.size(); ++i) {
    auto t = tweens_[i];
    if (t->targetKey() == target && t->isActive()) {
      t->kill(complete);
      ++n;
    }
  }
  return n;
}

void TweenManager::clear() {
  auto all = std::move(tweens_);
  tweens_.clear();
}

void TweenManager::tick(TweenClock clock, float dt) {
  // Tweens made while ticking start on the next tick.
  for (size_t i = 0, n = tweens_.size(); i < n && i < tweens_.size(); ++i) {
    std::shared_ptr<Tween> t = tweens_[i];
    if (t->clock() != clock || !t->isActive()) continue;
    t->advance(dt);
  }
  std::erase_if(tweens_, [](const std::shared_ptr<Tween>& t) { return !t->isActive(); });
}

}  // namespace eng
