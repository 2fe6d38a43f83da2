#pragma once
#include "engine/core/Component.h"

// Shows nothing yet; the speedometer and nitro gauge fill it in.
class speedomentrUI : public eng::Component {
 public:
  // The nitro the gauge shows and its full scale; the UI manager writes them.
  float curNitro = 0.f;
  float maxNitro = 0.f;

  virtual void Init(float _speedMultiplier);
  virtual void ActivateSpeed(int _maxSpeed, int _nitro, bool _blockNitro, bool _moveNitro);
  virtual void SpeedUpdate(float _speed, float _nitro);
  virtual void SetNitroColor(bool _recharge);
  virtual void MakeNitroTap();
  virtual void ActivateRace(bool _active);
};
