/*
 * Two components that play clips on their object. On each advance Animator takes at most one
 * transition, then moves the state's clock on while firing the events it crosses, and poses the
 * rig last. Transitions, play() and follow-on states all go through enter(), whose entry counter
 * tells the advancing code that a handler has switched states, so it stops at once and leaves the
 * clock to the new state. ClipPlayer just runs a clock and samples; it fires no events.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>
#include <string>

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
  enter(state);
  return true;
}

void Animator::enter(const std::string& state) {
  current_ = state;
  time_ = 0.f;
  ended_ = false;
  ++entries_;
}

void Animator::start() {
  auto it = states_.find(current_);
  // Only the pose is set here; events at time 0 wait for the first advance.
  if (it != states_.end() && it->second.clip) sampler_.sample(*it->second.clip, gameObject(), 0.f);
}

void Animator::update() { advance(engine().time().deltaTime()); }

void Animator::checkTransitions() {
  for (const auto& t : transitions_) {
    if (!t.from.empty() && t.from != current_) continue;
    // The current state is skipped because the parameter keeps its value and would restart the
    // state on each advance. Transitions added earlier win, and a parameter that was never set
    // matches the value 0.
    if (t.to == current_ || getInteger(t.parameter) != t.value) continue;
    if (!states_.count(t.to)) continue;
    enter(t.to);
    return;
  }
}

bool Animator::fireEvents(const AnimationClip& clip, float from, float to, bool toIncluded) {
  float len = std::max(clip.length, 0.f);
  std::vector<std::string> due;
  for (const auto& e : clip.events) {
    float at = std::clamp(e.time, 0.f, len);
    // Half-open, so an event on a frame boundary fires once: one at 0.5 is left out by the step
    // from 0.4 to 0.5 and fires in the step that starts at 0.5.
    if (at >= from && (at < to || (toIncluded && at <= to))) due.push_back(e.function);
  }
  unsigned entries = entries_;
  for (const auto& f : due) {
    auto h = events_.find(f);
    if (h == events_.end()) continue;  // unbound events are harmless, as in any rig
    // A handler may bind another function to this same name, which could move the list being
    // walked.
    auto copy = h->second;
    for (auto& fn : copy) {
      fn();
      if (entries_ != entries) return false;
    }
  }
  return true;
}

float Animator::clipSeconds(float dt, float stateSpeed) {
  float s = dt * speed * stateSpeed;
  if (s >= 0.f) return s;
  if (!toldBackwards_) {
    toldBackwards_ = true;
    engine().log().warning("Animator on '" + gameObject().name() + "' plays clips forwards only; a negative speed (" +
                           std::to_string(speed * stateSpeed) + ") holds the pose");
  }
  return 0.f;
}

// A clip of length 1 at 0.9 moved on to 2.3 fires 0.9 to 1, then 0 to 1, then 0 up to 0.3, and the
// clock ends at 0.3. The length must be above zero or the loop would not end; advance() checks
// that.
bool Animator::advanceLoop(const AnimationClip& clip, float to) {
  float from = time_;
  // The end instant belongs to the pass that ends there; the next pass starts
  // at 0 with that instant's events of its own.
  while (to >= clip.length) {
    if (!fireEvents(clip, from, clip.length, true)) return false;
    to -= clip.length;
    from = 0.f;
  }
  if (!fireEvents(clip, from, to, false)) return false;
  time_ = to;
  return true;
}

bool Animator::advanceOnce(const AnimationClip& clip, const std::string& next, float to) {
  float len = std::max(clip.length, 0.f);
  if (ended_) return true;  // holding the last pose; its events have fired
  bool ends = to >= len;
  if (!fireEvents(clip, time_, ends ? len : to, ends)) return false;
  time_ = std::min(to, len);
  if (!ends) return true;
  ended_ = true;
  if (next.empty() || !states_.count(next)) return true;
  // The end pose is written here because returning false makes advance() skip its own sample. Time
  // past the end is dropped: the next state starts at 0.
  sampler_.sample(clip, gameObject(), len);
  enter(next);
  return false;
}

void Animator::advance(float dt) {
  checkTransitions();
  auto it = states_.find(current_);
  if (it == states_.end() || !it->second.clip) return;
  // Held by value: a handler may replace this state while its events fire.
  std::shared_ptr<AnimationClip> clip = it->second.clip;
  std::string next = it->second.next;
  float to = time_ + clipSeconds(dt, it->second.speed);
  bool stayed = clip->loop && clip->length > 0.f ? advanceLoop(*clip, to) : advanceOnce(*clip, next, to);
  if (stayed) sampler_.sample(*clip, gameObject(), time_);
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
  // Also runs in the frame that clears playing_, so a one-shot clip still reaches its last pose.
  sampler_.sample(c, gameObject(), time_);
}

}  // namespace eng
