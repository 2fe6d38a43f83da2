#pragma once
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/fx/Material.h"
#include "engine/math/Math.h"

namespace eng {

struct Particle {
  Vec3 position{0.f};  // world space
  Vec3 velocity{0.f};
  float age = 0.f;
  float lifetime = 1.f;
  float size = 0.2f;
  Color color{1.f};
};

struct ParticleBurst {
  float time = 0.f;  // seconds into the cycle
  int count = 1;
};

// CPU particles emitted from the object's position in a cone around its
// forward axis, drawn as camera-facing billboards.
class ParticleSystem : public Component {
 public:
  // Cycle
  float duration = 1.f;
  bool looping = true;
  bool playOnAwake = true;  // each time its object is shown
  // Emission
  bool emissionEnabled = true;
  float rateOverTime = 10.f;
  std::vector<ParticleBurst> bursts;
  // Start values
  float startLifetime = 1.f;
  float startSpeed = 2.f;
  float startSize = 0.2f;
  float endSizeFactor = 0.f;  // size at the end of life, as a share of the start
  Color startColor{1.f};
  float endAlpha = 0.f;
  float coneAngle = 25.f;  // degrees of spread around forward
  Vec3 gravity{0.f};
  // Start points spread evenly over a box this size around the emitter, in
  // its own axes (0: all from the emitter's point).
  Vec3 emitBox{0.f};
  // Above 0 a particle is drawn as a streak along its velocity, this many
  // seconds of travel long and its size wide: speed lines, sparks.
  float stretch = 0.f;
  size_t maxParticles = 500;
  std::shared_ptr<Material> material;

  // Starts a fresh cycle (bursts due again) unless a looping system is
  // already playing; a one-shot asked again plays again from its start.
  // Particles already out keep flying.
  void play();
  void stop(bool clear = false);
  void emit(int count);
  void clear() { particles_.clear(); }
  bool isPlaying() const { return playing_; }
  bool isAlive() const { return playing_ || !particles_.empty(); }
  float cycleTime() const { return cycleTime_; }
  const std::vector<Particle>& particles() const { return particles_; }
  // Advances by dt; update() calls it with the frame's delta.
  void simulate(float dt);

  // Shown, it starts afresh when playOnAwake is set (so a pooled effect
  // replays each time it is shown); hidden, it stops and drops its particles,
  // so nothing is left behind at the old place.
  void onEnable() override;
  void onDisable() override;
  void update() override;

 private:
  void startCycle();
  void spawnOne();
  std::vector<Particle> particles_;
  std::vector<bool> burstFired_;
  bool playing_ = false;
  float cycleTime_ = 0.f;
  float emitCarry_ = 0.f;
};

}  // namespace eng
