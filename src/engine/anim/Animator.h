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
// `from` is empty). A clip that does not loop may name a state to go on to.
// Clip events call operations bound by name.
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
  void checkTransitions();
  void fireEvents(float from, float to);

  std::map<std::string, State> states_;
  std::vector<Transition> transitions_;
  std::map<std::string, int> params_;
  std::map<std::string, std::vector<std::function<void()>>> events_;
  std::string current_;
  float time_ = 0.f;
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
};

}  // namespace eng
