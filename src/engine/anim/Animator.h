#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/core/Component.h"

namespace eng {

// A state machine of clips driven by integer parameters: a transition fires
// when its parameter equals its value (from one state, or from any state when
// `from` is empty). A clip that does not loop may name a state to go on to;
// without one it holds its last pose. Clip events call operations bound by
// name, once each time the clip passes their moment: an event at time 0 when
// the state is entered, one at the end as the clip ends (and once per pass of
// a loop). A handler that changes the state ends the old clip's events for
// that frame. Clips play forwards only: a negative speed holds the pose.
class Animator : public Component {
 public:
  void addState(const std::string& name, std::shared_ptr<AnimationClip> clip, float speed = 1.f,
                const std::string& next = "");
  void addTransition(const std::string& from, const std::string& to, const std::string& parameter, int value);
  void bindEvent(const std::string& function, std::function<void()> fn);

  void setInteger(const std::string& parameter, int value);
  // Unknown parameters read as 0.
  int getInteger(const std::string& parameter) const;
  // Jumps to a state at once (time 0). False for an unknown state.
  bool play(const std::string& state);
  const std::string& currentState() const { return current_; }
  float stateTime() const { return time_; }
  float speed = 1.f;

  void start() override;
  void update() override;
  // Advances by dt: transitions, events crossed, then the pose.
  void advance(float dt);

 private:
  struct State {
    std::shared_ptr<AnimationClip> clip;
    float speed = 1.f;
    std::string next;
  };
  struct Transition {
    std::string from, to, parameter;
    int value;
  };
  void enter(const std::string& state);
  void checkTransitions();
  // Events in [from, to), or [from, to] when the clip ends at `to`; false when
  // a handler left the state.
  bool fireEvents(const AnimationClip& clip, float from, float to, bool toIncluded);
  bool advanceLoop(const AnimationClip& clip, float to);
  bool advanceOnce(const AnimationClip& clip, const std::string& next, float to);
  // Clip seconds this frame.
  float clipSeconds(float dt, float stateSpeed);

  std::map<std::string, State> states_;
  std::vector<Transition> transitions_;
  std::map<std::string, int> params_;
  std::map<std::string, std::vector<std::function<void()>>> events_;
  std::string current_;
  float time_ = 0.f;
  bool ended_ = false;    // a one-shot clip has passed its end and holds there
  unsigned entries_ = 0;  // counts state entries, so a handler that re-enters is noticed
  bool toldBackwards_ = false;
  ClipSampler sampler_;
};

// Plays one clip at a time on its object, without a state machine.
class ClipPlayer : public Component {
 public:
  void addClip(std::shared_ptr<AnimationClip> clip);
  bool play(const std::string& name);
  void stop() { playing_ = false; }
  bool isPlaying() const { return playing_; }
  const std::string& current() const { return current_; }
  void update() override;

 private:
  std::map<std::string, std::shared_ptr<AnimationClip>> clips_;
  std::string current_;
  float time_ = 0.f;
  bool playing_ = false;
  ClipSampler sampler_;
};

}  // namespace eng
