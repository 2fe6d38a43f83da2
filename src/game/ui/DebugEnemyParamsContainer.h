#pragma once
// One racer's values for the race debug panel, made fresh every frame by the
// race systems.
#include <cstdint>
#include <string>

// A rival's run state; the rival rider uses the same values.
enum class enemyRunState : int32_t { startRun = 0, run = 1, attack = 2, finish = 3 };

struct DebugEnemyParamsContainer {
  std::string name;
  float targetSpeed = 0.f;
  float curSpeed = 0.f;
  float acceleration = 0.f;
  float distance = 0.f;
  enemyRunState myState = enemyRunState::startRun;
  bool noNitro = false;
  bool inBreak = false;
};
