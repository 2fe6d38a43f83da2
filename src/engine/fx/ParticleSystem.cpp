/*
 * Simulates particles on the CPU, in world space. A cycle clock decides when bursts fire, while a
 * fractional carry turns the emission rate into whole particles; both feed the same spawn step,
 * which stops at maxParticles. Stopping ends emission only, so particles already out keep moving
 * unless they are cleared.
 */
#include "engine/fx/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"

namespace eng {

void ParticleSystem::onEnable() {
  if (!playOnAwake) return;
  particles_.clear();
  startCycle();
}

void ParticleSystem::onDisable() { stop(true); }

void ParticleSystem::play() {
  if (!playing_ || !looping) startCycle();
}

void ParticleSystem::startCycle() {
  cycleTime_ = 0.f;
  emitCarry_ = 0.f;
  // One flag for each burst, so it fires at most once a cycle.
  burstFired_.assign(bursts.size(), false);
  playing_ = true;
}

void ParticleSystem::stop(bool clearParticles) {
  playing_ = false;
  if (clearParticles) particles_.clear();
}

void ParticleSystem::emit(int count) {
  for (int i = 0; i < count; ++i) spawnOne();
}

void ParticleSystem::spawnOne() {
  if (particles_.size() >= maxParticles) return;
  Random& rng = engine().random();
  const Transform& t = transform();
  float spread = glm::radians(coneAngle);
  // Yaw and pitch are drawn separately, so the spread has a square cross-section rather than a
  // round one.
  float yaw = rng.range(-spread, spread), pitch = rng.range(-spread, spread);
  Vec3 dir = glm::normalize(t.forward() + t.right() * std::tan(yaw) + t.up() * std::tan(pitch));
  Particle p;
  p.position = t.position();
  if (emitBox != Vec3(0.f))
    p.position += t.right() * (rng.range(-0.5f, 0.5f) * emitBox.x) + t.up() * (rng.range(-0.5f, 0.5f) * emitBox.y) +
                  t.forward() * (rng.range(-0.5f, 0.5f) * emitBox.z);
  p.velocity = dir * startSpeed;
  p.lifetime = std::max(0.01f, startLifetime);
  p.size = startSize;
  p.color = startColor;
  particles_.push_back(p);
}

void ParticleSystem::update() { simulate(engine().time().deltaTime()); }

void ParticleSystem::simulate(float dt) {
  // Existing particles move and expire before any are emitted, so new ones keep age 0 and their
  // start position until the next step.
  for (auto& p : particles_) {
    p.age += dt;
    p.velocity += gravity * dt;
    p.position += p.velocity * dt;
  }
  std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
  if (!playing_ || dt <= 0.f) return;

  if (burstFired_.size() != bursts.size()) burstFired_.assign(bursts.size(), false);
  float before = cycleTime_;
  cycleTime_ += dt;
  for (size_t i = 0; i < bursts.size(); ++i) {
    // When a changed burst list has reset the flags in mid-cycle, the comparison with `before`
    // keeps bursts from earlier in the cycle from firing again.
    if (!burstFired_[i] && bursts[i].time <= cycleTime_ && (bursts[i].time >= before || before == 0.f)) {
      burstFired_[i] = true;
      if (emissionEnabled) emit(bursts[i].count);
    }
  }
  if (emissionEnabled && rateOverTime > 0.f) {
    // The fraction carries over between steps: at 10 a second and dt 0.016 each step adds 0.16, so
    // the seventh reaches 1.12, emits one and keeps 0.12.
    emitCarry_ += rateOverTime * dt;
    int n = static_cast<int>(emitCarry_);
    emitCarry_ -= static_cast<float>(n);
    emit(n);
  }
  if (duration > 0.f && cycleTime_ >= duration) {
    if (looping) {
      // Keeps the overshoot so the loop does not drift: 1.05 in a cycle of 1 becomes 0.05.
      cycleTime_ = std::fmod(cycleTime_, duration);
      burstFired_.assign(bursts.size(), false);
      // Bursts already due in the new cycle fire now.
      for (size_t i = 0; i < bursts.size(); ++i)
        if (bursts[i].time <= cycleTime_) {
          burstFired_[i] = true;
          if (emissionEnabled) emit(bursts[i].count);
        }
    } else {
      playing_ = false;
    }
  }
}

}  // namespace eng
