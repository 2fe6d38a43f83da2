// The hero in the lobby until the lobby hero controller drives it.
#include <any>

#include "content/HeroBikes.h"
#include "engine/core/Component.h"
#include "engine/log/Log.h"
#include "game/core/Roles.h"
#include "game/core/eventManager.h"
#include "game/core/gameDependencyProvider.h"
#include "game/hero/heroView.h"
#include "game/lobby/heroLobbySystem.h"
#include "game/progress/gameplaySettingsSO.h"
#include "game/progress/playerManager.h"
#include "game/ui/hapticManager.h"

namespace content {

namespace {

class lobbyHeroLink : public eng::Component, public iBaseGameElement {
 public:
  eventManager* em = nullptr;
  playerManager* pm = nullptr;
  gameplaySettingsSO* gs = nullptr;
  hapticManager* hm = nullptr;
  heroLobbySystem* heroSystem = nullptr;

  void injectFields(Injector& in) override {
    in(em);
    in(pm);
    in(gs);
    in(hm);
  }

  // The boot has run every Init by now, so the saved bike level is known.
  void start() override {
    if (!em || !pm || !gs || !heroSystem) {
      engine().log().error("lobby hero: the scene did not boot; no hero rides in the lobby");
      return;
    }
    GenerateHero();
    em->UpdateListeners(true, EventTypes::ADD_DETAIL_TO_BIKE, GameEvent::bind(this, &lobbyHeroLink::AddDetail));
    em->UpdateListeners(true, EventTypes::MAKE_BIKE_AVAILABLE, GameEvent::bind(this, &lobbyHeroLink::NewBike));
    subscribed_ = true;
  }

  void onDestroy() override {
    if (!subscribed_) return;
    em->UpdateListeners(false, EventTypes::ADD_DETAIL_TO_BIKE, GameEvent::bind(this, &lobbyHeroLink::AddDetail));
    em->UpdateListeners(false, EventTypes::MAKE_BIKE_AVAILABLE, GameEvent::bind(this, &lobbyHeroLink::NewBike));
  }

 private:
  void GenerateHero() {
    if (heroView* old = heroSystem->myHero) engine().destroy(old->gameObject());
    heroSystem->myHero = spawnHero(engine(), gameObject(), *gs, pm->bikeLevel());
    if (heroSystem->myHero) heroSystem->myHero->InitLobby(pm, gs, hm);
  }

  void AddDetail(const std::any&) {
    heroView* hero = heroSystem->myHero;
    if (!hero) return;
    hero->GetDetail();
    hero->UpdateDetailsView();
    hero->UpdateBikeProgress(myCallback::bind(this, &lobbyHeroLink::FinAddDetail));
    hero->UpdateLobbyWeapon();
  }

  void FinAddDetail() { em->InvokeEvent(EventTypes::FIN_ADD_DETAIL_TO_BIKE); }

  void NewBike(const std::any&) { GenerateHero(); }

  bool subscribed_ = false;
};

}  // namespace

void attachLobbyHero(eng::Engine& e, eng::GameObject& lobbyRoot, heroLobbySystem& heroSystem) {
  eng::GameObject& holder = e.createObject("lobbyHero", &lobbyRoot);
  holder.addComponent<lobbyHeroLink>().heroSystem = &heroSystem;
}

}  // namespace content
