#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Lifetime.h"
#include "engine/fx/Camera.h"
#include "engine/fx/MeshRenderer.h"

namespace content {

// Template names the race settings and the track system refer to.
inline constexpr const char* kNitroPickup = "nitroPickup";
inline constexpr const char* kMoneyPickup = "moneyPickup";
inline constexpr const char* kFlyingCoin = "moneyKillCoin";
inline constexpr const char* kRivalRider = "enemyRider";
// The traffic car kinds, in the order the level records list them.
const std::vector<std::string>& carTemplateNames();

// Contact layers of the race: what the hero's and the rivals' triggers tell apart.
inline constexpr int kCarLayer = 8;
inline constexpr int kNitroLayer = 9;
inline constexpr int kRiderLayer = 11;
inline constexpr int kMoneyLayer = 14;

// Registers the pickups, the flying coin, the traffic cars and the rival rider.
void registerRaceTemplates(eng::Engine& e);

eng::GameObject& buildNitroPickup(eng::Engine& e);
eng::GameObject& buildMoneyPickup(eng::Engine& e);
// A gold coin drawn on its own object (it is shown at scale 1) whose only
// child is its trail, hidden.
eng::GameObject& buildFlyingCoin(eng::Engine& e);
// One traffic car kind by its template name; an unknown name builds the first kind.
eng::GameObject& buildTrafficCar(eng::Engine& e, const std::string& name);
eng::GameObject& buildRivalRider(eng::Engine& e);

// A flat disc facing +Z, `radius` across half and `thickness` deep.
std::shared_ptr<eng::MeshData> coinMesh(float radius, float thickness, int segments = 18);

// Turns its object about its own up axis and bobs it, so a pickup catches
// the eye at speed. A race lays out many pickups, so their parts are drawn
// only inside the view distance, where the fog has not swallowed them.
class PickupSpin : public eng::Component {
 public:
  float degreesPerSecond = 160.f;
  float bobHeight = 0.12f;
  float bobPeriod = 1.2f;
  float drawDistance = 230.f;

  void update() override;

 private:
  void showParts(bool show);
  // Finding the camera walks the whole scene, so it is looked up now and then.
  eng::Ref<eng::Camera> camera_;
  int lookUpIn_ = 0;
  float t_ = 0.f;
  float baseY_ = 0.f;
  bool started_ = false;
  bool shown_ = true;
};

}  // namespace content
