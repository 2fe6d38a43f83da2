#pragma once
#include <memory>
#include <vector>

#include "engine/tween/Tween.h"

namespace eng {

// Tweens laid on one timeline: append puts a tween after everything so far,
// join runs it alongside the last appended one, interval adds a pause.
//
// However long a step, what the timeline passes happens in timeline order
// (ties in the order added), loop after loop; callbacks and completions run
// when the playhead passes them going forwards. Restart loops put every child
// back at its start; incremental loops let each child carry on from where the
// last loop left its target, by the same change; yoyo loops play backwards.
// A child whose target is gone is dropped; once every child that had a target
// has lost it, the whole sequence dies quietly, callbacks and all.
class Sequence : public Tween {
 public:
  explicit Sequence(TweenManager& m);
  // Each refuses, with a warning, a tween that is already in a sequence or has
  // ended, and anything once the sequence has begun playing.
  Sequence& append(Tween& t);
  Sequence& join(Tween& t);
  Sequence& interval(float seconds);
  // Places a tween at an absolute time of the timeline.
  Sequence& insert(float at, Tween& t);
  Sequence& appendCallback(std::function<void()> fn);
  size_t childCount() const { return children_.size(); }

  bool targetAlive() const override;
  bool hasTarget() const override;
  bool ownedByScene() const override { return true; }
  // Kills the children made on that target; the sequence plays on for the rest.
  int killTweensOf(const void* target, bool complete) override;

 protected:
  void startup() override;
  void rebase() override;
  void apply(float eased, int loop) override;
  void rewind() override;

 private:
  struct Child {
    std::shared_ptr<Tween> tween;
    float start;
  };
  bool add(float at, Tween& t);
  void rewindChildren();
  void beginLoop(int loop);
  float loopEnd(int loop) const;
  void playTo(float time);
  void applyAt(float time, bool forwards);
  bool stopped() const { return killed_ || finished_; }

  TweenManager& manager_;
  std::vector<Child> children_;  // by start time, ties in the order added
  float lastAppendStart_ = 0.f;
  float lastTime_ = 0.f;  // where the playhead is within the current loop
  int lastLoop_ = 0;
};

}  // namespace eng
