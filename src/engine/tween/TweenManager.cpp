/*
 * Makes tweens, keeps them in one list and advances them on their clocks. Each factory builds a
 * tween, gives it a target key and a lifetime flag where it has them, and passes it to track(),
 * which stamps the active scene. After that tick() drives it, killTweensOf() finds it by key,
 * unloadScene() ends it by scene or dead target, and adopt() hands it over to a sequence. Finished
 * tweens stay listed until the sweep that closes tick() or unloadScene(), so a reference from a
 * factory must not be used beyond that.
 */
#include "engine/tween/TweenManager.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/fx/Material.h"
#include "engine/log/Log.h"
#include "engine/tween/TweenKinds.h"
#include "engine/ui/Graphic.h"

namespace eng {

namespace {

template <class T>
Tween& valueTween(TweenManager& m, const void* key, const std::shared_ptr<bool>& alive, std::function<T()> get,
                  std::function<void(const T&)> set, T to, float duration, bool relative = false) {
  // With relative set, the target value is itself the change: starting at 10 with a value of 30
  // ends at 40, while an absolute tween ends at 30.
  auto t = std::make_shared<ValueTween<T>>(std::move(get), std::move(set), to, duration, relative);
  t->setTargetKey(key).setLifetime(alive);
  return m.track(t);
}

}  // namespace

TweenManager::~TweenManager() { clear(); }

// The list holds shared pointers, so the returned reference stays good when the vector grows. The
// scene stamped here is the one unloadScene() later compares with.
Tween& TweenManager::track(std::shared_ptr<Tween> t) {
  t->sceneId_ = engine_.activeSceneId();
  tweens_.push_back(t);
  return *t;
}

// Ownership passes to the caller: the pointer is moved out before the erase, so the tween survives
// leaving the list and tick() no longer advances it directly.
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
  // Fast becomes one quaternion turn, so going from 0 to 350 degrees about an axis turns 10
  // degrees backwards. The other modes interpolate the Euler numbers and turn the full 350.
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
  // There is no target key, and killTweensOf() turns null away, so this tween is ended through its
  // owner, its scene or the returned reference.
  return valueTween<float>(*this, nullptr, owner, std::move(get), [set](const float& v) { set(v); }, to, d);
}

Tween& TweenManager::color(Graphic& img, const Color& to, float d) {
  Graphic* p = &img;
  return valueTween<Vec4>(*this, &img, img.aliveFlag(), [p] { return p->color(); },
                          [p](const Vec4& c) { p->setColor(c); }, to, d);
}

Tween& TweenManager::fade(Graphic& img, float alpha, float d) {
  // Writes alpha alone, while color() writes all four channels. If both run on one graphic, the
  // one later in the list decides the alpha of the frame.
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
  // The key is the material's address, so passing the same pointer to killTweensOf() finds this
  // tween. Holding a weak pointer means the tween does not keep the material alive; once it is
  // gone the setter does nothing.
  t->setTargetKey(mat.get());
  return track(t);
}

Tween& TweenManager::shake(GameObject& o, float duration, const Vec3& strength, int shakes, float randomness,
                           bool fadeOut) {
  auto t = std::make_shared<ShakeTween>(o, duration, strength, shakes, randomness, fadeOut, engine_.random());
  t->setTargetKey(&o).setLifetime(o.aliveFlag());
  return track(t);
}

Tween& TweenManager::shakePosition(GameObject& o, float duration, const Vec3& strength, int vibrato, float randomness,
                                   bool fadeOut) {
  if (vibrato < 1) {
    engine_.log().warning("Shake of '" + o.name() + "': vibrato " + std::to_string(vibrato) +
                          " shakes a second is below 1; using 1");
    vibrato = 1;
  }
  // Turns a rate into a count: 10 a second over 0.5 seconds gives 5 shakes, and over 0.1 seconds
  // gives 1, raised to 2. shakeCamera() passes its total on without this lower limit of 2.
  int shakes = std::max(2, static_cast<int>(std::round(static_cast<float>(vibrato) * duration)));
  return shake(o, duration, strength, shakes, randomness, fadeOut);
}

