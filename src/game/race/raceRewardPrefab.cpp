/*
 * Plays a pickup's collection: its colliders are switched off, it flies into the hero while
 * shrinking, and it is destroyed together with its effect two seconds later.
 */
#include "game/race/raceRewardPrefab.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/tween/TweenManager.h"

void raceRewardPrefab::GetReward(eng::Transform& _hero) {
  if (taken_) return;
  taken_ = true;
  eng::GameObject& self = gameObject();
  eng::GameObject& hero = _hero.gameObject();
  for (eng::Collider* c : self.getComponentsInChildren<eng::Collider>(true)) c->setEnabled(false);
  eng::TweenManager& tw = engine().tweens();
  // Parented to the hero first, so the local move to zero ends on the hero even while it rides on.
  self.setParent(&hero, true);
  tw.scale(self, 0.2f, kCollectTime);
  tw.localMove(self, eng::Vec3(0.f), kCollectTime).onComplete([mesh = eng::Ref<eng::GameObject>(myMesh)] {
    if (mesh) mesh->setActive(false);
  });
  eng::Ref<eng::GameObject> fx(myFx);
  if (myFx) {
    // The effect outlives the pickup's shrink, so it rides on the hero.
    myFx->setParent(&hero, true);
    myFx->setActive(true);
    tw.localMove(*myFx, eng::Vec3(0.f, 1.f, 0.f), kCollectTime);
  }
  // The callback tests both references, since either object may be gone before the two seconds are
  // over.
  tw.delayedCall(
      kLifeAfter,
      [fx, pickup = eng::Ref<eng::GameObject>(self)] {
        if (fx) fx->engine().destroy(*fx);
        if (pickup) pickup->engine().destroy(*pickup);
      },
      eng::TweenClock::Unscaled, aliveFlag());
}
