#pragma once
#include <vector>

struct levelSettingsSO;

// The physics race's goal: a time trial against the level's rivals. Each
// rival rides as a ghost at a steady pace, worked out from its top and cruising
// speeds as the spline race sets them, moved onto the physics bike's scale of
// speeds; a ghost's time is the road's length at that pace plus the launch
// from standstill. The fastest ghost's time is the one to beat, and the hero
// finishes in the place the times give. A race that drags on past the
// slowest ghost and the slowest ride by far is called off, last.
class timeTrial {
 public:
  // The spline race's range of hero speeds (the settings' race hero speed
  // range) and the physics bike's top start speeds over the same engine
  // levels; a rival's pace keeps its share of the one on the other.
  struct paceScale {
    float splineSlowest = 45.f, splineFastest = 95.f;
    float physicsSlowest = 30.f, physicsFastest = 60.f;
    // The slowest the bike rides a race (a start with no taps at all).
    float slowestRide = 20.f;
  };

  static constexpr float kLaunchTime = 1.5f;
  // The race is called off this long after the slowest ghost is in, or after
  // a ride at the slowest start would be, whichever is later: only a bike
  // that has stopped short is called off.
  static constexpr float kGraceTime = 15.f;

  timeTrial() = default;
  timeTrial(const levelSettingsSO& _level, const paceScale& _scale, float _distance);

  int Ghosts() const { return static_cast<int>(ghostTimes_.size()); }
  // Seconds to the line, fastest first.
  const std::vector<float>& GhostTimes() const { return ghostTimes_; }
  // The time to beat for the first place; 0 with no rivals (any time wins).
  float TimeToBeat() const { return ghostTimes_.empty() ? 0.f : ghostTimes_.front(); }
  // When the race is called off (seconds of race).
  float CutOff() const;
  // Where each ghost is after `_time` seconds, 0..1 of the road, fastest first.
  std::vector<float> GhostProgress(float _time) const;
  // The hero's place (0 = first) at `_time` with `_progress` of the road ridden:
  // the ghosts ahead of it then.
  int PlaceAt(float _progress, float _time) const;
  // The place a finish in `_time` earns: the ghosts in before it.
  int FinishPlace(float _time) const;

 private:
  std::vector<float> ghostTimes_;
  std::vector<float> ghostSpeeds_;
  float distance_ = 1.f;
  float slowestRide_ = 20.f;
};
