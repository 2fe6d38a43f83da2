#pragma once
#include <memory>
#include <vector>

#include "engine/tween/Tween.h"

namespace eng {

// Tweens laid on one timeline: append puts a tween after everything so far,
// join runs it alongside the last appended one, interval adds a pause.
class Sequence : public Tween {
 public:
  explicit Sequence(TweenManager& m);
  Sequence& append(Tween& t);
  Sequence& join(Tween& t);
  Sequence& interval(float seconds);
  // Places a tween at an absolute time of the timeline.
  Sequence& insert(float at, Tween& t);
  Sequence& appendCallback(std::function<void()> fn);
  size_t childCount() const { return children_.size(); }

 protected:
  void apply(float eased, int loop) override;
  void rewind() override;

 private:
  struct Child {
    std::shared_ptr<Tween> tween;
    float start;
  };
  void add(float at, Tween& t);
  TweenManager& manager_;
  std::vector<Child> children_;
  float lastAppendStart_ = 0.f;
  int lastLoop_ = 0;
};

}  // namespace eng
