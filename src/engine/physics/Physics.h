#pragma once
#include <cstdint>
#include <memory>
#include <optional>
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
  // The collider leaves the world (disabled, deactivated or destroyed): each
  // contact it had ends now with onTriggerExit to the other side, then to its
  // own object when that stays alive and active (only the collider went).
  void remove(Collider& c);
  // Leaves without a word: for the engine's own teardown, when no callback may run.
  void forget(Collider& c);
  // A new body for changed shape or body settings; contacts carry over.
  void rebuild(Collider& c);
  RigidBody* bodyOf(const Collider& c) const;

 private:
  struct World;
  static void refineBoxHit(const Vec3& origin, const Vec3& dir, RaycastHit& hit);
  void sync();
  void writeBack();
  void dispatchTriggers();
  void detachBody(Collider& c);
  void endContactsOf(Collider& c);
  void sendExit(Collider& a, Collider& b);
  using ContactPair = std::pair<Collider*, Collider*>;  // the one that joined first, first
  Engine& engine_;
  std::unique_ptr<World> world_;
  std::vector<Collider*> colliders_;
  std::set<ContactPair> touching_;
  // Pairs that began this step and whose enter has not gone out yet, and the
  // one going out now (with whether a callback ended it meanwhile).
  std::set<ContactPair> unannounced_;
  std::optional<ContactPair> announcing_;
  bool announcingEnded_ = false;
  uint64_t syncedVersion_ = ~0ull;
  size_t addedSinceOptimize_ = 0;
  uint64_t joined_ = 0;
  Vec3 gravity_{0.f, -9.81f, 0.f};
};

}  // namespace eng
