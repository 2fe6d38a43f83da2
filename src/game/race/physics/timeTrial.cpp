#include "game/race/physics/timeTrial.h"

#include <algorithm>
#include <cmath>

#include "engine/math/Math.h"
#include "game/progress/levelSettingsSO.h"

timeTrial::timeTrial(const levelSettingsSO& _level, const paceScale& _s, float _distance)
    : distance_(std::max(_distance, 1.f)), slowestRide_(std::max(_s.slowestRide, 1.f)) {
  for (const enemyContainer& rival : _level.levelEnemies) {
    // Its cruising pace: halfway between the top speed and the one it brakes to.
    const float cruise = (rival.maxTargetSpeed + rival.breakTargetSpeed) * 0.5f;
    float share = _s.splineFastest > _s.splineSlowest ? (cruise - _s.splineSlowest) / (_s.splineFastest - _s.splineSlowest)
                                                        : 0.f;
    if (!std::isfinite(share)) share = 0.f;
    // A rival beyond the range rides at its end: never slower than the
    // slowest start the bike allows, nor faster than the fastest.
    ghostSpeeds_.push_back(std::max(eng::lerp(_s.physicsSlowest, _s.physicsFastest, eng::clamp01(share)), 1.f));
  }
  std::sort(ghostSpeeds_.begin(), ghostSpeeds_.end(), std::greater<>());
  for (float v : ghostSpeeds_) ghostTimes_.push_back(kLaunchTime + distance_ / v);
}

float timeTrial::CutOff() const {
  const float slowestRide = kLaunchTime + distance_ / slowestRide_;
  return std::max(ghostTimes_.empty() ? 0.f : ghostTimes_.back(), slowestRide) + kGraceTime;
}

std::vector<float> timeTrial::GhostProgress(float _time) const {
  std::vector<float> out;
  for (float v : ghostSpeeds_) out.push_back(eng::clamp01(std::max(_time - kLaunchTime, 0.f) * v / distance_));
  return out;
}

int timeTrial::PlaceAt(float _progress, float _time) const {
  int ahead = 0;
  for (float p : GhostProgress(_time)) ahead += p > _progress ? 1 : 0;
  return ahead;
}

int timeTrial::FinishPlace(float _time) const {
  return static_cast<int>(std::count_if(ghostTimes_.begin(), ghostTimes_.end(), [&](float t) { return t < _time; }));
}
