#pragma once
#include <cstdint>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "engine/core/Lifetime.h"
#include "engine/math/Math.h"

namespace eng {

class Collider;
class Engine;
class RigidBody;

struct RaycastHit {
  Vec3 point{0.f};
  Vec3 normal{0.f};
  float distance = 0.f;
  Collider* collider = nullptr;
};

inline constexpr uint32_t kAllLayers = 0xFFFFFFFFu;
inline uint32_t layerBit(int layer) { return 1u << static_cast<uint32_t>(layer & 31); }

// Collision queries, trigger contacts and rigid bodies, stepped on the fixed
// step. Bullet does the work; nothing of it shows outside this class.
class Physics {
 public:
  explicit Physics(Engine& e);
  ~Physics();

  // Nearest hit along the ray within maxDistance on a layer in the mask.
  // Triggers are skipped unless asked for. `direction` need not be unit length.
  bool raycast(const Vec3& origin, const Vec3& direction, float maxDistance, uint32_t layerMask, RaycastHit* hit,
               bool hitTriggers = false);
  Vec3 gravity() const { return gravity_; }
  void setGravity(const Vec3& g);
  size_t colliderCount() const { return colliders_.size(); }

  // Engine side.
  void step(float dt);
  void add(Collider& c);
  void remove(Collider& c);
  void rebuild(Collider& c);
  RigidBody* bodyOf(const Collider& c) const;

 private:
  struct World;
  void sync();
  void writeBack();
  void dispatchTriggers();
  Engine& engine_;
  std::unique_ptr<World> world_;
  std::vector<Collider*> colliders_;
  std::set<std::pair<Collider*, Collider*>> touching_;
  uint64_t syncedVersion_ = ~0ull;
  size_t addedSinceOptimize_ = 0;
  Vec3 gravity_{0.f, -9.81f, 0.f};
};

}  // namespace eng
