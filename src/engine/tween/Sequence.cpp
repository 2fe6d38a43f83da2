#include "engine/tween/Sequence.h"

#include <algorithm>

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

void Sequence::add(float at, Tween& t) {
  std::shared_ptr<Tween> sp = manager_.adopt(t);
  if (!sp) return;
  sp->owned_ = true;
  children_.push_back({sp, at});
  duration_ = std::max(duration_, at + sp->span());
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
  if (seconds > 0.f) duration_ += seconds;
  return *this;
}

Sequence& Sequence::appendCallback(std::function<void()> fn) {
  auto& cb = manager_.track(std::make_shared<CallbackTween>(std::move(fn)));
  lastAppendStart_ = duration_;
  add(duration_, cb);
  return *this;
}

void Sequence::rewind() {
  for (auto it = children_.rbegin(); it != children_.rend(); ++it) {
    Tween& c = *it->tween;
    if (!c.started_) continue;
    c.finished_ = false;
    c.seek(0.f, false);
    c.finished_ = false;
  }
  lastLoop_ = 0;
}

void Sequence::apply(float eased, int loop) {
  if (loop != lastLoop_) {
    // A new loop: finish the old one (a big step may have jumped its end),
    // then put every child back where it began, latest first.
    if (loopType_ != LoopType::Yoyo) {
      for (auto& ch : children_)
        if (!ch.tween->killed_ && !ch.tween->finished_) ch.tween->seek(ch.tween->span(), true);
      rewind();
    }
    lastLoop_ = loop;
  }
  float time = eased * duration_;
  for (auto& ch : children_) {
    Tween& c = *ch.tween;
    if (c.killed_) continue;
    float lt = time - ch.start;
    if (lt < 0.f && !c.started_) continue;
    lt = std::clamp(lt, 0.f, c.span());
    if (lt < c.elapsed_) c.finished_ = false;  // played backwards (yoyo)
    if (c.finished_ && lt >= c.span()) continue;
    c.seek(lt, true);
  }
}

}  // namespace eng
