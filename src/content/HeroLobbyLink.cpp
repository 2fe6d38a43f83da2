// The lobby hero controller's scene references: the chase rig on the lobby
// camera and the pool of tap labels.
#include "content/HeroBikes.h"
#include "content/SpeedPopUps.h"
#include "engine/fx/Camera.h"
#include "engine/log/Log.h"
#include "engine/spline/ChaseCamera.h"
#include "game/lobby/heroLobbySystem.h"

namespace content {

void attachLobbyHero(eng::Engine& e, eng::GameObject& lobbyRoot, heroLobbySystem& heroSystem) {
  // The labels ride with the camera: it slides towards the hero as the speed
  // builds, and labels left standing in the world would soon be behind it.
  eng::GameObject& labels =
      e.createObject("speedPopUps", heroSystem.myCam ? &heroSystem.myCam->gameObject() : &lobbyRoot);
  heroSystem.speedPool = buildSpeedPopUpPool(e, labels);
  if (!heroSystem.myCam) {
    e.log().error("attachLobbyHero: the lobby has no camera; it will not follow the hero");
    return;
  }
  heroSystem.lobbyChaseCam = &heroSystem.myCam->gameObject().addComponent<eng::ChaseCamera>();
}

}  // namespace content
