#include "engine/core/Engine.h"

#include <algorithm>
#include <string>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/Mixer.h"
#include "engine/core/Component.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Template.h"
#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/physics/Physics.h"
#include "engine/platform/Platform.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/UiSystem.h"

namespace eng {

Engine::Engine(Platform& platform, Log& log, uint64_t seed)
    : platform_(platform), startedAtWallClock_(platform.wallClockSeconds()), log_(log), random_(seed) {
  input_ = std::make_unique<Input>();
  routines_ = std::make_unique<RoutineScheduler>(time_, log_);
  tweens_ = std::make_unique<TweenManager>(*this);
  physics_ = std::make_unique<Physics>(*this);
  templates_ = std::make_unique<Templates>();
  ui_ = std::make_unique<UiSystem>(*this);
  scenes_ = std::make_unique<SceneManager>(*this);
  audio_ = std::make_unique<Mixer>();
}

Engine::~Engine() {
  tearingDown_ = true;
  routines_->clear();
  tweens_->clear();
  auto roots = std::move(roots_);
  roots_.clear();
  for (auto& r : roots) teardown(*r);
  roots.clear();
}

void Engine::setScreenSize(Vec2 px) {
  window_ = {std::max(1.f, px.x), std::max(1.f, px.y)};
  frame_ = ScreenFrame::fit(window_, fit_);
}

void Engine::setFrameFit(const FrameFit& fit) {
  fit_ = fit;
  setScreenSize(window_);
}

void Engine::setFocus(bool focus) {
  if (focus_ == focus) return;
  focus_ = focus;
  // At once, before any listener: the game's own pause follows through them.
  audio_->pause(!focus);
  auto listeners = focusListeners_;
  for (auto& fn : listeners) fn(focus);
}

GameObject& Engine::createObject(std::string name, GameObject* parent) {
  auto obj = std::make_unique<GameObject>(*this, std::move(name));
  GameObject& ref = *obj;
  if (parent) {
    obj->parent_ = parent;
    obj->activeInHierarchy_ = parent->activeInHierarchy_;
    parent->children_.push_back(std::move(obj));
  } else {
    adoptRoot(std::move(obj));
  }
  return ref;
}

GameObject* Engine::instantiate(std::string_view templateName, GameObject* parent) {
  const Template* t = templates_->find(templateName);
  if (!t) {
    log_.error("Unknown template '" + std::string(templateName) + "'");
    return nullptr;
  }
  return instantiate(*t, parent);
}

GameObject* Engine::instantiate(const Template& t, GameObject* parent) {
  if (!t.valid()) {
    log_.error("Template '" + t.name() + "' has no builder");
    return nullptr;
  }
  BuildScope scope(*this);
  GameObject& root = t.build(*this);
  if (parent) root.setParent(parent, false);
  return &root;
}

void Engine::destroy(GameObject& obj) {
  if (obj.pendingDestroy_) return;
  obj.pendingDestroy_ = true;
  destroyQueue_.emplace_back(&obj);
}

void Engine::destroy(Component& c) {
  if (c.destroyed_) return;
  c.destroyed_ = true;
  destroyComponentQueue_.emplace_back(&c);
}

void Engine::keepAcrossLoads(GameObject& obj) {
  if (obj.parent_) {
    log_.warning("'" + obj.name() + "' is kept across loads only as a root; detaching it");
    obj.setParent(nullptr, true);
  }
  obj.sceneId_ = 0;
}

std::unique_ptr<GameObject> Engine::detach(GameObject& obj) {
  std::unique_ptr<GameObject> out;
  auto& list = obj.parent_ ? obj.parent_->children_ : roots_;
  auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == &obj; });
  if (it != list.end()) {
    out = std::move(*it);
    list.erase(it);
  }
  obj.parent_ = nullptr;
  return out;
}

void Engine::adoptRoot(std::unique_ptr<GameObject> obj) {
  obj->parent_ = nullptr;
  obj->sceneId_ = activeSceneId_;
  roots_.push_back(std::move(obj));
}

void Engine::registerComponent(Component& c) {
  const int order = c.updateOrder();
  if (!registry_.empty() && order < registry_.back().order) unsorted_ = true;
  c.registryIndex_ = registry_.size();
  registry_.push_back({&c, 0, order});
  if (buildDepth_ > 0) {
    c.waitingForBuild_ = true;
    pendingWake_.emplace_back(&c);
    return;
  }
  refreshComponent(c);
}

void Engine::refreshComponent(Component& c) {
  if (tearingDown_ || !c.owner_) return;
  if (c.waitingForBuild_) return;  // still being built; woken when the build scope closes
  bool active = c.owner_->activeInHierarchy_;
  if (active && !c.awoken_) {
    c.awoken_ = true;
    c.awake();
  }
  bool on = c.enabled_ && c.owner_->activeInHierarchy_ && c.awoken_;
  if (on && !c.enableCalled_) {
    c.enableCalled_ = true;
    c.onEnable();
  } else if (!on && c.enableCalled_) {
    c.enableCalled_ = false;
    c.onDisable();
  }
}

