// The hero bike's effects: nitro flames and smoke at the pipes, wind, wheel
// smoke, the part-fitted sparkle, the coins of the lobby ride, the hit flash
// and the trails. Every one starts quiet; the hero view turns them up.
#include <memory>

#include "content/HeroBikeParts.h"
#include "content/Shapes.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/fx/Trail.h"
#include "game/hero/heroView.h"

namespace content {

using namespace eng;

namespace {

const Color kSmoke(0.86f, 0.88f, 0.92f, 0.5f);
const Color kWind(1.f, 1.f, 1.f, 0.8f);
constexpr int kPuffPool = 4;

// Every look below is filled by position in this order: colour, size, end size factor, speed,
// lifetime, cone, rate, glow, gravity. Moving a field here would change the effects without a
// compile error wherever the types still fit.
struct FxLook {
  Color color{1.f};
  float size = 0.2f, endSize = 0.f, speed = 2.f, lifetime = 1.f, cone = 25.f, rate = 0.f, glow = 0.f;
  Vec3 gravity{0.f};
};

// Leaves looping, bursts and emission at the component's defaults, so callers set those on the
// returned system.
ParticleSystem& fx(GameObject& obj, const FxLook& look) {
  auto& p = obj.addComponent<ParticleSystem>();
  p.startColor = look.color;
  p.startSize = look.size;
  p.endSizeFactor = look.endSize;
  p.startSpeed = look.speed;
  p.startLifetime = look.lifetime;
  p.coneAngle = look.cone;
  p.rateOverTime = look.rate;
  p.gravity = look.gravity;
  // Only a glowing look gets its own material; with glow 0 the component's material is left alone.
  if (look.glow > 0.f) {
    p.material = std::make_shared<Material>(obj.name(), look.color);
    p.material->emission = look.glow;
  }
  return p;
}

// A one-shot that plays each time its object is shown (pooled puffs, hit flashes).
ParticleSystem& burstOnShow(GameObject& obj, const FxLook& look, int count) {
  ParticleSystem& p = fx(obj, look);
  p.looping = false;
  // The looks passed here have a rate of 0, so this burst at time 0 is all the object gives off.
  p.bursts = {{0.f, count}};
  return p;
}

void pipeEffects(Engine& e, GameObject& tip, heroView& hero) {
  GameObject& flame = e.createObject("lobbyNitro", &tip);
  // The flame grows from nothing: the ride lengthens its lifetime on each tap.
  hero.lobbyNitro = &fx(flame, {palette::nitro, 0.5f, 0.15f, 6.f, 0.f, 10.f, 90.f, 1.f, {0.f, 2.f, 0.f}});
  // The rate is already 90, but with a lifetime of 0 no flame is seen until the lifetime is
  // raised.
  hero.lobbyNitro->stretch = 0.03f;
  GameObject& race = e.createObject("raceNitro", &tip);
  hero.raceNitro = &fx(race, {palette::nitro, 0.3f, 0.15f, 7.f, 0.4f, 10.f, 90.f, 0.9f, Vec3(0.f)});
  // The rate of 90 stays set, so turning emission on is enough to bring the full flame.
  hero.raceNitro->emissionEnabled = false;
  GameObject& steady = e.createObject("contantSmoke", &tip);
  hero.contantSmokeParticle = &fx(steady, {kSmoke, 0.18f, 2.2f, 1.2f, 0.7f, 18.f, 14.f, 0.f, {0.f, 0.5f, 0.f}});
  hero.contantSmokeParticle->emissionEnabled = false;
  // Separate puff objects let a new puff start while an earlier one is still fading over its 0.9
  // lifetime.
  for (int i = 0; i < kPuffPool; ++i) {
    GameObject& puff = e.createObject("puff" + std::to_string(i), &tip);
    burstOnShow(puff, {kSmoke, 0.26f, 2.8f, 1.6f, 0.9f, 20.f, 0.f, 0.f, {0.f, 0.6f, 0.f}}, 7);
    puff.setActive(false);
    hero.engineSmokeParticle.push_back(&puff);
  }
}

void rideEffects(Engine& e, const BikeRig& rig, const BikeStyle& s, heroView& hero) {
  // Speed lines: streaks that start ahead all round the rider and rush past.
  GameObject& wind = gnode(e, rig, *rig.root, "wind", {0.f, 1.5f, 6.f}, {0.f, 180.f, 0.f});
  // The half turn about Y faces the stream backwards. At speed 24 for a lifetime of 0.7 a streak
  // covers about 16.8 units, from ahead of the bike to well behind it. The rate of 0 keeps it
  // quiet until raised.
  hero.windParticle = &fx(wind, {kWind, 0.06f, 1.f, 24.f, 0.7f, 4.f, 0.f, 0.f, Vec3(0.f)});
  hero.windParticle->emitBox = {6.5f, 3.f, 6.f};
  hero.windParticle->stretch = 0.1f;
  GameObject& smoke = gnode(e, rig, *rig.mainBack, "wheelSmoke", {0.f, 0.12f, s.rearZ - 0.1f}, {-20.f, 180.f, 0.f});
  hero.wheelSmokeParticle = &fx(smoke, {kSmoke, 0.35f, 3.f, 1.5f, 0.9f, 30.f, 0.f, 0.f, {0.f, 0.4f, 0.f}});
  GameObject& steer = gnode(e, rig, *rig.mainBack, "raceSmoke", {0.f, 0.12f, s.rearZ - 0.1f}, {-20.f, 180.f, 0.f});
  hero.raceSmokeParticle = &fx(steer, {kSmoke, 0.4f, 3.f, 2.f, 0.8f, 40.f, 25.f, 0.f, {0.f, 0.4f, 0.f}});
  // Quiet by a different switch than the wheel smoke: this one has its rate set and emission off,
  // that one has emission untouched and a rate of 0.
  hero.raceSmokeParticle->emissionEnabled = false;
  for (float side : {-1.f, 1.f}) {
    GameObject& t = gnode(e, rig, *rig.mainBack, "trail", {side * 0.16f, s.seat.y, s.rearZ - 0.3f});
    auto& trail = t.addComponent<Trail>();
    trail.color = palette::nitro;
    trail.width = 0.08f;
    trail.time = 0.35f;
    trail.emitting = false;
    hero.myTrails.push_back(&trail);
  }
}

void presentationEffects(Engine& e, const BikeRig& rig, heroView& hero) {
  GameObject& sparkle = gnode(e, rig, *rig.bodyObj, "detailParticle", {0.f, 0.9f, 0.f}, {-90.f, 0.f, 0.f});
  hero.detailParticle =
      &burstOnShow(sparkle, {palette::gold, 0.15f, 0.2f, 4.5f, 0.7f, 70.f, 0.f, 0.6f, {0.f, -6.f, 0.f}}, 32);
  // This object stays active, unlike the puffs and the hit flash, so without this the sparkle
  // would go off as the scene wakes.
  hero.detailParticle->playOnAwake = false;
  for (float side : {-1.f, 1.f}) {
    GameObject& coins = gnode(e, rig, *rig.root, "coins", {side * 0.55f, 1.7f, 0.f}, {-90.f, 0.f, 0.f});
    // Turned to face up, a coin at speed 3.2 against gravity 4 climbs for 0.8 and lives 0.9, so it
    // vanishes just past its peak, about 1.28 units up.
    ParticleSystem& p = fx(coins, {palette::gold, 0.2f, 0.7f, 3.2f, 0.9f, 18.f, 0.f, 0.4f, {0.f, -4.f, 0.f}});
    p.duration = 1.f;
    // The single coin comes at the end of the 1-second cycle, so starting the effect does not pay
    // out at once.
    p.bursts = {{1.f, 1}};
    hero.moneyEmitParticle.push_back(&p);
  }
  GameObject& hit = gnode(e, rig, *rig.root, "hitParticle", {0.f, 1.4f, 0.2f});
  burstOnShow(hit, {palette::danger, 0.22f, 0.2f, 5.f, 0.4f, 180.f, 0.f, 0.7f, Vec3(0.f)}, 22);
  hit.setActive(false);
  hero.hitParticleObj = &hit;
}

}  // namespace

// Run this after buildFrame, which fills exhaustTips. Only the first tip gets flames and smoke,
// even on a bike with two pipes; with no tips, the hero's pipe effects are left unset here.
void buildEffects(Engine& e, const BikeRig& rig, const BikeStyle& s, heroView& hero) {
  if (!rig.exhaustTips.empty()) pipeEffects(e, *rig.exhaustTips.front(), hero);
  rideEffects(e, rig, s, hero);
  presentationEffects(e, rig, hero);
}

}  // namespace content