Tween& TweenManager::shakeCamera(GameObject& camera, float duration, const Vec3& strength,
                                 VibrationCount vibrationsInTotal, float randomness, bool fadeOut) {
  int shakes = vibrationsInTotal.value;
  if (shakes < 1) {
    engine_.log().warning("Camera shake of '" + camera.name() + "': " + std::to_string(shakes) +
                          " vibrations in total is below 1; using 1");
    shakes = 1;
  }
  return shake(camera, duration, strength, shakes, randomness, fadeOut);
}

Tween& TweenManager::path(GameObject& o, std::vector<Vec3> points, float duration) {
  auto t = std::make_shared<PathTween>(o, std::move(points), duration);
  t->setTargetKey(&o).setLifetime(o.aliveFlag());
  return track(t);
}

Tween& TweenManager::delayedCall(float seconds, std::function<void()> fn, TweenClock clock,
                                 const std::shared_ptr<bool>& owner) {
  auto t = std::make_shared<DelayTween>(seconds, std::move(fn));
  // The function is the tween's completion, so a call that is ended without completing never runs
  // it.
  t->setClock(clock).setLifetime(owner);
  return track(t);
}

Sequence& TweenManager::sequence() {
  auto s = std::make_shared<Sequence>(*this);
  track(s);
  return *s;
}

int TweenManager::killTweensOf(const void* target, bool complete) {
  if (target == nullptr) return 0;
  int n = 0;
  // The size is read again each round, so tweens added by a completion are visited too, and
  // indexing survives a reallocation. Asking each tween to do the matching lets a sequence answer
  // for the tweens inside it. Nothing is erased here.
  for (size_t i = 0; i < tweens_.size(); ++i) {
    std::shared_ptr<Tween> t = tweens_[i];  // a completion may add tweens
    n += t->killTweensOf(target, complete);
  }
  return n;
}

void TweenManager::clear() {
  // The tweens are destroyed when the local list goes out of scope. Whatever their captured
  // functions release by then meets an empty manager instead of a half-destroyed list.
  auto all = std::move(tweens_);
  tweens_.clear();
}

void TweenManager::unloadScene(int sceneId) {
  for (size_t i = 0; i < tweens_.size(); ++i) {
    Tween& t = *tweens_[i];
    if (!t.isActive()) continue;
    // Either reason is enough: the tween belongs to the unloaded scene and was not asked to
    // survive, or its target is dead, whichever scene it was made in.
    bool sceneEnds = t.ownedByScene() && !t.survivesLoads() && t.sceneId() == sceneId;
    if (sceneEnds || !t.targetAlive()) t.kill(false);
  }
  // Erasing during a tick would shift entries under the index in tick(), so the dead ones are then
  // left to its closing sweep.
  if (!ticking_) std::erase_if(tweens_, [](const std::shared_ptr<Tween>& t) { return !t->isActive(); });
}

void TweenManager::tick(TweenClock clock, float dt) {
  ticking_ = true;
  // Tweens made while ticking start on the next tick.
  for (size_t i = 0, n = tweens_.size(); i < n && i < tweens_.size(); ++i) {
    // The local pointer keeps the tween alive while its callbacks run, even if one clears the list
    // or adopts the tween. Such calls can also shorten the list, which is why the loop tests the
    // current size besides the starting count.
    std::shared_ptr<Tween> t = tweens_[i];
    if (t->clock() != clock || !t->isActive()) continue;
    t->advance(dt);
  }
  ticking_ = false;
  // Sweeps dead tweens of both clocks, whichever clock was ticked.
  std::erase_if(tweens_, [](const std::shared_ptr<Tween>& t) { return !t->isActive(); });
}

}  // namespace eng
