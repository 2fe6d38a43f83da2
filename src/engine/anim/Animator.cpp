#include "engine/anim/Animator.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/log/Log.h"

namespace eng {

void Animator::addState(const std::string& name, std::shared_ptr<AnimationClip> clip, float spd,
                        const std::string& next) {
  states_[name] = State{std::move(clip), spd, next};
  if (current_.empty()) current_ = name;
}

void Animator::addTransition(const std::string& from, const std::string& to, const std::string& parameter,
                             int value) {
  transitions_.push_back({from, to, parameter, value});
}

void Animator::bindEvent(const std::string& function, std::function<void()> fn) {
  events_[function].push_back(std::move(fn));
}

void Animator::setInteger(const std::string& parameter, int value) { params_[parameter] = value; }

int Animator::getInteger(const std::string& parameter) const {
  auto it = params_.find(parameter);
  return it == params_.end() ? 0 : it->second;
}

bool Animator::play(const std::string& state) {
  if (!states_.count(state)) {
    engine().log().warning("Animator on '" + gameObject().name() + "' has no state '" + state + "'");
    return false;
  }
  current_ = state;
  time_ = 0.f;
  return true;
}

void Animator::start() {
  auto it = states_.find(current_);
  if (it != states_.end() && it->second.clip) it->second.clip->sample(gameObject(), 0.f);
}

void Animator::update() { advance(engine().time().deltaTime()); }

void Animator::checkTransitions() {
  for (const auto& t : transitions_) {
    if (!t.from.empty() && t.from != current_) continue;
    if (t.to == current_ || getInteger(t.parameter) != t.value) continue;
    if (!states_.count(t.to)) continue;
    current_ = t.to;
    time_ = 0.f;
    return;
  }
}

void Animator::fireEvents(float from, float to) {
  auto it = states_.find(current_);
  if (it == states_.end() || !it->second.clip) return;
  std::vector<std::string> due;
  for (const auto& e : it->second.clip->events)
    if (e.time >= from && e.time < to) due.push_back(e.function);
  for (const auto& f : due) {
    auto h = events_.find(f);
    if (h == events_.end()) continue;  // unbound events are harmless, as in any rig
    auto copy = h->second;
    for (auto& fn : copy) fn();
  }
}

void Animator::advance(float dt) {
  checkTransitions();
  auto it = states_.find(current_);
  if (it == states_.end() || !it->second.clip) return;
  const AnimationClip& clip = *it->second.clip;
  float from = time_;
  float to = time_ + dt * speed * it->second.speed;
  float len = clip.length > 0.f ? clip.length : 0.f;
  std::string state = current_;
  if (clip.loop && len > 0.f) {
    // Events of every pass crossed this frame, then wrap.
    while (to >= len) {
      fireEvents(from, len + 1e-6f);
      if (current_ != state) return;
      to -= len;
      from = 0.f;
    }
    fireEvents(from, to);
    time_ = to;
  } else {
    bool ended = to >= len;
    fireEvents(from, ended ? len + 1e-6f : to);
    if (current_ != state) return;
    time_ = std::min(to, len);
    if (ended && !it->second.next.empty() && states_.count(it->second.next)) {
      clip.sample(gameObject(), len);
      current_ = it->second.next;
      time_ = 0.f;
      return;
    }
  }
  clip.sample(gameObject(), time_);
}

void ClipPlayer::addClip(std::shared_ptr<AnimationClip> clip) {
  std::string n = clip->name;
  clips_[n] = std::move(clip);
}

bool ClipPlayer::play(const std::string& name) {
  if (!clips_.count(name)) return false;
  current_ = name;
  time_ = 0.f;
  playing_ = true;
  return true;
}

void ClipPlayer::update() {
  if (!playing_) return;
  const AnimationClip& c = *clips_[current_];
  time_ += engine().time().deltaTime();
  if (time_ >= c.length) {
    if (c.loop && c.length > 0.f) {
      time_ = std::fmod(time_, c.length);
    } else {
      time_ = c.length;
      playing_ = false;
    }
  }
  c.sample(gameObject(), time_);
}

}  // namespace eng