void Engine::endBuild() {
  if (--buildDepth_ > 0) return;
  // Waking may build more (an awake that instantiates): loop until settled.
  while (!pendingWake_.empty()) {
    auto wake = std::move(pendingWake_);
    pendingWake_.clear();
    for (auto& r : wake)
      if (Component* c = r.get()) c->waitingForBuild_ = false;
    for (auto& r : wake)
      if (Component* c = r.get()) refreshComponent(*c);
  }
}

void Engine::forEachObject(const std::function<void(GameObject&)>& fn, bool includeInactive) {
  std::function<void(GameObject&)> walk = [&](GameObject& o) {
    if (!includeInactive && !o.activeInHierarchy()) return;
    fn(o);
    for (size_t i = 0; i < o.childCount(); ++i) walk(o.child(i));
  };
  for (size_t i = 0; i < roots_.size(); ++i) walk(*roots_[i]);
}

GameObject* Engine::findObject(std::string_view nameOrPath, bool includeInactive) {
  size_t slash = nameOrPath.find('/');
  if (slash != std::string_view::npos) {
    std::string_view head = nameOrPath.substr(0, slash);
    for (auto& r : roots_) {
      if (r->name() != head || (!includeInactive && !r->activeInHierarchy())) continue;
      GameObject* o = r->find(nameOrPath.substr(slash + 1));
      if (o && (includeInactive || o->activeInHierarchy())) return o;
    }
    return nullptr;
  }
  GameObject* found = nullptr;
  std::function<bool(GameObject&)> walk = [&](GameObject& o) {
    if (!includeInactive && !o.activeInHierarchy()) return false;
    if (o.name() == nameOrPath) {
      found = &o;
      return true;
    }
    for (size_t i = 0; i < o.childCount(); ++i)
      if (walk(o.child(i))) return true;
    return false;
  };
  for (auto& r : roots_)
    if (walk(*r)) break;
  return found;
}

// One frame, in this order:
//  1. Input: the backend or the script has fed Input before this call; UI
//     pointer events (enter, exit, down, up, click) go to the topmost target.
//  2. Fixed steps: as many as the accumulated scaled time asks for (at most
//     kMaxFixedSteps); each runs fixedUpdate, the physics step, trigger
//     callbacks, then tweens and delayed calls on the fixed-step clock.
//  3. start (once, for components new since the last frame), then update of
//     every active component, by update order (Component::updateOrder), in
//     creation order where that is the same; fixed and late updates likewise.
//  4. Routines resume; tweens and delayed calls advance, each on its clock
//     (scaled or unscaled).
//  5. lateUpdate (cameras follow what moved).
//  6. Destroyed objects and components are removed; a scene load asked for
//     during the frame is applied; input ages to the next frame.
//  7. Render: done by the app after frame() returns (windowed runs only).
// The game delta is clamped to Time::maximumDeltaTime() so a stall never
// teleports the world; the unscaled clock keeps real time (see Time). Nothing
// here reads a wall clock.
void Engine::frame(float dt) {
  static constexpr int kMaxFixedSteps = 64;
  if (!(dt >= 0.f)) {
    log_.warning("Frame delta " + std::to_string(dt) + " is not a time; the frame counts as 0 s");
    dt = 0.f;
  }
  // The sound device opens once the first frame has been shown: probing the
  // sound system can take a tenth of a second, and the player sees the game
  // that much sooner. Whatever the first frame played is still in the mixer.
  if (!audioDevice_ && time_.frame_ >= 1) audioDevice_ = platform_.openAudio(*audio_, log_);
  float real = std::min(dt, Time::kMaxUnscaledDelta);
  ++time_.frame_;
  time_.unscaledDelta_ = real;
  time_.delta_ = std::min(dt, time_.maxDelta_) * time_.timeScale_;
  time_.unscaledTime_ += real;
  time_.time_ += time_.delta_;

  sortRegistry();          // what was added since the last frame takes its place
  ui_->dispatchPointer();  // 1

  time_.accumulator_ += time_.delta_;  // 2
  int steps = 0;
  while (time_.accumulator_ + 1e-7 >= time_.fixedDelta_) {
    if (++steps > kMaxFixedSteps) {
      time_.accumulator_ = 0.0;
      break;
    }
    time_.accumulator_ -= time_.fixedDelta_;
    fixedStep();
  }

  for (size_t i = 0, n = registry_.size(); i < n; ++i) {  // 3
    Component* c = registry_[i].c;
    if (!c || (registry_[i].skips & kStartedSkip) || !c->enableCalled_ || !c->owner_->activeInHierarchy_) continue;
    c->started_ = true;
    registry_[i].skips |= kStartedSkip;
    c->start();
  }
  runUpdates(&Component::update, Component::kEmptyUpdate, Pass::update);

  routines_->tick();  // 4
  tweens_->tick(TweenClock::Scaled, time_.delta_);
  // Real-time delays ignore slow motion, not a hidden game: while the window
  // is away they wait, as they would in an app the phone has suspended.
  tweens_->tick(TweenClock::Unscaled, focus_ ? time_.unscaledDelta_ : 0.f);

  runUpdates(&Component::lateUpdate, Component::kEmptyLateUpdate, Pass::lateUpdate);  // 5

  flushDestroyed();  // 6
  scenes_->tick();
  flushDestroyed();
  compactRegistry();
  input_->endFrame();
}

