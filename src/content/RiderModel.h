#pragma once
#include <climits>
#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"

namespace eng {
class Animator;
class BipedIK;
}  // namespace eng
class characterView;
class gameplaySettingsSO;
class heroView;

namespace content {

struct RiderLook {
  eng::Color suit{0.18f, 0.22f, 0.34f, 1.f};
  eng::Color accent{1.f, 1.f, 1.f, 1.f};
  eng::Color skin{0.95f, 0.78f, 0.62f, 1.f};
};

// A rider built for one bike: the bones the animator and the solver move,
// with capsule limbs on them. The root (the seat point) carries the
// characterView; the rig below it carries the Animator, the BipedIK and the
// animation-event relay.
struct RiderRig {
  eng::GameObject* root = nullptr;
  characterView* view = nullptr;
  eng::Animator* anim = nullptr;
  eng::BipedIK* ik = nullptr;
  eng::GameObject* headBone = nullptr;
};

// Where the solver puts the hands, the feet and the head.
struct RiderTargets {
  eng::GameObject* gripL = nullptr;
  eng::GameObject* gripR = nullptr;
  eng::GameObject* footL = nullptr;
  eng::GameObject* footR = nullptr;
  eng::GameObject* head = nullptr;
};

// A seated rider facing +Z, its hips on the seat at the parent's origin.
// `lean` tips the riding pose forward (degrees): upright on a scooter,
// tucked in on a sport bike.
RiderRig buildRider(eng::Engine& e, eng::GameObject& parent, const RiderLook& look, float lean);
void bindRiderTargets(const RiderRig& rig, const RiderTargets& targets);

// The helmet of a part level (-1: the plain one a new rider wears). Its
// colour follows the level ramp and its shape grows more dramatic with it.
eng::GameObject& buildHelmet(eng::Engine& e, eng::GameObject& head, int32_t level);
// The colour of a part level along the ramp every level-tinted model shares.
eng::Color levelTint(int32_t level);

// Keeps the rider's helmet in step with the player's helmet level, so a
// fitted helmet shows at once without rebuilding the bike.
class RiderHelmet : public eng::Component {
 public:
  heroView* hero = nullptr;
  eng::GameObject* head = nullptr;
  eng::GameObject* helmet = nullptr;
  int32_t shownLevel = INT_MIN;

  void lateUpdate() override;
  void Show(int32_t level, bool pop);
};

// The weapon a rider carries: a bat whose wood, tape, nails and metal follow
// its level; level -1 (bare fists) carries nothing. Its handle is at the
// origin and it points along +Y.
eng::GameObject& buildWeapon(eng::Engine& e, const std::string& name, int32_t level);
// One template per weapon record's weaponPrefab, and the default weapon's.
void registerWeaponTemplates(eng::Engine& e, const gameplaySettingsSO& gs);

}  // namespace content
