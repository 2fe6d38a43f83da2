#include "game/ui/coinFlightUI.h"

#include <cmath>
#include <optional>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/fx/Camera.h"
#include "engine/log/Log.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/UiSystem.h"

namespace {

// Scale over a flight's linear progress: the coin pops out bigger than its
// size, settles, and shrinks a little into the icon as it lands.
constexpr float kPopPeak = 1.3f;
constexpr float kPopUpEnd = 0.18f;
constexpr float kSettleEnd = 0.35f;
constexpr float kShrinkStart = 0.8f;
constexpr float kLandScale = 0.7f;

float coinScale(float t) {
  if (t < kPopUpEnd) return kPopPeak * eng::evaluateEase(eng::Ease::OutQuad, t / kPopUpEnd);
  if (t < kSettleEnd) return eng::lerp(kPopPeak, 1.f, eng::inverseLerp(kPopUpEnd, kSettleEnd, t));
  if (t < kShrinkStart) return 1.f;
  return eng::lerp(1.f, kLandScale, eng::inverseLerp(kShrinkStart, 1.f, t));
}

eng::Vec2 bezier(eng::Vec2 a, eng::Vec2 b, eng::Vec2 c, float t) {
  const float u = 1.f - t;
  return a * (u * u) + b * (2.f * u * t) + c * (t * t);
}

bool finite(const eng::Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

void place(eng::GameObject& coin, eng::Vec2 p) { coin.transform().setLocalPosition({p.x, p.y, 0.f}); }

// The icon's pop as a coin lands; a pop already running starts over from
// rest so quick landings never pump the icon up.
void popTarget(const eng::Ref<eng::GameObject>& target, const eng::Vec3& rest) {
  if (!target) return;
  eng::TweenManager& tweens = target->engine().tweens();
  tweens.killTweensOf(target.get());
  target->transform().setLocalScale(rest);
  tweens.scale(*target, rest * coinFlightUI::kLandPopScale, coinFlightUI::kLandPopTime)
      .setLoops(2, eng::LoopType::Yoyo)
      .setEase(eng::Ease::OutQuad);
}

}  // namespace

void coinFlightUI::WarnOnce(bool& _warned, const char* _text) {
  if (!_warned) engine().log().warning(std::string("coinFlightUI: ") + _text);
  _warned = true;
}

bool coinFlightUI::FreeSlot(size_t _slot) const {
  return coinPool[_slot] && !coinPool[_slot]->pendingDestroy() && !flights_[_slot].isActive();
}

int coinFlightUI::BusyCount() const {
  int busy = 0;
  for (size_t i = 0; i < flights_.size(); ++i)
    if (flights_[i].isActive()) ++busy;
  return busy;
}

bool coinFlightUI::StartPoint(const eng::Vec3& _worldFrom, eng::Vec2& _px) {
  const eng::Camera* cam = eng::Camera::main(engine());
  const eng::Vec3 px = cam && finite(_worldFrom) ? cam->worldToScreenPoint(_worldFrom) : eng::Vec3(0.f, 0.f, -1.f);
  if (px.z <= 0.f || !finite(px)) {
    WarnOnce(warnedPoint_, "no camera shows the point the coins start from; no coins fly");
    return false;
  }
  _px = eng::Vec2(px);
  return true;
}

bool coinFlightUI::EndPoint(eng::Vec2& _px) {
  std::optional<eng::Vec2> px = target ? engine().ui().localToScreen(*target, eng::Vec2(0.f)) : std::nullopt;
  if (!px) {
    WarnOnce(warnedTarget_, "the coins have no target icon on a canvas; no coins fly");
    return false;
  }
  _px = *px;
  return true;
}

eng::Vec2 coinFlightUI::AnchorOffset(const eng::GameObject& _coin) const {
  // Where a zero local position puts the coin in its parent's space.
  std::optional<eng::Vec2> at = engine().ui().positionIn(_coin, *_coin.parent());
  return at ? *at - eng::Vec2(_coin.transform().localPosition()) : eng::Vec2(0.f);
}

coinFlightUI::flight coinFlightUI::PlanPath(eng::Vec2 _from, eng::Vec2 _to, int _order) {
  flight path;
  path.from = _from + eng::Vec2(spread_.range(-kStartSpread, kStartSpread), spread_.range(-kStartSpread, kStartSpread));
  path.to = _to;
  // Each coin bows to its own side of the straight line, so a handful reads as a spray, not a queue.
  const eng::Vec2 line = path.to - path.from;
  const float length = std::sqrt(line.x * line.x + line.y * line.y);
  const eng::Vec2 side = length > 1e-3f ? eng::Vec2(-line.y, line.x) / length : eng::Vec2(1.f, 0.f);
  path.bend = (path.from + path.to) * 0.5f + side * spread_.range(-kArcBow, kArcBow);
  path.delay = kStagger * static_cast<float>(_order);
  return path;
}

int coinFlightUI::Fly(const eng::Vec3& _worldFrom, int _coins) {
  if (_coins < 0) WarnOnce(warnedCount_, "a negative number of coins was asked to fly; none fly");
  if (_coins <= 0) return 0;
  flights_.resize(coinPool.size());
  // A hidden counter (a race, an unlock page's scene change) has nobody to show the coins to.
  if (target && !target->activeInHierarchy()) return 0;
  eng::Vec2 fromPx(0.f), toPx(0.f);
  if (!EndPoint(toPx) || !StartPoint(_worldFrom, fromPx)) return 0;
  if (restTarget_ != target) {
    restTarget_ = target;
    targetRestScale_ = target->transform().localScale();
  }
  eng::UiSystem& ui = engine().ui();
  int launched = 0;
  for (size_t slot = 0; slot < coinPool.size() && launched < _coins; ++slot) {
    if (!FreeSlot(slot) || !coinPool[slot]->parent()) continue;
    eng::GameObject& space = *coinPool[slot]->parent();
    std::optional<eng::Vec2> from = ui.screenToLocal(space, fromPx), to = ui.screenToLocal(space, toPx);
    if (!from || !to) continue;
    Launch(slot, PlanPath(*from, *to, launched));
    ++launched;
  }
  return launched;
}

void coinFlightUI::Launch(size_t _slot, const flight& _path) {
  eng::GameObject& coin = *coinPool[_slot];
  const eng::Vec2 offset = AnchorOffset(coin);
  coin.setActive(true);
  coin.transform().setLocalScale(eng::Vec3(0.f));
  place(coin, _path.from - offset);
  // Only the coin's and the icon's own lifetimes matter: the flight holds
  // neither this component nor anything else that may go first.
  eng::Ref<eng::GameObject> coinRef(coin), targetRef(target);
  const eng::Vec3 rest = targetRestScale_;
  auto step = [coinRef, _path, offset](float t) {
    if (!coinRef) return;
    place(*coinRef, bezier(_path.from, _path.bend, _path.to, eng::evaluateEase(eng::Ease::InQuad, t)) - offset);
    coinRef->transform().setLocalScale({coinScale(t), coinScale(t), 1.f});
  };
  auto land = [coinRef, targetRef, rest] {
    if (coinRef) coinRef->setActive(false);
    popTarget(targetRef, rest);
  };
  flights_[_slot] = engine()
                        .tweens()
                        .to([] { return 0.f; }, step, 1.f, kFlightTime, coin.aliveFlag())
                        .setTargetKey(&coin)
                        .setEase(eng::Ease::Linear)
                        .setDelay(_path.delay)
                        .onComplete(land);
}
