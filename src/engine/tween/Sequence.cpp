#include "engine/tween/Sequence.h"

#include <algorithm>
#include <functional>

#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/tween/TweenManager.h"

namespace eng {

namespace {
// A plain timeline marker: occupies no time, runs a function when reached.
class CallbackTween : public Tween {
 public:
  explicit CallbackTween(std::function<void()> fn) : Tween(0.f) { onComplete_ = std::move(fn); }

 protected:
  void apply(float, int) override {}
};
}  // namespace

Sequence::Sequence(TweenManager& m) : Tween(0.f), manager_(m) { ease_ = Ease::Linear; }

bool Sequence::add(float at, Tween& t) {
  Log& log = manager_.engine().log();
  if (started_) {
    log.warning("A sequence that has begun playing takes no more tweens; this one plays on its own");
    return false;
  }
  if (&t == this) {
    log.warning("A sequence cannot hold itself; not added");
    return false;
  }
  std::shared_ptr<Tween> sp = manager_.adopt(t);
  if (!sp) {
    log.warning("A tween that is already in a sequence, or has ended, cannot join another; not added");
    return false;
  }
  sp->owned_ = true;
  auto pos = std::upper_bound(children_.begin(), children_.end(), at,
                              [](float a, const Child& c) { return a < c.start; });
  children_.insert(pos, {sp, at});
  duration_ = std::max(duration_, at + sp->span());
  return true;
}

Sequence& Sequence::append(Tween& t) {
  lastAppendStart_ = duration_;
  add(duration_, t);
  return *this;
}

Sequence& Sequence::join(Tween& t) {
  add(lastAppendStart_, t);
  return *this;
}

Sequence& Sequence::insert(float at, Tween& t) {
  add(at < 0.f ? 0.f : at, t);
  return *this;
}

Sequence& Sequence::interval(float seconds) {
  if (started_)
    manager_.engine().log().warning("A sequence that has begun playing keeps its length; interval ignored");
  else if (seconds > 0.f)
    duration_ += seconds;
  return *this;
}

Sequence& Sequence::appendCallback(std::function<void()> fn) {
  auto& cb = manager_.track(std::make_shared<CallbackTween>(std::move(fn)));
  float at = duration_;
  if (add(at, cb))
    lastAppendStart_ = at;
  else
    cb.kill(false);  // a stray callback firing on its own would be worse than none
  return *this;
}

bool Sequence::hasTarget() const {
  if (alive_) return true;
  return std::any_of(children_.begin(), children_.end(), [](const Child& c) { return c.tween->hasTarget(); });
}

bool Sequence::targetAlive() const {
  if (alive_ && !*alive_) return false;
  bool anyTarget = false;
  for (const Child& c : children_) {
    if (!c.tween->hasTarget()) continue;
    if (c.tween->targetAlive()) return true;
    anyTarget = true;
  }
  return !anyTarget;
}

int Sequence::killTweensOf(const void* target, bool complete) {
  if (!isActive()) return 0;
  if (target && key_ == target) return Tween::killTweensOf(target, complete);
  int n = 0;
  for (Child& c : children_) n += c.tween->killTweensOf(target, complete);
  return n;
}

void Sequence::startup() {
  lastLoop_ = 0;
  lastTime_ = 0.f;
}

void Sequence::rebase() {
  for (Child& c : children_)
    if (!c.tween->killed_) c.tween->replayFromHere();
  startup();
}

void Sequence::rewindChildren() {
  // Latest first, so the earliest child's start value is the one left standing.
  for (auto it = children_.rbegin(); it != children_.rend(); ++it)
    if (!it->tween->killed_) it->tween->rewind();
}

void Sequence::rewind() {
  rewindChildren();
  startup();
  elapsed_ = 0.f;
  finished_ = false;
}

void Sequence::beginLoop(int loop) {
  lastLoop_ = loop;
  if (loopType_ == LoopType::Yoyo) return;  // turns round where it stands
  lastTime_ = 0.f;
  if (loopType_ == LoopType::Incremental) {
    for (Child& c : children_)
      if (!c.tween->killed_) c.tween->replayFromHere();
    return;
  }
  rewindChildren();
}

float Sequence::loopEnd(int loop) const {
  return loopType_ == LoopType::Yoyo && loop % 2 == 1 ? 0.f : duration_;
}

void Sequence::apply(float eased, int loop) {
  if (loop < lastLoop_) {
    // Sought back to an earlier loop: start over and play up to it.
    rewindChildren();
    startup();
  }
  // Every loop the step jumps over still plays to its end, in order.
  while (lastLoop_ < loop) {
    playTo(loopEnd(lastLoop_));
    if (stopped()) return;
    beginLoop(lastLoop_ + 1);
  }
  playTo(eased * duration_);
}

void Sequence::playTo(float to) {
  const bool forwards = to >= lastTime_;
  // Stop at every child's start and end on the way, so a long step starts and
  // ends them in the order a frame-by-frame run would.
  std::vector<float> marks;
  for (const Child& c : children_) {
    if (c.tween->killed_) continue;
    for (float m : {c.start + c.tween->delay_, c.start + c.tween->span()})
      if (forwards ? (m > lastTime_ && m < to) : (m < lastTime_ && m > to)) marks.push_back(m);
  }
  if (forwards)
    std::sort(marks.begin(), marks.end());
  else
    std::sort(marks.begin(), marks.end(), std::greater<>());
  marks.erase(std::unique(marks.begin(), marks.end()), marks.end());
  for (float m : marks) {
    lastTime_ = m;
    applyAt(m, forwards);
    if (stopped()) return;
  }
  lastTime_ = to;
  applyAt(to, forwards);
}

void Sequence::applyAt(float time, bool forwards) {
  const size_t n = children_.size();
  for (size_t k = 0; k < n; ++k) {
    // Backwards, the latest child goes first so the earliest one has the last word.
    Child& ch = children_[forwards ? k : n - 1 - k];
    Tween& c = *ch.tween;
    if (c.killed_) continue;
    float raw = time - ch.start;
    if (raw < 0.f && c.elapsed_ <= 0.f && !c.finished_) continue;  // not reached yet
    float lt = std::clamp(raw, 0.f, c.span());
    if (!forwards) {
      if (lt < c.elapsed_ || raw < 0.f) c.finished_ = false;  // passed back over: it plays again going forwards
      if (c.duration_ <= 0.f) {
        c.elapsed_ = lt;  // an instant has nothing to undo, and fires only going forwards
        continue;
      }
    }
    if (c.finished_) continue;
    c.seek(lt, true);
    if (stopped()) return;  // a callback killed the sequence
  }
}

}  // namespace eng
