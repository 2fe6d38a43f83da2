/*
 * Plays a turn, a shake and a walk along straight path pieces on an object. Each captures its
 * start when first played and works out its pose from that start, not from the previous frame, so
 * errors do not build up from frame to frame. For the shake and the path, rebase takes a new
 * starting place for a later incremental round.
 */
#include "engine/tween/TweenKinds.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/math/Random.h"

namespace eng {

Quat QuatTween::current() const {
  return world_ ? obj_.transform().rotation() : obj_.transform().localRotation();
}

void QuatTween::startup() {
  from_ = current();
  // The turn is relative to the start's own frame, since from_ * turn_ gives to_; powers of it
  // give fractions and, in incremental loops, repeats.
  turn_ = glm::normalize(glm::inverse(from_) * to_);
}

void QuatTween::apply(float e, int loop) {
  float turns = e;
  if (loopType_ == LoopType::Incremental) turns += static_cast<float>(loop);
  Quat q = glm::normalize(from_ * powRotation(turn_, turns));
  if (world_)
    obj_.transform().setRotation(q);
  else
    obj_.transform().setLocalRotation(q);
}

ShakeTween::ShakeTween(GameObject& obj, float duration, Vec3 strength, int shakes, float randomness, bool fadeOut,
                       Random& rng)
    : Tween(duration), obj_(obj), strength_(strength), shakes_(std::max(1, shakes)), fadeOut_(fadeOut), rng_(rng) {
  randomness_ = std::clamp(randomness, 0.f, 180.f);
  ease_ = Ease::Linear;
}

void ShakeTween::startup() {
  origin_ = obj_.transform().localPosition();
  angle_ = rng_.range(0.f, 360.f);
  pattern_ = 0;
  drawPoints();
}

void ShakeTween::rebase() {
  // angle_ is left alone, so the new pattern swings on from the last shake's heading.
  origin_ = obj_.transform().localPosition();
  pattern_ = 0;
  drawPoints();
}

Vec3 ShakeTween::direction() {
  int axes[3];
  int k = 0;
  for (int a = 0; a < 3; ++a)
    if (strength_[a] != 0.f) axes[k++] = a;
  Vec3 u(0.f);
  float a = glm::radians(angle_);
  if (k == 1) {
    // One axis has no room for spread: plain back and forth, a full swing each way.
    u[axes[0]] = std::cos(a) >= 0.f ? 1.f : -1.f;
  } else if (k == 2) {
    u[axes[0]] = std::cos(a);
    u[axes[1]] = std::sin(a);
  } else if (k == 3) {
    // A randomness of 90 tilts the shake out of the plane by up to 45 degrees.
    float b = glm::radians(rng_.range(-randomness_, randomness_) * 0.5f);
    u = Vec3(std::cos(a) * std::cos(b), std::sin(a) * std::cos(b), std::sin(b));
  }
  // Each shake heads roughly away from the last one, spread by `randomness`.
  angle_ += 180.f + (k > 1 ? rng_.range(-randomness_, randomness_) : 0.f);
  return u;
}

void ShakeTween::drawPoints() {
  points_.clear();
  for (int i = 0; i < shakes_; ++i) {
    // With 4 shakes the fading factors are 1, 0.75, 0.5 and 0.25.
    float falloff = fadeOut_ ? 1.f - static_cast<float>(i) / static_cast<float>(shakes_) : 1.f;
    points_.push_back(direction() * strength_ * falloff);
  }
  points_.push_back(Vec3(0.f));
}

void ShakeTween::apply(float e, int loop) {
  if (loopType_ == LoopType::Incremental && loop != pattern_) {
    pattern_ = loop;
    drawPoints();
  }
  // The closing zero point makes one leg more than there are shakes: 4 shakes give 5 legs, and e =
  // 0.5 gives f = 2.5, halfway from point 1 to point 2.
  float f = std::clamp(e, 0.f, 1.f) * static_cast<float>(points_.size());
  int i = std::min(static_cast<int>(f), static_cast<int>(points_.size()) - 1);
  Vec3 a = i == 0 ? Vec3(0.f) : points_[static_cast<size_t>(i - 1)];
  Vec3 off = e >= 1.f ? Vec3(0.f) : lerpUnclamped(a, points_[static_cast<size_t>(i)], f - static_cast<float>(i));
  obj_.transform().setLocalPosition(origin_ + off);
}

void PathTween::startup() {
  pts_.assign(1, obj_.transform().position());
  pts_.insert(pts_.end(), way_.begin(), way_.end());
  cum_.assign(1, 0.f);
  for (size_t i = 1; i < pts_.size(); ++i) cum_.push_back(cum_.back() + glm::length(pts_[i] - pts_[i - 1]));
  offset_ = Vec3(0.f);
}

// The points stay as first built and only the offset changes, so the path keeps its shape but
// starts where the object is now.
void PathTween::rebase() { offset_ = obj_.transform().position() - pts_.front(); }

Vec3 PathTween::along(float e) const {
  if (pts_.size() < 2 || cum_.back() <= 0.f) return pts_.back();
  // With cum_ of 0, 4, 10 and e = 0.7, d is 7: the search stops at i = 2 and t is 0.5, so speed is
  // even across uneven pieces.
  float d = std::clamp(e, 0.f, 1.f) * cum_.back();
  size_t i = 1;
  while (i + 1 < pts_.size() && cum_[i] < d) ++i;
  float seg = cum_[i] - cum_[i - 1];
  float t = seg > 0.f ? (d - cum_[i - 1]) / seg : 1.f;
  return lerpUnclamped(pts_[i - 1], pts_[i], t);
}

void PathTween::apply(float e, int loop) {
  Vec3 p = along(e) + offset_;
  if (loopType_ == LoopType::Incremental) p += (pts_.back() - pts_.front()) * static_cast<float>(loop);
  obj_.transform().setPosition(p);
}

}  // namespace eng