void Engine::fixedStep() {
  time_.inFixedStep_ = true;
  runUpdates(&Component::fixedUpdate, Component::kEmptyFixedUpdate, Pass::fixedUpdate);
  physics_->step(time_.fixedDelta_);
  time_.fixedTime_ += time_.fixedDelta_;
  tweens_->tick(TweenClock::Fixed, time_.fixedDelta_);
  time_.inFixedStep_ = false;
}

void Engine::runUpdates(void (Component::*fn)(), uint8_t emptyBit, Pass pass) {
  // Components added during the pass (not started yet) wait for the next frame.
  for (size_t i = 0, n = registry_.size(); i < n; ++i) {
    Component* c = registry_[i].c;
    if (!c || (registry_[i].skips & emptyBit) || !c->enableCalled_ || !c->started_ ||
        !c->owner_->activeInHierarchy_)
      continue;
    if (updateProbe_) updateProbe_(*c, pass);
    (c->*fn)();
    // The call may have destroyed the component (its slot is cleared then)
    // or grown the registry; an empty pass has marked itself on the component.
    if (registry_[i].c == c) registry_[i].skips |= c->emptyPasses_ & emptyBit;
  }
}

void Engine::teardownComponent(Component& c) {
  if (c.enableCalled_) {
    c.enableCalled_ = false;
    if (!tearingDown_) c.onDisable();
  }
  if (c.awoken_ && !tearingDown_) c.onDestroy();
  if (c.registryIndex_ < registry_.size() && registry_[c.registryIndex_].c == &c) {
    registry_[c.registryIndex_].c = nullptr;
    ++holes_;
  }
}

void Engine::teardown(GameObject& obj) {
  for (size_t i = 0; i < obj.components_.size(); ++i) teardownComponent(*obj.components_[i]);
  for (size_t i = 0; i < obj.children_.size(); ++i) teardown(*obj.children_[i]);
}

void Engine::destroyImmediate(GameObject& obj) {
  obj.pendingDestroy_ = true;
  teardown(obj);
  std::unique_ptr<GameObject> doomed = detach(obj);
  doomed.reset();
}

void Engine::destroySceneNow(int sceneId) {
  std::vector<GameObject*> doomed;
  for (auto& r : roots_)
    if (r->sceneId_ == sceneId) doomed.push_back(r.get());
  for (GameObject* o : doomed) destroyImmediate(*o);
}

void Engine::flushDestroyed() {
  // onDestroy may destroy more; keep going until both queues are empty.
  while (!destroyQueue_.empty() || !destroyComponentQueue_.empty()) {
    auto comps = std::move(destroyComponentQueue_);
    destroyComponentQueue_.clear();
    for (auto& r : comps) {
      Component* c = r.get();
      if (!c) continue;
      teardownComponent(*c);
      auto& list = c->owner_->components_;
      auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == c; });
      if (it != list.end()) list.erase(it);
    }
    auto objs = std::move(destroyQueue_);
    destroyQueue_.clear();
    for (auto& r : objs)
      if (GameObject* o = r.get()) destroyImmediate(*o);
  }
}

void Engine::compactRegistry() {
  if (holes_ == 0) return;
  size_t w = 0;
  for (size_t i = 0; i < registry_.size(); ++i) {
    if (!registry_[i].c) continue;
    registry_[i].c->registryIndex_ = w;
    registry_[w++] = registry_[i];
  }
  registry_.resize(w);
  holes_ = 0;
}

void Engine::sortRegistry() {
  if (!unsorted_) return;
  unsorted_ = false;
  std::stable_sort(registry_.begin(), registry_.end(),
                   [](const Registered& a, const Registered& b) { return a.order < b.order; });
  for (size_t i = 0; i < registry_.size(); ++i)
    if (registry_[i].c) registry_[i].c->registryIndex_ = i;
}

}  // namespace eng
