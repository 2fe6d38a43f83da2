#pragma once
// Shared by the hero bike builders: the look of each bike and the pieces a
// bike template is assembled from. Positions are "ground" coordinates: the
// bike's own space with the road at y = 0 and +Z forward.
#include <string>
#include <vector>

#include "content/RiderModel.h"
#include "engine/core/Engine.h"
#include "engine/fx/MeshRenderer.h"

class heroView;

namespace content {

enum class BikeShape { Scooter, Street, Chopper, Sport, Super };

struct BikeStyle {
  BikeShape shape = BikeShape::Street;
  eng::Color body{1.f};
  eng::Color accent{1.f};
  eng::Color seatColor{0.16f, 0.15f, 0.17f, 1.f};
  float rearR = 0.4f, frontR = 0.4f;  // wheel radii
  float rearW = 0.28f, frontW = 0.26f;
  float rearZ = -0.72f, frontZ = 0.78f;
  eng::Vec3 head{0.f, 1.05f, 0.5f};    // steering head, top of the fork
  float barRise = 0.15f;               // handlebar above the head
  float barHalf = 0.34f;               // half its width
  float gripBack = 0.f;                // how far the grips sweep back towards the rider
  eng::Vec3 seat{0.f, 0.92f, -0.32f};  // the rider's hips
  eng::Vec3 peg{0.22f, 0.38f, -0.05f};
  eng::Vec3 exhaust{0.27f, 0.5f, -0.9f};  // tip of the right pipe
  bool twinExhaust = false;
  float lean = 18.f;
  RiderLook rider;
};

// The five looks, cheapest bike first; bikes past the fifth reuse the
// shapes in shifted colours.
BikeStyle bikeStyle(int index);
int bikeStyleCount();

// The objects of one bike template the hero view is wired to.
struct BikeRig {
  eng::GameObject* root = nullptr;
  eng::GameObject* ground = nullptr;  // meshParent: the road is at its y = 0
  eng::GameObject* mainBack = nullptr;
  eng::GameObject* mainFront = nullptr;
  eng::GameObject* bodyObj = nullptr;
  eng::GameObject* steerWheel = nullptr;
  eng::GameObject* steerHands = nullptr;
  eng::GameObject* rightHandPivot = nullptr;
  eng::GameObject* gripL = nullptr;
  eng::GameObject* gripR = nullptr;
  eng::GameObject* pegL = nullptr;
  eng::GameObject* wheelFront = nullptr;
  eng::GameObject* wheelBack = nullptr;
  eng::GameObject* pivotFront = nullptr;
  eng::GameObject* pivotBack = nullptr;
  std::vector<eng::GameObject*> exhaustTips;
};

// A primitive placed in ground coordinates under any object of the bike.
eng::GameObject& gpart(eng::Engine& e, const BikeRig& rig, eng::GameObject& parent, const std::string& name,
                       eng::Primitive shape, const eng::Color& color, eng::Vec3 pos, eng::Vec3 scale,
                       eng::Vec3 euler = eng::Vec3(0.f));
// An empty object placed in ground coordinates.
eng::GameObject& gnode(eng::Engine& e, const BikeRig& rig, eng::GameObject& parent, const std::string& name,
                       eng::Vec3 pos, eng::Vec3 euler = eng::Vec3(0.f));

// The bike's moving frame: the root (named `name`), the ground node at the
// road, the rear and front assemblies with the body, the steering pivots and
// the two wheels on their road-contact pivots.
BikeRig bikeSkeleton(eng::Engine& e, const std::string& name, const BikeStyle& s);
// The frame, body panels, fork, handlebar and pipes of the bike's shape.
void buildFrame(eng::Engine& e, BikeRig& rig, const BikeStyle& s);
// A wheel that spins about its local X, on a pivot at its road contact.
eng::GameObject& buildWheel(eng::Engine& e, BikeRig& rig, eng::GameObject& parent, const std::string& name,
                            float z, float radius, float width, const BikeStyle& s);

// Particle effects and trails, wired into the hero view.
void buildEffects(eng::Engine& e, const BikeRig& rig, const BikeStyle& s, heroView& hero);
// The small world-space canvas over the bike and the health bar, wired into the hero view.
void buildHeroCanvas(eng::Engine& e, const BikeRig& rig, int styleIndex, heroView& hero);

}  // namespace content
